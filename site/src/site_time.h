#pragma once
// Dates the way WordPress stores them: "YYYY-MM-DD HH:MM:SS", in UTC unless an offset is
// given. Used for registration dates, payment records and the seed's local post dates.
//
//   std::string now = UtcDateText();                       // "2026-12-23 01:02:03"
//   auto gmt = ShiftDateText("2024-03-04 10:15:00", 3 * 3600);

#include <ctime>
#include <optional>
#include <string>

namespace pelko::site {

inline std::string FormatDate(std::time_t when) {
  std::tm parts{};
  gmtime_r(&when, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

inline std::string UtcDateText() {
  return FormatDate(std::time(nullptr));
}

// Adds `seconds` to a date text; nothing when the text is not a date.
inline std::optional<std::string> ShiftDateText(const std::string& date, long seconds) {
  std::tm parts{};
  const char* end = strptime(date.c_str(), "%Y-%m-%d %H:%M:%S", &parts);
  if (!end || *end != '\0') return std::nullopt;
  return FormatDate(timegm(&parts) + seconds);
}

}  // namespace pelko::site
