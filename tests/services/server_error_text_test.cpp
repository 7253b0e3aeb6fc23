/*
 * Checks how ServerErrorText turns a status and a response body into text fit for a reader: the
 * body's own message when the body has the expected JSON shape, a fixed Spanish text otherwise,
 * and a shortened message when it is too long. One test walks a table of bodies, the other
 * measures a long message.
 */
#include "services/server_error_text.h"

#include <gtest/gtest.h>

#include <string>

namespace pelko {
namespace {

TEST(ServerErrorText, ShowsTheSitesShortMessageOrAFixedTextNeverTheBody) {
  struct Case {
    long status;
    std::string body;
    std::string text;
  };
  const std::string fixed500 = "El sitio respondió con un error (500). Inténtalo más tarde.";
  // Status 429 wins over the body: its row has a usable message, yet the fixed text is expected. A
  // message of only tags and spaces counts as none.
  const Case cases[] = {
      {500, R"({"code":"existing_user_login","message":"Lo sentimos, ese nombre ya existe."})",
       "Lo sentimos, ese nombre ya existe."},
      {403,
       R"({"code":"[jwt_auth] incorrect_password","message":"<strong>Error:</strong> La )"
       R"(contraseña no es correcta.\n","data":{"status":403}})",
       "Error: La contraseña no es correcta."},
      {500, "<html><script>alert('x')</script></html>", fixed500},
      {500, R"({"message":"no code, so not a WordPress error"})", fixed500},
      {500, R"({"code":"x","message":"  <b></b> "})", fixed500},
      {500, "[1,2]", fixed500},
      {500, "", fixed500},
      {429, R"({"code":"too_many_requests","message":"Slow down"})",
       "Demasiados intentos, prueba en unos minutos."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(ServerErrorText(c.status, c.body), c.text);
  }
}

TEST(ServerErrorText, LongMessageIsCutAtAWordWithinTheLimit) {
  std::string words;
  while (words.size() < 1000) words += "señal ";
  const std::string text = ServerErrorText(500, R"({"code":"x","message":")" + words + "\"}");
  ASSERT_TRUE(text.ends_with("…"));
  const std::string kept = text.substr(0, text.size() - std::string("…").size());
  EXPECT_TRUE(kept.ends_with("señal")) << kept;
  std::size_t points = 0;
  // UTF-8 continuation bytes look like 10xxxxxx, so counting the others counts code points:
  // "señal" is 6 bytes but 5 points.
  for (unsigned char c : kept) points += (c & 0xC0) != 0x80;
  EXPECT_LE(points, kMaxServerMessageChars);
  EXPECT_GT(points, kMaxServerMessageChars / 2);
}

}  // namespace
}  // namespace pelko
