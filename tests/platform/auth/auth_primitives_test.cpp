// The pieces of a native app's OAuth sign-in: base64url, PKCE, query texts and the
// loopback redirect listener.

#include <gtest/gtest.h>
#include <httplib.h>

#include <future>

#include "platform/auth/base64url.h"
#include "platform/auth/loopback_redirect.h"
#include "platform/auth/pkce.h"
#include "platform/auth/url_query.h"

namespace pelko {
namespace {

TEST(Base64Url, RoundTripsEveryLengthAndRefusesForeignCharacters) {
  // The explicit length keeps the zero byte, where a plain C string would end.
  const std::string bytes("\xfb\xff\x00\x01 Ñandú?", 12);
  // Growing the input byte by byte covers all three remainders of a division by 3, which decide
  // how the last group is written.
  for (std::size_t n = 0; n <= bytes.size(); ++n) {
    const std::string part = bytes.substr(0, n);
    const std::string text = Base64UrlEncode(part);
    EXPECT_EQ(text.find_first_of("+/="), std::string::npos) << text;
    EXPECT_EQ(Base64UrlDecode(text), part);
  }
  // The bits of fb ff split into 62, 63 and 60 (the last padded with zeros), written "-", "_" and
  // "8". Padding is accepted when reading but not produced.
  EXPECT_EQ(Base64UrlDecode("-_8"), std::string("\xfb\xff"));
  EXPECT_EQ(Base64UrlDecode("-_8="), std::string("\xfb\xff"));
  EXPECT_FALSE(Base64UrlDecode("+/8"));  // the other alphabet
  EXPECT_FALSE(Base64UrlDecode("ab.c"));
  EXPECT_FALSE(Base64UrlDecode("abcde"));  // no encoder writes 5 characters
}

TEST(Pkce, S256ChallengeMatchesTheStandardsExampleAndEachSignInDrawsFreshSecrets) {
  // RFC 7636, appendix B.
  EXPECT_EQ(PkceChallengeS256("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  // The verifier stays with the app and the challenge is derived from it, so the pair must match
  // within one draw and differ between draws.
  const OAuthSecrets a = OAuthSecrets::Draw();
  const OAuthSecrets b = OAuthSecrets::Draw();
  // Without padding, 43 characters encode 32 bytes.
  EXPECT_EQ(a.codeVerifier.size(), 43u);  // within 43..128 characters
  EXPECT_EQ(a.codeChallenge, PkceChallengeS256(a.codeVerifier));
  EXPECT_NE(a.codeVerifier, b.codeVerifier);
  EXPECT_NE(a.state, b.state);
  EXPECT_NE(a.nonce, b.nonce);
}

TEST(UrlQuery, DecodesValuesAndKeepsTheFirstOfARepeatedName) {
  // "+" reads as a space and "%2F" as a slash. A name without a value gives an empty text, and an
  // invalid escape is kept as written.
  const auto query = ParseQuery("code=a%2Fb+c&state=one&state=two&empty=&flag&=x&bad=%zz");
  EXPECT_EQ(query.at("code"), "a/b c");
  EXPECT_EQ(query.at("state"), "one");
  EXPECT_EQ(query.at("empty"), "");
  EXPECT_EQ(query.at("flag"), "");
  EXPECT_EQ(query.at("bad"), "%zz");
  EXPECT_EQ(BuildQuery({{"redirect_uri", "http://127.0.0.1:5/a b"}, {"scope", "openid email"}}),
            "redirect_uri=http%3A%2F%2F127.0.0.1%3A5%2Fa+b&scope=openid+email");
  EXPECT_EQ(ParseQuery(BuildQuery({{"x", "¿&=?"}})).at("x"), "¿&=?");
}

// Polls the listener while a request travels on another thread, as the frame loop does.
template <typename Answer>
std::optional<RedirectQuery> PollWhile(LoopbackRedirect& listener, std::future<Answer>& answer) {
  // The request blocks until the listener answers, and the listener works only when polled, so
  // waiting on the future alone would hang. The future must come from a launched thread: a
  // deferred one never reports ready.
  std::optional<RedirectQuery> back;
  while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    // Polling stops once a redirect is in hand, so a later empty poll cannot overwrite it; the
    // loop still waits for the browser's answer.
    if (!back) back = listener.Poll();
  }
  return back;
}

TEST(LoopbackRedirect, AnswersTheOneRedirectThenCloses) {
  Result<std::unique_ptr<LoopbackRedirect>> opened = LoopbackRedirect::Open("/back");
  ASSERT_TRUE(opened) << opened.error();
  LoopbackRedirect& listener = **opened;
  EXPECT_GT(listener.port(), 0);
  EXPECT_EQ(listener.redirectUri(),
            "http://127.0.0.1:" + std::to_string(listener.port()) + "/back");
  listener.SetAnswerPage("Pelko", "Vuelve a <Pelko>");
  httplib::Client browser("127.0.0.1", listener.port());

  // Another path (a favicon) is not the redirect.
  auto favicon = std::async(std::launch::async, [&] { return browser.Get("/favicon.ico"); });
  // A foreign path gets its 404 without using up the listener, which must stay open for the real
  // redirect.
  EXPECT_FALSE(PollWhile(listener, favicon));
  auto other = favicon.get();
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 404);
  EXPECT_TRUE(listener.isOpen());

  auto redirect =
      std::async(std::launch::async, [&] { return browser.Get("/back?code=c%2F1&state=s"); });
  std::optional<RedirectQuery> back = PollWhile(listener, redirect);
  auto page = redirect.get();
  // Checked before the values are read, since an empty result has none.
  ASSERT_TRUE(back);
  EXPECT_EQ(back->at("code"), "c/1");
  EXPECT_EQ(back->at("state"), "s");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  // The message is escaped before it enters the page, so angle brackets show as text.
  EXPECT_NE(page->body.find("Vuelve a &lt;Pelko&gt;"), std::string::npos) << page->body;
  EXPECT_FALSE(listener.isOpen());
  EXPECT_FALSE(listener.Poll());
  httplib::Client late("127.0.0.1", listener.port());
  // Bounds the wait in case the closed port does not refuse at once.
  late.set_connection_timeout(std::chrono::seconds(2));
  EXPECT_FALSE(late.Get("/back?code=again&state=s"));  // nobody listens any more
}

}  // namespace
}  // namespace pelko
