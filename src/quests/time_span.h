#pragma once
// Time spans of whole milliseconds, as the timers show and convert them. A span is built
// from any amount of a unit taken to the nearest whole millisecond (halves away from zero);
// one whose milliseconds leave the range of a 100-nanosecond tick count (about ±29 000
// years) cannot be built, and neither can NaN.
//
//   Result<TimeSpan> span = TimeSpan::From(1.5, TimeUnit::Days);   // 129 600 000 ms
//   span->Total(TimeUnit::Hours);                                 // 36
//   FormatSeconds(*TimeSpan::From(61250, TimeUnit::Milliseconds)); // "01"
//   FormatHundredths(...)                                          // "25"

#include <cstdint>
#include <string>

#include "platform/engine/result.h"

namespace pelko {

enum class TimeUnit { Milliseconds, Seconds, Minutes, Hours, Days };

class TimeSpan {
 public:
  [[nodiscard]] static Result<TimeSpan> From(double amount, TimeUnit unit);

  [[nodiscard]] std::int64_t milliseconds() const { return milliseconds_; }
  // The whole span in `unit`, fractions kept.
  [[nodiscard]] double Total(TimeUnit unit) const;

 private:
  explicit TimeSpan(std::int64_t milliseconds) : milliseconds_(milliseconds) {}
  std::int64_t milliseconds_;
};

// The custom formats "ss" (the seconds component, 00 to 59) and "ff" (the hundredths of a
// second, truncated), two digits each; a negative span shows its magnitude.
[[nodiscard]] std::string FormatSeconds(const TimeSpan& span);
[[nodiscard]] std::string FormatHundredths(const TimeSpan& span);

}  // namespace pelko
