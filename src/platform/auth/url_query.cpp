/*
 * Turns query text into a map and pairs into query text. Parsing cuts the text at its separators
 * first and decodes each piece afterwards, so an encoded "%26" or "%3D" stays part of its value.
 */
#include "platform/auth/url_query.h"

#include "platform/engine/ascii_text.h"
#include "platform/net/form_encoding.h"

namespace pelko {

std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
               HexDigitValue(text[i + 2]) >= 0) {
      // Decoded output is never scanned again: "%252B" gives "%2B", not a plus sign.
      out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::map<std::string, std::string> ParseQuery(std::string_view query) {
  std::map<std::string, std::string> values;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    // Without another '&' the rest becomes empty, which ends the loop.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    // With no '=', substr takes the whole pair as the name, and the value is empty.
    std::string name = PercentDecode(pair.substr(0, eq));
    std::string value =
        eq == std::string_view::npos ? std::string() : PercentDecode(pair.substr(eq + 1));
    values.emplace(std::move(name), std::move(value));
  }
  return values;
}

std::string BuildQuery(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string query;
  for (const auto& [name, value] : pairs) {
    if (!query.empty()) query += '&';
    query += FormEncode(name) + "=" + FormEncode(value);
  }
  return query;
}

}  // namespace pelko
