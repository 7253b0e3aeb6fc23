/*
 * Turns an error status and the body that came with it into a short sentence fit for the reader. A
 * 429 gets its fixed text before the body is looked at. For another status the body is parsed as
 * JSON, and the string `message` of an object that also has a string `code` is stripped of tags
 * and cut to length. Parsing reports through an error code instead of throwing, so a page of HTML
 * gives an empty message, which ServerErrorText replaces by a fixed text with the status in it.
 */
#include "services/server_error_text.h"

#include <fmt/format.h>

#include <boost/json.hpp>

namespace pelko {

namespace {

// The text without its tags, every run of white space one blank, trimmed.
std::string PlainText(std::string_view text) {
  std::string plain;
  bool inTag = false;
  bool blank = false;
  for (char c : text) {
    if (inTag) {
      inTag = c != '>';
      continue;
    }
    if (c == '<') {
      inTag = true;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // Noted here and written before the next kept character, so white space at either end leaves
      // nothing.
      blank = !plain.empty();
      continue;
    }
    if (blank) plain += ' ';
    blank = false;
    plain += c;
  }
  return plain;
}

// Cut to `limit` code points, at the last blank before it when there is one, with "…".
std::string Shortened(std::string text, std::size_t limit) {
  std::size_t points = 0;
  std::size_t at = 0;
  for (; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if ((byte & 0xC0) == 0x80) continue;  // inside a code point
    if (points == limit) break;
    ++points;
  }
  if (at >= text.size()) return text;
  // With 200 ASCII characters kept, `at` is 200: a blank at 195 moves the cut there, while one at
  // 90 lies in the first half and would lose too much text, so the cut stays at 200.
  const std::size_t blank = text.rfind(' ', at);
  text.resize(blank != std::string::npos && blank > at / 2 ? blank : at);
  return text + "…";
}

}  // namespace

std::string WordpressErrorMessage(std::string_view body) {
  boost::system::error_code failed;
  const boost::json::value parsed = boost::json::parse(body, failed);
  if (failed || !parsed.is_object()) return {};
  const boost::json::object& error = parsed.get_object();
  const boost::json::value* code = error.if_contains("code");
  const boost::json::value* message = error.if_contains("message");
  if (!code || !code->is_string() || !message || !message->is_string()) return {};
  std::string plain = PlainText(message->get_string());
  return plain.empty() ? plain : Shortened(std::move(plain), kMaxServerMessageChars);
}

std::string WordpressErrorCode(std::string_view body) {
  boost::system::error_code failed;
  const boost::json::value parsed = boost::json::parse(body, failed);
  if (failed || !parsed.is_object()) return {};
  const boost::json::value* code = parsed.get_object().if_contains("code");
  return code && code->is_string() ? std::string(code->get_string()) : std::string();
}

std::string ServerErrorText(long status, std::string_view body) {
  if (status == 429) return std::string(kTooManyAttemptsText);
  if (std::string message = WordpressErrorMessage(body); !message.empty()) return message;
  return fmt::format("El sitio respondió con un error ({}). Inténtalo más tarde.", status);
}

}  // namespace pelko
