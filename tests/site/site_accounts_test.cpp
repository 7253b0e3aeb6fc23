// End-to-end tests of the account endpoints of the reference site, over real HTTP.
#include <gtest/gtest.h>

#include "site/site_process.h"

namespace pelko::site::testing {
namespace {

namespace json = boost::json;

// The header that account creation demands. The sign-in and existence checks below are sent
// without it.
const httplib::Headers kSiteToken{{"Authorization", std::string("Bearer ") + kTestSiteToken}};

// Builds a complete, acceptable sign-up body that the tests then spoil one field at a time.
// Boost.JSON reads a braced list of key and value pairs as an object and other lists as arrays, so
// "meta" is an object whose values are lists of one text, such as ["Rosario"].
json::object SignUp(const std::string& user, const std::string& email) {
  return {{"username", user},
          {"name", "Ana Paz"},
          {"first_name", "Ana"},
          {"last_name", "Paz"},
          {"email", email},
          {"password", "Clave-Segura 1"},
          {"meta",
           {{"phone", {"+54 11 5555-0101"}},
            {"country", {"Argentina"}},
            {"city", {"Rosario"}},
            {"province", {"Santa Fe"}},
            {"address", {"Córdoba 1234"}},
            {"postalcode", {"2000"}}}}};
}

TEST(SiteAccounts, SignUpThenSignInCaseInsensitivelyReturnsTheStoredProfileAndASignedToken) {
  // Each test runs a site of its own. Accounts do not carry over, which is why "ana" and "bruno"
  // can be used again as new names in later tests.
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();

  auto created =
      PostJson(client, "/wp-json/wp/v2/users", SignUp("ana", "ana@example.com"), kSiteToken);
  // The result is empty when no answer arrived at all, so it has to be tested before its status or
  // body is read.
  ASSERT_TRUE(created);
  EXPECT_EQ(created->status, 201) << created->body;
  EXPECT_EQ(ParseJson(created->body).at("name"), "Ana Paz");
  // A name made only of blanks is not stored as such: the site falls back to the user name, here
  // "bruno".
  auto nameless = SignUp("bruno", "bruno@example.com");
  nameless["name"] = " ";  // what the app sends for a form without first and last name
  auto second = PostJson(client, "/wp-json/wp/v2/users", nameless, kSiteToken);
  ASSERT_TRUE(second);
  EXPECT_EQ(ParseJson(second->body).at("name"), "bruno");

  auto signedIn = PostJson(client, "/wp-json/jwt-auth/v1/token",
                           {{"username", "ANA"}, {"password", "Clave-Segura 1"}});
  ASSERT_TRUE(signedIn);
  ASSERT_EQ(signedIn->status, 200) << signedIn->body;
  auto result = ParseJson(signedIn->body).as_object();
  const char* keys[] = {
      "token",           "id",        "first_name",     "last_name", "user_email", "user_nicename",
      "user_registered", "role",      "get_avatar_url", "phone",     "city",       "province",
      "address",         "postalcode"};
  // Every key must be present and hold a text, even those the sign-up never supplied, such as the
  // avatar address. The id is also a text, not a number.
  for (const char* key : keys) {
    ASSERT_TRUE(result.contains(key)) << key;
    EXPECT_TRUE(result.at(key).is_string()) << key;
  }
  EXPECT_EQ(result.at("user_email"), "ana@example.com");
  EXPECT_EQ(result.at("user_nicename"), "ana");
  EXPECT_EQ(result.at("first_name"), "Ana");
  // The sign-up sent this as a list of one text, and the profile returns the plain text.
  EXPECT_EQ(result.at("phone"), "+54 11 5555-0101");
  EXPECT_EQ(result.at("city"), "Rosario");
  EXPECT_EQ(result.at("province"), "Santa Fe");
  EXPECT_EQ(result.at("address"), "Córdoba 1234");
  EXPECT_EQ(result.at("postalcode"), "2000");
  // The token must name the same user as the id field. Reading it with another secret must give
  // nothing, which shows that the signature is checked and not just the content decoded.
  EXPECT_EQ(VerifiedJwtUserId(std::string(result.at("token").as_string()), kTestJwtSecret),
            std::string(result.at("id").as_string()));
  EXPECT_EQ(VerifiedJwtUserId(std::string(result.at("token").as_string()), "another-secret"),
            std::nullopt);
}

TEST(SiteAccounts, WrongPasswordAndUnknownUserAnswerTheSame403) {
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  // The first name belongs to the demo reader and the second to nobody. Status and code must be
  // equal for both, so that the answer does not reveal which user names exist.
  for (const char* user : {"lectora", "nadie"}) {
    auto answer = PostJson(client, "/wp-json/jwt-auth/v1/token",
                           {{"username", user}, {"password", "incorrecta"}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 403) << user;
    auto body = ParseJson(answer->body);
    ASSERT_TRUE(body.is_object()) << answer->body;
    EXPECT_EQ(body.at("code"), "[jwt_auth] incorrect_password");
    EXPECT_TRUE(body.at("message").is_string());
    EXPECT_EQ(body.at("data").at("status"), 403);
  }
  // Proves that "lectora" really exists with this password. Without it, both cases above could be
  // unknown users and the comparison would mean nothing.
  auto demo = PostJson(client, "/wp-json/jwt-auth/v1/token",
                       {{"username", "lectora"}, {"password", "Lectura-2024"}});
  ASSERT_TRUE(demo);
  EXPECT_EQ(demo->status, 200) << "the demo reader of the settings can sign in";
}

TEST(SiteAccounts, UserCreationIsRefusedWithoutTheSiteTokenOrWithBadBodiesAndChangesNothing) {
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  // This account must exist first, because the cases with a taken user name or e-mail collide with
  // it.
  ASSERT_EQ(PostJson(client, "/wp-json/wp/v2/users", SignUp("ana", "ana@example.com"), kSiteToken)
                ->status,
            201);

  struct Case {
    const char* what;
    httplib::Headers headers;
    std::string body;
    int status;
    const char* code;
  };
  auto sign = [](json::object o) { return json::serialize(o); };
  // Replaces one field of an otherwise acceptable body, so the expected error can only come from
  // that field.
  auto with = [&](const char* key, json::value v) {
    auto o = SignUp("bruno", "bruno@example.com");
    o[key] = std::move(v);
    return sign(o);
  };
  auto without = [&](const char* key) {
    auto o = SignUp("bruno", "bruno@example.com");
    o.erase(key);
    return sign(o);
  };
  auto badMeta = SignUp("bruno", "bruno@example.com");
  badMeta["meta"].as_object()["phone"] = "no es una lista";
  auto longMeta = SignUp("bruno", "bruno@example.com");
  // The first item is fine and the second has 251 characters, so the case passes only if the items
  // after the first are checked too.
  longMeta["meta"].as_object()["city"] = json::array{"Rosario", std::string(251, 'c')};
  // With the "ñ" added in its case below, this makes 251 characters, one more than the limit.
  const std::string longest(250, 'n');
  // The two collision cases each reuse only one of Ana's values and a free one for the other, so
  // each error code has a single cause. The oversized body has a name of 70 * 1024 = 71680
  // characters and expects the body-size code, so the size is judged before the name's length.
  const std::vector<Case> cases{
      {"no token", {}, sign(SignUp("bruno", "bruno@example.com")), 401, "rest_cannot_create_user"},
      {"wrong token",
       {{"Authorization", "Bearer otra-cosa"}},
       sign(SignUp("bruno", "bruno@example.com")),
       401,
       "rest_cannot_create_user"},
      {"taken user name in capitals", kSiteToken, sign(SignUp("ANA", "otra@example.com")), 400,
       "existing_user_login"},
      {"taken e-mail in capitals", kSiteToken, sign(SignUp("bruno", "ANA@EXAMPLE.COM")), 400,
       "existing_user_email"},
      {"missing password", kSiteToken, without("password"), 400, "rest_missing_callback_param"},
      {"missing user name", kSiteToken, without("username"), 400, "rest_missing_callback_param"},
      {"number as user name", kSiteToken, with("username", 7), 400, "rest_invalid_param"},
      {"text in a meta list", kSiteToken, sign(badMeta), 400, "rest_invalid_param"},
      {"not an e-mail", kSiteToken, with("email", "bruno"), 400, "rest_invalid_param"},
      {"malformed JSON", kSiteToken, R"({"username": "bruno", )", 400, "rest_invalid_json"},
      {"array body", kSiteToken, "[1,2]", 400, "rest_invalid_param"},
      {"user name with a leading space", kSiteToken, sign(SignUp(" ana", "otra@example.com")), 400,
       "invalid_username"},
      {"user name with a trailing space", kSiteToken, sign(SignUp("bruno ", "bruno@example.com")),
       400, "invalid_username"},
      {"user name of blanks", kSiteToken, sign(SignUp("   ", "bruno@example.com")), 400,
       "invalid_username"},
      {"a meta value too long", kSiteToken, sign(longMeta), 400, "rest_invalid_param"},
      {"a name too long", kSiteToken, with("first_name", json::string(longest + "ñ")), 400,
       "rest_invalid_param"},
      {"oversized body", kSiteToken, with("name", json::string(std::string(70 * 1024, 'x'))), 400,
       "pelko_body_too_large"},
  };
  // The bodies are posted as raw text because some of them are deliberately not valid JSON or not
  // an object.
  for (const auto& c : cases) {
    auto answer = client.Post("/wp-json/wp/v2/users", c.headers, c.body, "application/json");
    ASSERT_TRUE(answer) << c.what;
    EXPECT_EQ(answer->status, c.status) << c.what << ": " << answer->body;
    auto body = ParseJson(answer->body);
    ASSERT_TRUE(body.is_object()) << c.what;
    // The status is repeated inside the body, and both copies must agree with the case.
    EXPECT_EQ(body.at("code"), c.code) << c.what;
    EXPECT_EQ(body.at("data").at("status"), c.status) << c.what;
  }
  // Looks up the new user name and the new e-mail that refused requests tried to register. The
  // endpoint answers with the texts "true" and "false", not with JSON booleans.
  auto check = PostJson(client, "/wp-json/PelkoRestApi/v1/checkusernameandemail",
                        {{"username", "bruno"}, {"email", "otra@example.com"}});
  ASSERT_TRUE(check);
  EXPECT_EQ(ParseJson(check->body), (json::value{{"username", "false"}, {"email", "false"}}))
      << "no refused request created an account";

  // The limit counts characters, not bytes: 250 of them, accents included, still fit.
  auto accented = SignUp("carla", "carla@example.com");
  accented["first_name"] = std::string(250, 'n');
  // Each "ñ" takes two bytes in UTF-8, so this name is 500 bytes long and a limit counted in bytes
  // would refuse it.
  accented["last_name"] = [] {
    std::string text;
    for (int i = 0; i < 250; ++i) text += "ñ";
    return text;
  }();
  auto fits = PostJson(client, "/wp-json/wp/v2/users", accented, kSiteToken);
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits->status, 201) << fits->body;
}

TEST(SiteAccounts, NamesAreLookedUpWithoutTheirSurroundingSpaceAndLetterCase) {
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  // The names vary in leading and trailing blanks, a tab and capitals, and each must find the demo
  // reader in both the existence check and the sign-in. Sign-up is stricter: the test above
  // expects a name with surrounding blanks to be refused, not trimmed.
  for (const char* name : {" lectora", "lectora ", "LECTORA", " Lectora\t"}) {
    auto check = PostJson(client, "/wp-json/PelkoRestApi/v1/checkusernameandemail",
                          {{"username", name}, {"email", ""}});
    ASSERT_TRUE(check);
    EXPECT_EQ(ParseJson(check->body).at("username"), "true") << "'" << name << "'";
    auto signIn = PostJson(client, "/wp-json/jwt-auth/v1/token",
                           {{"username", name}, {"password", "Lectura-2024"}});
    ASSERT_TRUE(signIn);
    EXPECT_EQ(signIn->status, 200) << "'" << name << "': " << signIn->body;
  }
  // Once trimmed, this name is empty, and it gets a code of its own instead of the one for a wrong
  // password.
  auto blank = PostJson(client, "/wp-json/jwt-auth/v1/token",
                        {{"username", "  "}, {"password", "Lectura-2024"}});
  ASSERT_TRUE(blank);
  EXPECT_EQ(ParseJson(blank->body).at("code"), "[jwt_auth] empty_username");
}

TEST(SiteAccounts, ExistenceCheckAnswersTrueForEachTakenValue) {
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  struct Case {
    const char* username;
    const char* email;
    const char* userTaken;
    const char* emailTaken;
  };
  // The two answers are independent: a taken name with a free e-mail gives "true" and "false", and
  // the reverse gives the opposite. Empty values count as not taken.
  const Case cases[] = {
      {"lectora", "lectora@pelko.example", "true", "true"},
      {"LECTORA", "nadie@example.com", "true", "false"},
      {"nadie", "Lectora@Pelko.Example", "false", "true"},
      {"nadie", "nadie@example.com", "false", "false"},
      {"", "", "false", "false"},
  };
  for (const auto& c : cases) {
    auto answer = PostJson(client, "/wp-json/PelkoRestApi/v1/checkusernameandemail",
                           {{"username", c.username}, {"email", c.email}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(ParseJson(answer->body),
              (json::value{{"username", c.userTaken}, {"email", c.emailTaken}}))
        << c.username << " / " << c.email;
  }
}

// The flags are numbers and are passed on unchanged, so a test can also send none, several or an
// invalid value such as 2. A nonzero partner flag also changes the user name to "QVS-" followed by
// the e-mail.
json::object TokenSignIn(const std::string& email, int google, int facebook, int partner) {
  return {{"email", email},
          {"userName", partner ? "QVS-" + email : "Gabi Gómez"},
          {"firstName", "Gabi"},
          {"lastName", "Gómez"},
          {"avatarImage", "https://lh3.example.com/a/gabi.png"},
          {"tokenId", "provider-token"},
          {"useGoogleAuth", google},
          {"useFacebookAuth", facebook},
          {"useQuorvelSignInAuth", partner}};
}

TEST(SiteAccounts, TokenProviderSignInCreatesTheAccountOnceAndThenMatchesItByEmail) {
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  // A site started with the default options accepts provider sign-ins, and it says so in its log.
  // The last test starts one that does not.
  EXPECT_NE(site.Log().find("TRUSTED"), std::string::npos) << "the start-up log warns";
  auto client = site.Client();
  const char* path = "/wp-json/PelkoRestApi/v1/SignInUsingTokenProvider";

  auto first = PostJson(client, path, TokenSignIn("gabi@example.com", 1, 0, 0));
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 200) << first->body;
  auto firstBody = ParseJson(first->body).as_object();
  // The answer holds the e-mail and the access token and nothing else.
  EXPECT_EQ(firstBody.size(), 2u);
  EXPECT_EQ(firstBody.at("email"), "gabi@example.com");
  auto firstId =
      VerifiedJwtUserId(std::string(firstBody.at("accesstoken").as_string()), kTestJwtSecret);
  // An id must really be there before the loop compares against it. If the first token gave no id,
  // later tokens without one would compare equal and the test would pass wrongly.
  ASSERT_TRUE(firstId);

  // The same person through Facebook, and the app's e-mail-only token sign-in, in capitals.
  for (auto body : {TokenSignIn("GABI@example.com", 0, 1, 0),
                    json::object{{"email", "Gabi@Example.com"}, {"useQuorvelSignInAuth", 1}}}) {
    // The second body has neither names nor a provider token, so an existing account is found by
    // its e-mail alone. The answer gives the e-mail as it was first stored, not in the capitals
    // just sent, and the token must carry the first user's id.
    auto again = PostJson(client, path, body);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->status, 200) << again->body;
    auto againBody = ParseJson(again->body).as_object();
    EXPECT_EQ(againBody.at("email"), "gabi@example.com");
    EXPECT_EQ(
        VerifiedJwtUserId(std::string(againBody.at("accesstoken").as_string()), kTestJwtSecret),
        firstId);
  }

  auto partner = PostJson(client, path, TokenSignIn("ana@example.com", 0, 0, 1));
  ASSERT_TRUE(partner);
  EXPECT_EQ(partner->status, 200);
  // Confirms two accounts in one request: the partner sign-in kept its prefixed user name, and the
  // first account is still found by its e-mail.
  auto check = PostJson(client, "/wp-json/PelkoRestApi/v1/checkusernameandemail",
                        {{"username", "QVS-ana@example.com"}, {"email", "gabi@example.com"}});
  EXPECT_EQ(ParseJson(check->body), (json::value{{"username", "true"}, {"email", "true"}}));

  // A provider account has no password: signing in with an empty or guessed one fails.
  auto password = PostJson(client, "/wp-json/jwt-auth/v1/token",
                           {{"username", "gabi@example.com"}, {"password", "x"}});
  EXPECT_EQ(password->status, 403);
}

TEST(SiteAccounts, TokenProviderSignInRefusesBadFlagsAndUntrustedSites) {
  {
    // The inner block ends this site before the untrusted one is started.
    SiteProcess site;
    ASSERT_TRUE(site.Started()) << site.Log();
    auto client = site.Client();
    const char* path = "/wp-json/PelkoRestApi/v1/SignInUsingTokenProvider";
    struct Case {
      const char* what;
      json::object body;
    };
    auto asText = TokenSignIn("a@example.com", 1, 0, 0);
    asText["useGoogleAuth"] = "1";
    // Exactly one flag must be the number 1. None, two of them, a single 2 and the text "1" are
    // each refused, and the remaining cases keep one good flag so that only the spoiled field can
    // be the cause.
    const Case cases[] = {
        {"no flag", TokenSignIn("a@example.com", 0, 0, 0)},
        {"two flags", TokenSignIn("a@example.com", 1, 1, 0)},
        {"flag 2", TokenSignIn("a@example.com", 2, 0, 0)},
        {"flag as text", asText},
        {"no e-mail", TokenSignIn("", 1, 0, 0)},
        {"first name too long",
         [] {
           auto body = TokenSignIn("a@example.com", 1, 0, 0);
           body["firstName"] = std::string(60000, 'x');
           return body;
         }()},
        {"provider token over its own limit",
         [] {
           auto body = TokenSignIn("a@example.com", 1, 0, 0);
           body["tokenId"] = std::string(9000, 'x');
           return body;
         }()},
    };
    for (const auto& c : cases) {
      auto answer = PostJson(client, path, c.body);
      ASSERT_TRUE(answer) << c.what;
      EXPECT_EQ(answer->status, 400) << c.what << ": " << answer->body;
    }
    // All the cases except the one without an e-mail use this address, so a single lookup shows
    // that none of them created an account for it.
    auto check = PostJson(client, "/wp-json/PelkoRestApi/v1/checkusernameandemail",
                          {{"username", ""}, {"email", "a@example.com"}});
    EXPECT_EQ(ParseJson(check->body).at("email"), "false");
  }
  SiteProcess untrusted(SiteOptions{TestSettings(false), true, {}});
  ASSERT_TRUE(untrusted.Started()) << untrusted.Log();
  auto client = untrusted.Client();
  // The body has one good flag, like the one accepted in the test before, so the 403 comes from
  // the site's settings and not from the request.
  auto answer = PostJson(client, "/wp-json/PelkoRestApi/v1/SignInUsingTokenProvider",
                         TokenSignIn("a@example.com", 1, 0, 0));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 403);
  EXPECT_EQ(ParseJson(answer->body).at("code"), "pelko_token_provider_untrusted");
}

}  // namespace
}  // namespace pelko::site::testing
