/*
 * Checks the text side of mail, with no network: which addresses are accepted, how header text and
 * bodies are encoded, and how the pieces are put together into one message. The encoders are
 * tested alone first, because the composed messages are then searched only for single lines and
 * parts. The composing function takes the time as an argument, which makes the Date header
 * predictable.
 */
#include "platform/net/mail_message.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pelko {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(MailMessage, AddressCheckAcceptsPlainAddressesOnly) {
  for (const char* good : {"ana@example.org", "a.b+c@sub.example.co", "x@localhost"}) {
    EXPECT_TRUE(IsValidMailAddress(good)) << good;
  }
  // Besides malformed addresses the list holds things a mail header would allow, such as angle
  // brackets or two addresses in one string; a field must be one bare address.
  for (const char* bad : {"", "ana", "@example.org", "ana@", "a@@b.c", "a b@c.d", "a@b..c",
                          "<a@b.c>", "a@b.c\r\n", "ana@example.org, x@y.z", "añ@b.c", ".a@b.c"}) {
    EXPECT_FALSE(IsValidMailAddress(bad)) << bad;
  }
}

TEST(MailMessage, NonAsciiSubjectBecomesEncodedWordsOfAtMost75Characters) {
  EXPECT_EQ(EncodeHeaderText("Test Mail"), "Test Mail");
  // The ó takes two bytes in UTF-8, so seven bytes become twelve Base64 characters, padding
  // included. Pure ASCII stays as it is, as the line above shows.
  EXPECT_EQ(EncodeHeaderText("Código"), "=?UTF-8?B?Q8OzZGlnbw==?=");
  const std::string longSubject(40, 'a');
  // The wrapper takes 12 of the 75 characters, which leaves room for 60 of Base64, or 45 bytes.
  // The 40 letters plus two bytes for each ñ exceed that, so a second word is needed.
  const std::string encoded = EncodeHeaderText(longSubject + "ñññññññññ");
  std::size_t start = 0;
  int words = 0;
  while (start < encoded.size()) {
    auto end = encoded.find("\r\n ", start);
    if (end == std::string::npos) end = encoded.size();
    const std::string word = encoded.substr(start, end - start);
    EXPECT_LE(word.size(), 75u) << word;
    EXPECT_TRUE(word.starts_with("=?UTF-8?B?") && word.ends_with("?=")) << word;
    ++words;
    // Skips the line break and the space that marks a folded header line. After the last word this
    // moves past the end and stops the loop.
    start = end + 3;
  }
  EXPECT_EQ(words, 2);
}

TEST(MailMessage, QuotedPrintableKeepsLinesShortAndEscapesWhatMustBe) {
  // Shows four rules at once: = becomes =3D, ñ becomes its two bytes, a space before a line break
  // becomes =20, and a lone \n goes out as \r\n.
  EXPECT_EQ(EncodeQuotedPrintable("a=b ñ\r\nend \nx"), "a=3Db =C3=B1\r\nend=20\r\nx");
  const std::string encoded = EncodeQuotedPrintable(std::string(200, 'z'));
  for (std::size_t start = 0; start < encoded.size();) {
    auto end = encoded.find("\r\n", start);
    if (end == std::string::npos) end = encoded.size();
    EXPECT_LE(end - start, 76u);
    start = end + 2;
  }
}

TEST(MailMessage, ComposedMessageHasTheHeadersAndBodyKind) {
  MailMessage message{.from = "app@pelko.test",
                      .to = {"a@example.org", "b@example.org"},
                      .subject = "Hola",
                      .body = "Hola"};
  // Time 0 gives the first second of 1970, the date expected below.
  ComposedMail plain = ComposeMail(message, 0);
  ASSERT_TRUE(plain.ok()) << plain.error;
  EXPECT_THAT(plain.text, HasSubstr("Date: Thu, 01 Jan 1970 00:00:00 +0000\r\n"));
  EXPECT_THAT(plain.text, HasSubstr("To: a@example.org, b@example.org\r\n"));
  EXPECT_THAT(plain.text, HasSubstr("Subject: Hola\r\n"));
  EXPECT_THAT(plain.text, HasSubstr("@pelko.test>\r\n"));
  EXPECT_THAT(plain.text, HasSubstr("Content-Type: text/plain; charset=UTF-8\r\n"));
  // The empty line ends the headers, and the body gets a closing line break it did not have.
  EXPECT_THAT(plain.text, HasSubstr("\r\n\r\nHola\r\n"));
  EXPECT_THAT(plain.text, Not(HasSubstr("multipart")));
}

TEST(MailMessage, HtmlBodyGoesOutAsHtmlWithThePlainTextItReadsAs) {
  ComposedMail mail = ComposeMail({.from = "app@pelko.test",
                                   .to = {"a@example.org"},
                                   .subject = "Código",
                                   .body = "Hi Ana &amp; Bo,\n Code: <strong>1234</strong><br>"
                                           "<p>Bye</p>",
                                   .html = true},
                                  0);
  ASSERT_TRUE(mail.ok()) << mail.error;
  constexpr std::string_view kType = "Content-Type: multipart/alternative; boundary=\"";
  const std::size_t typeAt = mail.text.find(kType);
  ASSERT_NE(typeAt, std::string::npos) << mail.text;
  const std::size_t boundaryAt = typeAt + kType.size();
  const std::string boundary =
      mail.text.substr(boundaryAt, mail.text.find('"', boundaryAt) - boundaryAt);
  // The boundary is read from the header, not assumed. Its first separator opens the plain part
  // and the next one the HTML part, so the plain text has to come first.
  const std::string separator = "--" + boundary + "\r\n";
  const std::size_t plainAt = mail.text.find(separator);
  const std::size_t htmlAt = mail.text.find(separator, plainAt + 1);
  ASSERT_NE(htmlAt, std::string::npos) << mail.text;
  const std::string plainPart = mail.text.substr(plainAt, htmlAt - plainAt);
  const std::string htmlPart = mail.text.substr(htmlAt);
  EXPECT_THAT(plainPart, HasSubstr("Content-Type: text/plain; charset=UTF-8\r\n"));
  // Derived from the HTML: &amp; turns into &, the strong tags vanish, <br> and the end of the
  // paragraph become line breaks.
  EXPECT_THAT(plainPart, HasSubstr("\r\n\r\nHi Ana & Bo,\r\n Code: 1234\r\nBye\r\n"));
  EXPECT_THAT(htmlPart, HasSubstr("Content-Type: text/html; charset=UTF-8\r\n"));
  EXPECT_THAT(htmlPart, HasSubstr("<strong>1234</strong>"));
  // Two more dashes after the boundary close the last part.
  EXPECT_THAT(htmlPart, HasSubstr("\r\n--" + boundary + "--\r\n"));
}

}  // namespace
}  // namespace pelko
