// End-to-end tests of the reference site's image upload endpoint.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "site/site_process.h"

namespace pelko::site::testing {
namespace {

// The length 11 is given because the header holds zero bytes; without it the string would end
// after the first 4. The filler brings the file to 211 bytes.
const std::string kJpeg =
    std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + std::string(200, 'j');

// Declares image/jpeg whatever the bytes are, so a case with other content tests whether the site
// looks at the bytes and not at the declared type.
httplib::Result Upload(httplib::Client& client, const std::string& token, const std::string& field,
                       const std::string& bytes,
                       const std::string& fileName = "imageForShare.jpg") {
  httplib::MultipartFormDataItems items{{field, bytes, fileName, "image/jpeg"}};
  return client.Post("/imageUpload", BearerHeader(token), items);
}

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// iat and nbf lie a minute back, so the token is already valid when it arrives and `expires` alone
// decides whether it has run out.
boost::json::object Claims(const std::string& userId, std::int64_t expires) {
  return {{"iss", "test"},
          {"iat", Now() - 60},
          {"nbf", Now() - 60},
          {"exp", expires},
          {"data", {{"user", {{"id", userId}}}}}};
}

// With the error code, a folder that does not exist gives an empty list instead of throwing, so
// "nothing stored" holds whether or not the site has made its upload folder.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    files.push_back(entry.path());
  return files;
}

TEST(SiteUpload, StoresTheImageUnderANameOfItsOwnAndServesIt) {
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  // The client's file name tries to climb two folders up; the site must not use it as a path.
  auto answer = Upload(client, DemoReaderToken(client), "image", kJpeg, "../../evil.jpg");
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 200) << answer->body;
  auto body = ParseJson(answer->body);
  const std::string file(body.at("file").as_string());
  EXPECT_EQ(file.rfind("upload-", 0), 0u) << file;

  const auto uploads = site.Folder() / "site.db.uploads";
  auto files = FilesIn(uploads);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename(), file);
  // From site.db.uploads, "../../evil.jpg" leads to the parent of the site's folder. The next line
  // covers a climb of one step.
  EXPECT_FALSE(std::filesystem::exists(site.Folder().parent_path() / "evil.jpg"));
  EXPECT_FALSE(std::filesystem::exists(site.Folder() / "evil.jpg"));

  const std::string url(body.at("url").as_string());
  ASSERT_EQ(url.rfind(site.Url() + "/", 0), 0u) << url;
  // Cutting off the site's address leaves the path with its leading slash, which the client needs.
  auto served = client.Get(url.substr(site.Url().size()).c_str());
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  // Compares every byte, so a copy cut short at a zero byte would fail.
  EXPECT_EQ(served->body, kJpeg);
}

TEST(SiteUpload, RefusesFormsWithoutAnImageAndStoresNothing) {
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  const std::string token = DemoReaderToken(client);
  struct Case {
    const char* what;
    std::string field;
    std::string bytes;
    const char* code;
  };
  // Every case answers 400, so the code is what tells the reasons apart. The large file begins as
  // a proper JPEG and is over 9 MiB long, so its size is the reason, not its content.
  const Case cases[] = {
      {"other field name", "photo", kJpeg, "pelko_missing_image"},
      {"empty file", "image", "", "pelko_invalid_image"},
      {"not an image", "image", "<?php echo 'hola'; ?>", "pelko_invalid_image"},
      {"too large", "image", kJpeg + std::string(9 * 1024 * 1024, 'x'), "pelko_body_too_large"},
  };
  for (const auto& c : cases) {
    auto answer = Upload(client, token, c.field, c.bytes);
    ASSERT_TRUE(answer) << c.what;
    EXPECT_EQ(answer->status, 400) << c.what;
    auto body = ParseJson(answer->body);
    ASSERT_TRUE(body.is_object()) << c.what << ": " << answer->body;
    EXPECT_EQ(body.at("code"), c.code) << c.what;
  }
  // The same valid image and token as a bare body: only the missing form is wrong.
  auto plain = client.Post("/imageUpload", BearerHeader(token), kJpeg, "image/jpeg");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->status, 400) << "a raw body is not a form";
  // Checked once at the end, so a file left by any of the requests above would show.
  EXPECT_TRUE(FilesIn(site.Folder() / "site.db.uploads").empty());
}

TEST(SiteUpload, RefusesUploadsWithoutAValidReaderTokenAndStoresNothing) {
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  const std::string valid = DemoReaderToken(client);
  ASSERT_FALSE(valid.empty());
  // The forged tokens below name a reader who exists, so each fails for the flaw its case
  // describes and not for an unknown id. The assertion above keeps an empty token from getting
  // here.
  const std::string demoId = *VerifiedJwtUserId(valid, kTestJwtSecret);
  struct Case {
    const char* what;
    httplib::Headers headers;
    int status;
  };
  // 401 stands for no bearer token at all, 403 for one that was sent but not accepted. The
  // tampered token keeps its claims and changes only the last two characters of its signature.
  const Case cases[] = {
      {"no header", {}, 401},
      {"another scheme", {{"Authorization", "Basic " + valid}}, 401},
      {"signed with another secret",
       BearerHeader(SignTestJwt(Claims(demoId, Now() + 3600), "another-secret-0123456789abcdef")),
       403},
      {"expired", BearerHeader(SignTestJwt(Claims(demoId, Now() - 1), kTestJwtSecret)), 403},
      {"no such reader", BearerHeader(SignTestJwt(Claims("9999", Now() + 3600), kTestJwtSecret)),
       403},
      {"tampered", BearerHeader(valid.substr(0, valid.size() - 2) + "xx"), 403},
      {"the site token", BearerHeader(kTestSiteToken), 403},
  };
  for (const auto& c : cases) {
    // The form itself is a good one, so only the headers can cause a refusal.
    httplib::MultipartFormDataItems items{{"image", kJpeg, "a.jpg", "image/jpeg"}};
    auto answer = client.Post("/imageUpload", c.headers, items);
    ASSERT_TRUE(answer) << c.what;
    EXPECT_EQ(answer->status, c.status) << c.what << ": " << answer->body;
    EXPECT_TRUE(ParseJson(answer->body).is_object()) << c.what;
  }
  EXPECT_TRUE(FilesIn(site.Folder() / "site.db.uploads").empty());
}

}  // namespace
}  // namespace pelko::site::testing
