/*
 * Compares the printed form of whole requests with the exact text expected, one with a raw body
 * and one with form fields and a file. Secrets are replaced by stars or left out, while harmless
 * values stay readable.
 */
#include "platform/net/request_dump.h"

#include <gtest/gtest.h>

namespace pelko {
namespace {

TEST(RequestDump, CredentialsQueriesAndBodiesNeverShow) {
  HttpRequest request{.url = "https://site.example/wp-json/x?token=q-secret",
                      .method = HttpMethod::Post,
                      .headers = {{"Authorization", "Bearer h-secret"},
                                  {"Cookie", "sid=c-secret"},
                                  {"Content-Type", "application/json"}},
                      .body = HttpBody::Raw(R"({"password":"b-secret"})")};
  const std::string dump = DescribeRequest(request);
  // The scheme and the query are gone, and the body shows only its length: {"password":"b-secret"}
  // is 23 characters.
  EXPECT_EQ(dump,
            "POST site.example/wp-json/x\n"
            "  header Authorization: ***\n"
            "  header Cookie: ***\n"
            "  header Content-Type: application/json\n"
            "  body: 23 bytes");
  // Each planted credential contains this word, so one search covers the query, both headers and
  // the body.
  EXPECT_EQ(dump.find("secret"), std::string::npos);
}

TEST(RequestDump, FieldsAreMaskedByNameAndFilesShownBySize) {
  HttpRequest request{.url = "https://site.example/up",
                      .method = HttpMethod::Post,
                      .formFields = {{"user", "ana"}, {"user_password", "f-secret"}},
                      .fileFields = {{.name = "image",
                                      .fileName = "imageForShare.jpg",
                                      .bytes = {1, 2, 3},
                                      .contentType = "image/jpeg"}}};
  // The name decides, not the value: user_password is masked because of the word inside it, while
  // user is printed as given.
  EXPECT_EQ(DescribeRequest(request),
            "POST site.example/up\n"
            "  field user: ana\n"
            "  field user_password: ***\n"
            "  file image: imageForShare.jpg (3 bytes, image/jpeg)");
}

}  // namespace
}  // namespace pelko
