/*
 * Decodes character references in a single left-to-right pass. DecodeHtmlEntities copies the text
 * up to each '&' and asks ReadHtmlEntity for a reference there, which picks the numeric or the
 * named reader. A length of 0 is the shared signal for no reference, and the '&' then passes
 * through as plain text.
 */
#include "platform/html/html_entities.h"

#include <libxml/HTMLparser.h>

#include <cctype>
#include <charconv>

#include "platform/widgets/utf8.h"

namespace pelko {

namespace {

// Longer than any entity name of the table ("thetasym").
constexpr std::size_t kMaxNameLength = 10;

// Surrogates, D800 to DFFF, are refused because they have no valid UTF-8 form.
bool IsCharacter(unsigned long code) {
  return code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

DecodedEntity Numeric(std::string_view text) {
  // text is "&#...;" past the '&'.
  const bool hex = text.size() > 2 && (text[2] == 'x' || text[2] == 'X');
  const std::size_t digitsAt = hex ? 3 : 2;
  const std::size_t end = text.find(';', digitsAt);
  // One to eight digits are accepted, so even FFFFFFFF fits a 32-bit unsigned long. For "&#8217;"
  // digitsAt is 2 and end is 6, so the length returned is 7.
  if (end == std::string_view::npos || end == digitsAt || end > digitsAt + 8) return {};
  unsigned long code = 0;
  const char* first = text.data() + digitsAt;
  const char* last = text.data() + end;
  const auto [stop, error] = std::from_chars(first, last, code, hex ? 16 : 10);
  if (error != std::errc() || stop != last || !IsCharacter(code)) return {};
  return {CodePointsToUtf8(std::u32string(1, static_cast<char32_t>(code))), end + 1};
}

DecodedEntity Named(std::string_view text) {
  std::size_t end = 1;
  while (end < text.size() && end <= kMaxNameLength &&
         std::isalnum(static_cast<unsigned char>(text[end]))) {
    ++end;
  }
  if (end == 1 || end >= text.size() || text[end] != ';') return {};
  const std::string name(text.substr(1, end - 1));
  const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str()));
  if (!entity) return {};
  return {CodePointsToUtf8(std::u32string(1, static_cast<char32_t>(entity->value))), end + 1};
}

}  // namespace

DecodedEntity ReadHtmlEntity(std::string_view text) {
  if (text.size() < 3 || text[0] != '&') return {};
  return text[1] == '#' ? Numeric(text) : Named(text);
}

std::string DecodeHtmlEntities(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t amp = text.find('&', at);
    decoded.append(text.substr(at, amp == std::string_view::npos ? amp : amp - at));
    if (amp == std::string_view::npos) break;
    DecodedEntity entity = ReadHtmlEntity(text.substr(amp));
    if (entity.length == 0) {
      // Only the '&' is consumed, so the characters after it are still scanned. Decoded text is
      // not: "&amp;lt;" becomes "&lt;" and stays so.
      decoded += '&';
      at = amp + 1;
    } else {
      decoded += entity.text;
      at = amp + entity.length;
    }
  }
  return decoded;
}

}  // namespace pelko
