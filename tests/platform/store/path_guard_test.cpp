/*
 * Exercises the two checks that keep names taken from data inside a base folder: one for a single
 * file name, one for a relative path joined to a base. Both return an error for a bad name instead
 * of repairing it.
 */
#include "platform/store/path_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace pelko {
namespace {

using namespace std::string_literals;

TEST(PathGuard, PlainNamesRefuseSeparatorsDotsAndNul) {
  // Two dots are refused only as the whole name, so "a..b" passes. The s suffix matters in the
  // list below: a plain literal would end at the NUL and test just "a".
  for (const std::string& name : {"Data.json"s, "screenshot_3_7_2026"s, ".hidden"s, "a..b"s}) {
    EXPECT_TRUE(CheckPlainName(name)) << name;
  }
  for (const std::string& name : {""s, "."s, ".."s, "a/b"s, "/etc"s, "a\\b"s, "a\0b"s}) {
    const Status checked = CheckPlainName(name);
    EXPECT_FALSE(checked) << name;
  }
}

TEST(PathGuard, RelativePathsStayInsideTheirBase) {
  const std::filesystem::path base = "/data/pelko";
  struct Case {
    std::string relative;
    std::string expected;  // empty: refused
  };
  // Empty parts from doubled or trailing slashes are dropped and an empty path gives the base
  // itself. Dot parts are refused even where the result would stay inside, as with "./Data".
  const Case cases[] = {
      {"Data", "/data/pelko/Data"},
      {"Data/Scores.json", "/data/pelko/Data/Scores.json"},
      {"Data//x/", "/data/pelko/Data/x"},
      {"", "/data/pelko"},
      {"..", ""},
      {"../secrets", ""},
      {"Data/../../etc", ""},
      {"/etc/passwd", ""},
      {"./Data", ""},
      {"Data\\..\\x", ""},
      {"Da\0ta"s, ""},
  };
  for (const Case& each : cases) {
    const Result<std::filesystem::path> joined = PathInside(base, each.relative);
    if (each.expected.empty()) {
      EXPECT_FALSE(joined) << each.relative << " gave " << joined.value_or({}).string();
    } else {
      ASSERT_TRUE(joined) << each.relative << ": " << joined.error();
      EXPECT_EQ(joined->string(), each.expected);
    }
  }
}

}  // namespace
}  // namespace pelko
