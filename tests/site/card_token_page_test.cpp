// The card-token page's digests: the stored token digest is the token's SHA-256 in hex, and
// the page's content security policy names the hash of exactly the script the page runs (a
// wrong hash leaves the page unable to post its answer in a real browser).
#include "site/src/card_token_page.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <string>

#include "site/src/jwt_signer.h"

namespace pelko::site {
namespace {

// OpenSSL's own answer, to check ours against.
std::string OpenSslBase64Sha256(const std::string& text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr);
  std::array<unsigned char, 4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1> encoded{};
  const int written = EVP_EncodeBlock(encoded.data(), digest.data(), static_cast<int>(length));
  return std::string(reinterpret_cast<const char*>(encoded.data()),
                     static_cast<std::size_t>(written));
}

TEST(CardTokenPage, TokenDigestIsTheHexSha256OfTheToken) {
  // The published test vectors of SHA-256.
  EXPECT_EQ(CardTokenDigest("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(CardTokenDigest(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256("abc").size(), 32u);
  EXPECT_EQ(Hex(std::string("\x00\x0f\xa5\xff", 4)), "000fa5ff");
}

TEST(CardTokenPage, PolicyNamesTheHashOfThePagesOwnScript) {
  httplib::Response res;
  AnswerCardTokenPage(res, "fail");
  const std::string& html = res.body;
  const std::size_t open = html.find("<script>");
  const std::size_t close = html.find("</script>");
  ASSERT_NE(open, std::string::npos);
  ASSERT_NE(close, std::string::npos);
  const std::string script = html.substr(open + 8, close - open - 8);
  EXPECT_EQ(res.get_header_value("Content-Security-Policy"),
            "default-src 'none'; script-src 'sha256-" + OpenSslBase64Sha256(script) + "'");
}

TEST(CardTokenPage, AnAnswerCannotLeaveItsMetaTag) {
  const std::string html = CardTokenPageHtml("x\"><script>&");
  EXPECT_NE(html.find("content=\"x&quot;&gt;&lt;script&gt;&amp;\""), std::string::npos) << html;
  EXPECT_EQ(html.find("x\"><script>"), std::string::npos);
}

}  // namespace
}  // namespace pelko::site
