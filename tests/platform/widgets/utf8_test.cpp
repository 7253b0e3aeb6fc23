/*
 * Runs Utf8Repaired over a table of well-formed and broken strings and compares the exact bytes
 * that come back.
 */
#include "platform/widgets/utf8.h"

#include <gtest/gtest.h>

namespace pelko {
namespace {

TEST(Utf8Repaired, EachMaximalBrokenPartBecomesOneReplacementCharacter) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  // A cut-off but valid beginning collapses into one replacement. Where the second byte can't
  // follow the lead, as in the surrogate, each byte gets its own.
  const Case cases[] = {
      {"well-formed text is kept", "Señora Muñoz 🐉 ¡Hola!", "Señora Muñoz 🐉 ¡Hola!"},
      {"stray continuation byte", "a\x80z", "a" + r + "z"},
      {"truncated sequence, then text", "a\xF0\x9F\x98z", "a" + r + "z"},
      {"truncated at the end", "fin\xE2\x82", "fin" + r},
      {"overlong slash", "\xC0\xAF", r + r},
      {"overlong three-byte form", "\xE0\x80\xAF", r + r + r},
      {"surrogate", "\xED\xA0\x80", r + r + r},
      {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"invalid lead bytes", "\xFE\xFF", r + r},
      {"Latin-1 text",
       "Espa\xF1"
       "a",
       "Espa" + r + "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8Repaired(c.in), c.out) << c.what;
}

}  // namespace
}  // namespace pelko
