/*
 * Counts, cuts, converts and repairs UTF-8 text. SequenceLength sets the step for counting,
 * offsets and splitting: it moves by a whole sequence or, over broken bytes, by one, so these
 * walks always advance and stay inside the text. Whole-text decoding goes through Utf8Split and
 * then Utf8Decode, piece by piece. Utf8Repaired uses the stricter WellFormedLength instead, which
 * also checks which values a sequence may encode.
 */
#include "platform/widgets/utf8.h"

namespace pelko {

namespace {
// Continuation bytes have the top bits 10, so they run from 0x80 to 0xBF.
bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Takes the length from the lead byte, then falls back to 1 if the text ends early or a
// continuation byte is missing. Only bit patterns are checked here. `at` must be less than
// text.size().
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 1;
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= text.size() || !IsContinuation(static_cast<unsigned char>(text[at + i]))) {
      return 1;
    }
  }
  return length;
}
}  // namespace

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += SequenceLength(text, at)) ++count;
  return count;
}

// With "aéb" and index 2 the walk passes 1 byte and then 2, giving offset 3.
std::size_t Utf8Offset(std::string_view text, std::size_t index) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < index && at < text.size(); ++i) at += SequenceLength(text, at);
  return at;
}

std::vector<std::string> Utf8Split(std::string_view text) {
  std::vector<std::string> points;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    points.emplace_back(text.substr(at, length));
    at += length;
  }
  return points;
}

// Expects one piece as cut by Utf8Split: the size of the piece, not its lead byte, decides how
// many bits are read.
char32_t Utf8Decode(std::string_view sequence) {
  if (sequence.empty()) return 0xFFFD;
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return lead < 0x80 ? lead : 0xFFFD;
  const std::size_t length = sequence.size();
  // The shift keeps the payload bits of the lead byte: 5 for two bytes, 4 for three, 3 for four.
  // E2 82 AC gives 0x2, then 0x82, then 0x20AC.
  char32_t value = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    value = (value << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  }
  return value;
}

}  // namespace pelko

namespace pelko {

std::u32string Utf8ToCodePoints(std::string_view text) {
  std::u32string points;
  for (const std::string& each : Utf8Split(text)) points.push_back(Utf8Decode(each));
  return points;
}

std::string CodePointsToUtf8(std::u32string_view points) {
  std::string out;
  for (char32_t c : points) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // U+20AC takes this branch: 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C make E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

namespace {

// How many bytes of a well-formed sequence start at `at`; 0 when the bytes there are broken,
// with `broken` set to the length of the maximal broken part (at least 1).
std::size_t WellFormedLength(std::string_view text, std::size_t at, std::size_t& broken) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte (Unicode table 3-7)
  unsigned char high = 0xBF;
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The narrowed second byte shuts out overlong forms after E0 and F0, surrogates after ED, and
    // values past U+10FFFF after F4.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    broken = 1;
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const bool inRange = at + i < text.size() &&
                         (i == 1 ? byte(i) >= low && byte(i) <= high : IsContinuation(byte(i)));
    if (!inRange) {
      // The byte that failed is not part of the broken run, so it is read again as a possible
      // start: E2 82 41 gives one broken part of 2 bytes, then "A".
      broken = i;
      return 0;
    }
  }
  return length;
}

}  // namespace

std::string Utf8Repaired(std::string_view text) {
  std::string out;
  std::size_t copied = 0;  // text before this is in `out` already
  for (std::size_t at = 0; at < text.size();) {
    std::size_t broken = 0;
    const std::size_t length = WellFormedLength(text, at, broken);
    if (length > 0) {
      at += length;
      continue;
    }
    // A replacement takes 3 bytes and may stand for a single one, so the spare 16 bytes cover
    // eight such repairs before the string has to grow.
    if (out.empty()) out.reserve(text.size() + 16);
    out.append(text.substr(copied, at - copied));
    out.append("\xEF\xBF\xBD");
    at += broken;
    copied = at;
  }
  // Each repair moves `copied` past at least one byte, so zero means nothing was broken.
  if (copied == 0) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

}  // namespace pelko
