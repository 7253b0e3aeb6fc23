/*
 * Checks ReadableDate against a table: a valid date, with or without a time, becomes Spanish text
 * without leading zeros, so 2025-01-01 reads 1 de enero de 2025, while an impossible or
 * differently written one comes back unchanged.
 */
#include "content/readable_date.h"

#include <gtest/gtest.h>

#include <string>

namespace pelko {
namespace {

TEST(ReadableDate, WordPressDatesReadInSpanishAndAnythingElseIsShownAsItCame) {
  const struct {
    const char* site;
    const char* shown;
  } kCases[] = {
      {"2025-03-10 09:30:00", "10 de marzo de 2025"},
      {"2025-01-01", "1 de enero de 2025"},
      {"2024-12-31T23:59:59", "31 de diciembre de 2024"},
      {"2024-02-29 10:00:00", "29 de febrero de 2024"},
      {"2025-02-29 10:00:00", "2025-02-29 10:00:00"},  // no such day
      {"2025-13-01", "2025-13-01"},
      {"2025-3-10", "2025-3-10"},
      {"2025-03-10x", "2025-03-10x"},
      {"10 de marzo", "10 de marzo"},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(ReadableDate(c.site), c.shown) << c.site;
}

}  // namespace
}  // namespace pelko
