#pragma once
// The wall clock in the user's time zone, for texts and file names that carry a date
// (console entries, photo names). Everything that shows or stamps local time asks
// LocalNow(), so a test can fix the moment with a ScopedLocalTime and assert exact texts.
// The frame clock (clock.h) is a different thing: it drives timing, this only labels.
//
//   std::string stamp = FormatDateTime(LocalNow());          // "12/20/2026 02:30:32"
//   ScopedLocalTime fixed({2026, 12, 20, 2, 30, 32, 0});    // in tests

#include <functional>
#include <string>

namespace pelko {

struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// The present local time, from the system clock unless a ScopedLocalTime is in force.
[[nodiscard]] LocalDateTime LocalNow();

// The culture-neutral date and time text: month/day/year hours:minutes:seconds, zero
// padded, 24-hour clock ("12/20/2026 02:30:32").
[[nodiscard]] std::string FormatDateTime(const LocalDateTime& moment);

// While it lives, LocalNow() answers from `source` (or the fixed moment). Not nestable
// across threads; tests use it on the frame-loop thread.
class ScopedLocalTime {
 public:
  explicit ScopedLocalTime(LocalDateTime fixed);
  explicit ScopedLocalTime(std::function<LocalDateTime()> source);
  ~ScopedLocalTime();
  ScopedLocalTime(const ScopedLocalTime&) = delete;
  ScopedLocalTime& operator=(const ScopedLocalTime&) = delete;

 private:
  std::function<LocalDateTime()> previous_;
};

}  // namespace pelko
