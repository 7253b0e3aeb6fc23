/*
 * Checks that the bold number is pulled out of a raw message, and that a folder of saved messages
 * yields the code of its newest one, with failures reported through Result.
 */
#include "app/mailed_code.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace pelko {
namespace {

// In the second message soft breaks split both the tag and the number, so lines must be joined
// before the search: "10=\r\n07" reads as 1007. The last case shows that a bare 2024 is not a
// code.
TEST(MailedCode, BoldNumberIsFoundThroughQuotedPrintableSoftBreaks) {
  const struct {
    const char* message;
    const char* code;  // null: no code
  } cases[] = {
      {"Subject: Validation Code\r\n\r\nHi Ana, \n\n This is your code: <strong>4821</strong>",
       "4821"},
      {"Content-Transfer-Encoding: quoted-printable\r\n\r\nThis is your code: <stro=\r\nng>10=\r\n"
       "07</strong>=0A=0ARegards.-",
       "1007"},
      {"Subject: Hola\r\n\r\nNo code in 2024 here", nullptr},
  };
  for (const auto& each : cases) {
    Result<std::string> code = MailedCode(each.message);
    ASSERT_EQ(static_cast<bool>(code), each.code != nullptr) << each.message;
    if (each.code) {
      EXPECT_EQ(*code, each.code);
    }
  }
}

TEST(MailedCode, NewestMessageOfTheFolderWinsAndAnEmptyFolderIsNamed) {
  testing::TempFolder temp;
  Result<std::string> none = NewestMailedCode(temp.path());
  ASSERT_FALSE(none);
  EXPECT_NE(none.error().find(temp.path().string()), std::string::npos) << none.error();
  std::ofstream(temp.path() / "20261223-040000-0001-1.eml") << "code: <strong>1111</strong>";
  std::ofstream(temp.path() / "20261223-040005-0002-1.eml") << "code: <strong>2222</strong>";
  // Written last and sorting after the digits, this file would win if names without .eml counted.
  std::ofstream(temp.path() / "notes.txt") << "<strong>9999</strong>";
  Result<std::string> code = NewestMailedCode(temp.path());
  ASSERT_TRUE(code) << code.error();
  EXPECT_EQ(*code, "2222");
}

}  // namespace
}  // namespace pelko
