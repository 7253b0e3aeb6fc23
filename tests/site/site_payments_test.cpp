// End-to-end tests of the payments pair of the reference site: the card-token page and the
// payment endpoint.
#include <gtest/gtest.h>

#include "site/site_process.h"
#include "support/fake_web_view.h"

namespace pelko::site::testing {
namespace {

namespace json = boost::json;

// The defaults describe a valid card, so a test changes just the part it wants to break. Values go
// into the query as they are and must already be percent-encoded.
std::string CardQuery(const std::string& card, const std::string& month = "11",
                      const std::string& year = "2099", const std::string& docType = "DNI") {
  return "email=comprador%40example.com&cardnumber=" + card + "&securitycode=123" +
         "&cardexpirationmonth=" + month + "&cardexpirationyear=" + year +
         "&cardholdername=APRO%20Test&doctype=" + docType + "&docnumber=12345678";
}

// What the card page's script posts to the web view.
std::string PostedAnswer(const httplib::Result& page) {
  // The texts in parentheses are neither a token nor one of the page's own words, so a failed
  // request cannot be mistaken for an answer.
  if (!page || page->status != 200) return "(no answer)";
  return pelko::testing::PageAnswer(page->body).value_or("(nothing posted)");
}

std::string CardToken(httplib::Client& client, const std::string& query) {
  return PostedAnswer(
      client.Get(("/vudazozovuze/getcardtoken?requestType=getCardToken&" + query).c_str()));
}

// The user_email is that of the demo reader, the account Pay signs in with; a payment naming
// someone else is refused.
json::object Payment(const std::string& token, int amount = 10) {
  return {{"transaction_amount", amount},
          {"token", token},
          {"description", "QA Product from Mobile"},
          {"installments", 1},
          {"payment_method_id", "visa"},
          {"payer", {{"email", "comprador@example.com"}}},
          {"product_id", 1463},
          {"user_email", "lectora@pelko.example"}};
}

// Signs in afresh on each call and returns status and body in one string, such as "200 fail", so a
// test can compare both at once or cut off the first four characters to reach the body.
std::string Pay(httplib::Client& client, const json::value& body) {
  auto answer = PostJson(client, "/wp-json/PelkoRestApi/v1/Books/RequestMPPayment", body,
                         BearerHeader(DemoReaderToken(client)));
  if (!answer) return "(no answer)";
  return std::to_string(answer->status) + " " + answer->body;
}

// Capital letters do not pass: the token must be exactly 32 lowercase hexadecimal digits.
bool IsHexToken(const std::string& text) {
  return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(SitePayments, CardTokenPageAnswersATokenFailOrUnknown) {
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  EXPECT_TRUE(IsHexToken(CardToken(client, CardQuery(kPayingCard))));
  // A declining card still gets a token; the refusal comes later, from the payment.
  EXPECT_TRUE(IsHexToken(CardToken(client, CardQuery(kDecliningCard))));
  // The same card data sent twice must give two different tokens.
  EXPECT_NE(CardToken(client, CardQuery(kPayingCard)), CardToken(client, CardQuery(kPayingCard)));
  EXPECT_EQ(CardToken(client, CardQuery("4111111111111111")), "unknown");
  // Each row but the last spoils a single field of otherwise valid data, so a row that does not
  // answer "fail" points at one check.
  const std::pair<const char*, std::string> failing[] = {
      {"short card number", CardQuery("4509")},
      {"letters in the number", CardQuery("4509abcd66233704")},
      {"month 13", CardQuery(kPayingCard, "13")},
      {"expired", CardQuery(kPayingCard, "01", "2001")},
      {"unknown document type", CardQuery(kPayingCard, "11", "2099", "PAS")},
      {"no data", ""},
  };
  for (const auto& [what, query] : failing) EXPECT_EQ(CardToken(client, query), "fail") << what;
  // The card data here are valid; what is absent is requestType, which this path needs. The
  // /labs/cardtoken/ path below gives a token without it.
  EXPECT_EQ(
      PostedAnswer(client.Get(("/vudazozovuze/getcardtoken?" + CardQuery(kPayingCard)).c_str())),
      "fail");
  EXPECT_TRUE(
      IsHexToken(PostedAnswer(client.Get(("/labs/cardtoken/?" + CardQuery(kPayingCard)).c_str()))));
}

TEST(SitePayments, CardPageIsAnUncachedPageWhoseOwnScriptPostsTheAnswer) {
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  auto page = client.Get(
      ("/vudazozovuze/getcardtoken?requestType=getCardToken&" + CardQuery(kPayingCard)).c_str());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(page->get_header_value("Cache-Control"), "no-store");
  EXPECT_EQ(page->get_header_value("Referrer-Policy"), "no-referrer");
  // The policy must allow the page's script by its hash. Only the start is compared, so the script
  // can change without touching the test.
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("script-src 'sha256-"),
            std::string::npos);
  EXPECT_NE(page->body.find("window.webkit.messageHandlers"), std::string::npos);
  EXPECT_NE(page->body.find("postMessage(answer)"), std::string::npos);
  const std::string token = PostedAnswer(page);
  ASSERT_TRUE(IsHexToken(token));

  // Neither the log nor the database keeps the card's number, code, document or token.
  site.Stop();
  // The site is stopped first, so that what it writes on shutdown is searched too. The settings
  // file is left out of this text, since it lists the paying card itself.
  const std::string stored = site.EverythingWritten();
  for (const std::string& secret :
       {std::string(kPayingCard), std::string("12345678"), token, std::string("securitycode=123")})
    EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
}

TEST(SitePayments, ATokenPaysOnceAndDeclinedCardsOrBadPaymentsAnswerFail) {
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  const std::string token = CardToken(client, CardQuery(kPayingCard));
  ASSERT_TRUE(IsHexToken(token));

  // Cutting four characters removes "200 ". If the request failed, "(no answer)" becomes
  // "answer)", which is not JSON, and the assertion below catches it.
  auto paid = ParseJson(Pay(client, Payment(token)).substr(4));
  ASSERT_TRUE(paid.is_object());
  EXPECT_EQ(paid.at("status"), "approved");
  EXPECT_EQ(Pay(client, Payment(token)), "200 fail") << "a token is spent by its payment";
  EXPECT_EQ(Pay(client, Payment(CardToken(client, CardQuery(kDecliningCard)))), "200 fail");
  // The right shape but never issued, so the refusal cannot come from the format.
  EXPECT_EQ(Pay(client, Payment("00000000000000000000000000000000")), "200 fail");
  // A fresh token is used so that the amount of 0 is the only thing left to refuse.
  EXPECT_EQ(Pay(client, Payment(CardToken(client, CardQuery(kPayingCard)), 0)), "200 fail");
  EXPECT_EQ(Pay(client, Payment(kTestEditorToken)).substr(0, 4), "200 ");
  // This is the second payment with the editor token; unlike the card token above, it must go
  // through again.
  EXPECT_NE(Pay(client, Payment(kTestEditorToken)), "200 fail") << "the editor token is reusable";

  // The token is already spent, yet the answer must be 400 and not "200 fail": an amount sent as
  // text is a malformed request, not a declined payment.
  auto wrongType = Payment(token);
  wrongType["transaction_amount"] = "10";
  EXPECT_EQ(Pay(client, wrongType).substr(0, 4), "400 ");
  auto malformed =
      client.Post("/wp-json/PelkoRestApi/v1/Books/RequestMPPayment",
                  BearerHeader(DemoReaderToken(client)), "{\"token\":", "application/json");
  ASSERT_TRUE(malformed);
  EXPECT_EQ(malformed->status, 400);
  EXPECT_EQ(ParseJson(malformed->body).at("code"), "rest_invalid_json");
}

TEST(SitePayments, DeclineModeRefusesEveryPayment) {
  // Decline mode must win over everything that pays elsewhere, so both a good card and the editor
  // token are tried.
  SiteProcess site(SiteOptions{TestSettings(true, "decline"), false, {}});
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  EXPECT_EQ(Pay(client, Payment(CardToken(client, CardQuery(kPayingCard)))), "200 fail");
  EXPECT_EQ(Pay(client, Payment(kTestEditorToken)), "200 fail");
}

TEST(SitePayments, AReaderPaysOnlyForHerOwnAccountAndOnlyWhenSignedIn) {
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  // The editor token would pay for the reader's own account, so the 403 can only come from the
  // address. Without any sign-in the same endpoint answers 401.
  auto forSomeoneElse = Payment(kTestEditorToken);
  forSomeoneElse["user_email"] = "otra@example.com";
  auto answer = PostJson(client, "/wp-json/PelkoRestApi/v1/Books/RequestMPPayment", forSomeoneElse,
                         BearerHeader(DemoReaderToken(client)));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 403) << answer->body;
  EXPECT_EQ(ParseJson(answer->body).at("code"), "pelko_payment_not_yours");

  auto anonymous = PostJson(client, "/wp-json/PelkoRestApi/v1/Books/RequestMPPayment",
                            Payment(kTestEditorToken));
  ASSERT_TRUE(anonymous);
  EXPECT_EQ(anonymous->status, 401) << anonymous->body;

  auto ownCase = Payment(kTestEditorToken);
  ownCase["user_email"] = "LECTORA@pelko.example";
  EXPECT_NE(Pay(client, ownCase), "200 fail") << "addresses compare without letter case";
}

TEST(SitePayments, TheEditorTestTokenPaysOnlyOnADevelopmentSite) {
  std::string settings = TestSettings();
  // 18 is the length of "development = true". If TestSettings() stops writing that text, find
  // returns npos and replace throws, so the test cannot go on by mistake with a development site.
  settings.replace(settings.find("development = true"), 18, "development = false");
  SiteProcess site(SiteOptions{settings, false, {}});
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  EXPECT_EQ(Pay(client, Payment(kTestEditorToken)), "200 fail");
  // The site must also say in its log that it ignores the setting, not just refuse the payment.
  EXPECT_NE(site.Log().find("editor_test_token is ignored"), std::string::npos) << site.Log();
  const std::string token = CardToken(client, CardQuery(kPayingCard));
  EXPECT_NE(Pay(client, Payment(token)), "200 fail") << "real card tokens still pay";
}

}  // namespace
}  // namespace pelko::site::testing
