/*
 * Converts amounts of a time unit to whole milliseconds and back, and formats two-digit parts of a
 * span. From does the range check before it calls the private constructor, and the other functions
 * rely on that.
 */
#include "quests/time_span.h"

#include <fmt/format.h>

#include <cmath>

namespace pelko {

namespace {

double MillisecondsPer(TimeUnit unit) {
  switch (unit) {
    case TimeUnit::Milliseconds:
      return 1;
    case TimeUnit::Seconds:
      return 1000;
    case TimeUnit::Minutes:
      return 60.0 * 1000;
    case TimeUnit::Hours:
      return 60.0 * 60 * 1000;
    case TimeUnit::Days:
      return 24.0 * 60 * 60 * 1000;
  }
  return 1;
}

// The largest span a tick count of 100 ns holds, in whole milliseconds.
constexpr double kMaxMilliseconds = 922337203685477.0;

// The negation cannot overflow, because From keeps spans far inside the 64-bit range.
std::int64_t Magnitude(std::int64_t milliseconds) {
  return milliseconds < 0 ? -milliseconds : milliseconds;
}

}  // namespace

Result<TimeSpan> TimeSpan::From(double amount, TimeUnit unit) {
  if (std::isnan(amount)) return Fail("a time span cannot be made of NaN");
  const double milliseconds = std::round(amount * MillisecondsPer(unit));
  // Infinity, or an amount whose product overflows to it, fails here as well.
  if (!(std::fabs(milliseconds) <= kMaxMilliseconds)) {
    return Fail(fmt::format("{} ms is outside the range of a time span", milliseconds));
  }
  return TimeSpan(static_cast<std::int64_t>(milliseconds));
}

double TimeSpan::Total(TimeUnit unit) const {
  return static_cast<double>(milliseconds_) / MillisecondsPer(unit);
}

std::string FormatSeconds(const TimeSpan& span) {
  return fmt::format("{:02}", Magnitude(span.milliseconds()) / 1000 % 60);
}

std::string FormatHundredths(const TimeSpan& span) {
  // For 1990 ms, 990 ms remain past the second and 990 / 10 shows 99.
  return fmt::format("{:02}", Magnitude(span.milliseconds()) % 1000 / 10);
}

}  // namespace pelko
