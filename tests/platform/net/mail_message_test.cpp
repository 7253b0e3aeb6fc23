#include "platform/net/mail_message.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pelko {
namespace {

using ::testing::HasSubstr;

TEST(MailMessage, AddressCheckAcceptsPlainAddressesOnly) {
  for (const char* good : {"ana@example.org", "a.b+c@sub.example.co", "x@localhost"}) {
    EXPECT_TRUE(IsValidMailAddress(good)) << good;
  }
  for (const char* bad : {"", "ana", "@example.org", "ana@", "a@@b.c", "a b@c.d", "a@b..c",
                          "<a@b.c>", "a@b.c\r\n", "ana@example.org, x@y.z", "añ@b.c", ".a@b.c"}) {
    EXPECT_FALSE(IsValidMailAddress(bad)) << bad;
  }
}

TEST(MailMessage, NonAsciiSubjectBecomesEncodedWordsOfAtMost75Characters) {
  EXPECT_EQ(EncodeHeaderText("Test Mail"), "Test Mail");
  EXPECT_EQ(EncodeHeaderText("Código"), "=?UTF-8?B?Q8OzZGlnbw==?=");
  const std::string longSubject(40, 'a');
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
    start = end + 3;
  }
  EXPECT_EQ(words, 2);
}

TEST(MailMessage, QuotedPrintableKeepsLinesShortAndEscapesWhatMustBe) {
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
  ComposedMail mail = ComposeMail({.from = "app@pelko.test",
                                   .to = {"a@example.org", "b@example.org"},
                                   .subject = "Hola",
                                   .body = "<p>Hola</p>",
                                   .html = true},
                                  0);
  ASSERT_TRUE(mail.ok()) << mail.error;
  EXPECT_THAT(mail.text, HasSubstr("Date: Thu, 01 Jan 1970 00:00:00 +0000\r\n"));
  EXPECT_THAT(mail.text, HasSubstr("To: a@example.org, b@example.org\r\n"));
  EXPECT_THAT(mail.text, HasSubstr("Subject: Hola\r\n"));
  EXPECT_THAT(mail.text, HasSubstr("@pelko.test>\r\n"));
  EXPECT_THAT(mail.text, HasSubstr("Content-Type: text/html; charset=UTF-8\r\n"));
  EXPECT_THAT(mail.text, HasSubstr("\r\n\r\n<p>Hola</p>\r\n"));
}

}  // namespace
}  // namespace pelko
