/*
 * Pins down the text rules around a request: which URLs may be used, how a URL or header may be
 * shown, and how form values are escaped. The URL check returns an optional refusal message, so an
 * empty result means allowed.
 */
#include "platform/net/url_policy.h"

#include <gtest/gtest.h>

#include "platform/net/form_encoding.h"
#include "platform/net/header_safety.h"

namespace pelko {
namespace {

TEST(UrlPolicy, HttpsAnywherePlainHttpOnlyToLoopbackNothingElse) {
  struct Case {
    const char* url;
    bool allowed;
  };
  for (const Case& c :
       {Case{"https://example.org/wp-json/x?token=1", true}, Case{"http://127.0.0.1:8080/x", true},
        Case{"http://127.9.9.9/", true}, Case{"http://localhost:1/", true},
        Case{"http://[::1]:80/", true}, Case{"http://[::ffff:127.0.0.1]/", true},
        Case{"http://example.org/", false}, Case{"http://128.0.0.1/", false},
        Case{"http://localhost.example.org/", false}, Case{"ftp://127.0.0.1/", false},
        Case{"file:///etc/passwd", false}, Case{"example.org/x", false}, Case{"", false},
        Case{"https://example.org/\r\nX: y", false}}) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(!CheckUrlAllowed(c.url).has_value(), c.allowed);
  }
}

TEST(UrlPolicy, LogFormKeepsHostAndPathButNeverTheQuery) {
  EXPECT_EQ(HostAndPath("https://Site.example/wp-json/x?password=p#f"), "Site.example/wp-json/x");
  // A URL without a path still gets the slash, so host and path are always told apart.
  EXPECT_EQ(HostAndPath("https://site.example"), "site.example/");
  auto refusal = CheckUrlAllowed("gopher://h/x?token=secret");
  ASSERT_TRUE(refusal.has_value());
  // The refusal may be printed too, so it must not quote the query either.
  EXPECT_EQ(refusal->find("secret"), std::string::npos) << *refusal;
}

TEST(HeaderSafety, CredentialNamesAreMaskedWhateverTheirCase) {
  // Some names match only in part or in another case, such as mailPasswordCredential.
  for (const char* name : {"Authorization", "cookie", "Set-Cookie", "X-Auth-Token", "password",
                           "mailPasswordCredential", "X-Api-Key", "client_secret"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(MaskedValue(name, "abc"), "***");
  }
  for (const char* name : {"Content-Type", "Accept", "X-Book"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(MaskedValue(name, "abc"), "abc");
  }
  EXPECT_TRUE(ContainsLineBreak("a\rb"));
  EXPECT_TRUE(ContainsLineBreak("a\nb"));
  EXPECT_FALSE(ContainsLineBreak("a b"));
}

}  // namespace
}  // namespace pelko

namespace pelko {
namespace {

TEST(FormEncoding, SpacesBecomePlusAndEverythingOutsideTheUnreservedSetIsEscaped) {
  // The í is two bytes in UTF-8, C3 AD, and each is escaped. A real plus becomes %2B, or it would
  // read back as a space.
  EXPECT_EQ(FormEncode("Ana María+1"), "Ana+Mar%C3%ADa%2B1");
  EXPECT_EQ(FormEncode("a&b=c/d?e#f%"), "a%26b%3Dc%2Fd%3Fe%23f%25");
  EXPECT_EQ(FormEncode("keep-._~AZaz09"), "keep-._~AZaz09");
  // The length is passed because the zero byte would otherwise end the string early.
  EXPECT_EQ(FormEncode(std::string("\r\n\0", 3)), "%0D%0A%00");
}

}  // namespace
}  // namespace pelko
