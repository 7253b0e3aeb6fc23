/*
 * Finds the code in a saved mail: picks the file, undoes the quoted-printable encoding, then takes
 * the first number that stands alone in bold.
 */
#include "app/mailed_code.h"

#include <re2/re2.h>

#include <fstream>
#include <optional>
#include <sstream>

namespace pelko {

namespace fs = std::filesystem;

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string DecodeQuotedPrintable(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') {
      plain += text[i];
      continue;
    }
    // A "=" at a line end is a soft break and vanishes with it, so "12=\r\n34" gives "1234". Near
    // the end of the text substr returns a shorter view, so these tests stay in range.
    if (text.substr(i + 1, 2) == "\r\n") {
      i += 2;
    } else if (text.substr(i + 1, 1) == "\n") {
      i += 1;
    } else if (i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      // "=3D" gives 3 * 16 + 13 = 61, which is "=".
      plain += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

Result<std::string> MailedCode(std::string_view message) {
  static const RE2 kBoldNumber(R"(<strong>\s*([0-9]+)\s*</strong>)");
  const std::string plain = DecodeQuotedPrintable(message);
  std::string code;
  if (!RE2::PartialMatch(plain, kBoldNumber, &code)) {
    return Fail("the mail shows no code in bold");
  }
  return code;
}

Result<std::string> NewestMailedCode(const fs::path& folder) {
  std::error_code error;
  std::optional<fs::path> newest;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".eml") continue;
    // Newest means last by file name, not by date, so names must sort in order of arrival:
    // "10.eml" sorts before "9.eml".
    if (!newest || entry.path().filename() > newest->filename()) newest = entry.path();
  }
  // Tested before `newest`, since a folder that cannot be opened also yields no entries.
  if (error) return Fail("cannot list the mail folder " + folder.string());
  if (!newest) return Fail("no mail in " + folder.string());
  std::ifstream in(*newest, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  Result<std::string> code = MailedCode(text.str());
  if (!code) return Fail(newest->string() + ": " + code.error());
  return code;
}

}  // namespace pelko
