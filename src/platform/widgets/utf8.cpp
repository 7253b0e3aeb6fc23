#include "platform/widgets/utf8.h"

namespace pelko {

namespace {
bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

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

char32_t Utf8Decode(std::string_view sequence) {
  if (sequence.empty()) return 0xFFFD;
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return lead < 0x80 ? lead : 0xFFFD;
  const std::size_t length = sequence.size();
  char32_t value = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    value = (value << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  }
  return value;
}

}  // namespace pelko
