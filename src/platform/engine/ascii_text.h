#pragma once
// ASCII letter case and hex digits, for the parts of text that are ASCII by definition:
// address schemes and hosts, header and setting names, markup tags, file extensions,
// %XX escapes and #RRGGBB colours. Bytes outside ASCII (the rest of UTF-8) pass through
// untouched, whatever the process's locale.
//
//   if (AsciiLower(file.extension().string()) == ".png") ...
//   int high = HexDigitValue('F');   // 15; -1 for a character that is no hex digit

#include <string>
#include <string_view>

namespace pelko {

[[nodiscard]] constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] inline std::string AsciiLower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = AsciiLower(c);
  return lowered;
}

[[nodiscard]] constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace pelko
