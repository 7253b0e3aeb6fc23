#include "content/html_skeleton.h"

#include <algorithm>
#include <array>

namespace pelko {

namespace {

// Bytes that are plain text wherever the tokenizer reads them as text: none of them can
// open a tag, end a comment ('-', '!'), a CDATA section (']') or a quoted value, start a
// character reference or be dropped or rewritten by the tokenizer (NUL, CR).
constexpr std::array<bool, 256> RunBytes() {
  std::array<bool, 256> bytes{};
  for (int c = 'a'; c <= 'z'; ++c) bytes[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) bytes[c] = true;
  for (int c = '0'; c <= '9'; ++c) bytes[c] = true;
  for (int c = 0x80; c <= 0xFF; ++c) bytes[c] = true;
  for (unsigned char c : std::string_view(" \t\n.,;:()?%+*#@_")) bytes[c] = true;
  return bytes;
}
constexpr std::array<bool, 256> kRunByte = RunBytes();

bool IsHtmlBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

}  // namespace

HtmlSkeleton::HtmlSkeleton(std::string_view html, Condense condense) {
  if (condense == Condense::No) {
    text_.assign(html);
    return;
  }
  CondenseRuns(html);
}

void HtmlSkeleton::CondenseRuns(std::string_view html) {
  text_.reserve(html.size() / 2 + 64);
  bool readingText = true;  // since the last '>' (or the start) no '<', '"' or '\''
  size_t copied = 0;
  size_t i = 0;
  while (i < html.size()) {
    const auto c = static_cast<unsigned char>(html[i]);
    if (!kRunByte[c]) {
      if (c == '>') {
        readingText = true;
      } else if (c == '<' || c == '"' || c == '\'') {
        readingText = false;
      }
      ++i;
      continue;
    }
    size_t end = i;
    while (end < html.size() && kRunByte[static_cast<unsigned char>(html[end])]) ++end;
    // What must stay: a character reference's name (it follows '&'), and a line feed that
    // opens the run (<pre> and <textarea> drop the first one).
    size_t keep = 0;
    if (i > 0 && html[i - 1] == '&') {
      keep = kKeep;
    } else if (html[i] == '\n') {
      keep = 1;
    }
    if (readingText && end - i > keep + 1) {
      const std::string_view middle = html.substr(i + keep, end - i - keep);
      const bool middleHasText =
          std::any_of(middle.begin(), middle.end(), [](char m) { return !IsHtmlBlank(m); });
      text_.append(html.substr(copied, i + keep - copied));
      cuts_.push_back({text_.size(), i + keep});
      text_.push_back(middleHasText ? 'x' : ' ');
      cuts_.push_back({text_.size(), end});
      copied = end;
    }
    i = end;
  }
  text_.append(html.substr(copied));
}

size_t HtmlSkeleton::OriginalOffset(size_t skeletonOffset) const {
  auto after =
      std::upper_bound(cuts_.begin(), cuts_.end(), skeletonOffset,
                       [](size_t offset, const Cut& cut) { return offset < cut.skeletonOffset; });
  if (after == cuts_.begin()) return skeletonOffset;
  const Cut& cut = *(after - 1);
  return cut.originalOffset + (skeletonOffset - cut.skeletonOffset);
}

}  // namespace pelko
