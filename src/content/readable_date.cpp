/*
 * Rewrites a leading year-month-day as Spanish text and returns the input unchanged when any check
 * fails. ReadableDate reads the three numbers at fixed positions, then checks separators and
 * calendar before building the result.
 */
#include "content/readable_date.h"

#include <array>
#include <charconv>

namespace pelko {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {
    "enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
    "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysIn(int month, int year) {
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// The number of exactly `digits` digits at `at`, or -1.
int NumberAt(std::string_view text, std::size_t at, std::size_t digits) {
  if (text.size() < at + digits) return -1;
  int value = 0;
  const char* begin = text.data() + at;
  // Parsing must use up all the digits, so "1a" gives -1. A minus sign can still parse, which the
  // range checks in ReadableDate reject.
  const auto [end, error] = std::from_chars(begin, begin + digits, value);
  return error == std::errc() && end == begin + digits ? value : -1;
}

}  // namespace

std::string ReadableDate(std::string_view siteDate) {
  const int year = NumberAt(siteDate, 0, 4);
  const int month = NumberAt(siteDate, 5, 2);
  const int day = NumberAt(siteDate, 8, 2);
  const bool dashes = siteDate.size() >= 10 && siteDate[4] == '-' && siteDate[7] == '-';
  const bool endsThere =
      dashes && (siteDate.size() == 10 || siteDate[10] == ' ' || siteDate[10] == 'T');
  // The month's range is tested before DaysIn, which uses it as an index. "2024-02-29" becomes "29
  // de febrero de 2024", while "2025-02-29" comes back as sent.
  if (!endsThere || year < 1 || month < 1 || month > 12 || day < 1 || day > DaysIn(month, year)) {
    return std::string(siteDate);
  }
  return std::to_string(day) + " de " + std::string(kMonths[static_cast<std::size_t>(month - 1)]) +
         " de " + std::to_string(year);
}

}  // namespace pelko
