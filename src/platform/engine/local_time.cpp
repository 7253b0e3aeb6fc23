/*
 * Supplies local time from the system clock or from a replaceable source, and formats it. The
 * source lives in one process-wide slot without a lock; LocalNow() consults it on each call, and
 * ScopedLocalTime swaps it in and out.
 */
#include "platform/engine/local_time.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <utility>

namespace pelko {

namespace {

// An empty function means that the system clock is used.
std::function<LocalDateTime()>& Override() {
  static std::function<LocalDateTime()> source;
  return source;
}

LocalDateTime SystemLocalNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm parts{};
  ::localtime_r(&seconds, &parts);
  const auto sinceSecond = now - system_clock::from_time_t(seconds);
  LocalDateTime moment;
  // tm counts years from 1900 and months from 0, so December 2026 arrives as 126 and 11.
  moment.year = parts.tm_year + 1900;
  moment.month = parts.tm_mon + 1;
  moment.day = parts.tm_mday;
  moment.hour = parts.tm_hour;
  moment.minute = parts.tm_min;
  moment.second = parts.tm_sec;
  moment.millisecond = static_cast<int>(duration_cast<milliseconds>(sinceSecond).count() % 1000);
  return moment;
}

}  // namespace

LocalDateTime LocalNow() {
  if (const auto& source = Override()) return source();
  return SystemLocalNow();
}

std::string FormatDateTime(const LocalDateTime& moment) {
  return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", moment.month, moment.day, moment.year,
                     moment.hour, moment.minute, moment.second);
}

ScopedLocalTime::ScopedLocalTime(LocalDateTime fixed)
    : ScopedLocalTime([fixed] { return fixed; }) {}

// The replaced source is kept for the destructor to restore, so nested scopes must end in reverse
// order.
ScopedLocalTime::ScopedLocalTime(std::function<LocalDateTime()> source)
    : previous_(std::exchange(Override(), std::move(source))) {}

ScopedLocalTime::~ScopedLocalTime() {
  Override() = std::move(previous_);
}

}  // namespace pelko
