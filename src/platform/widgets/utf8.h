#pragma once
// Counting and cutting UTF-8 text by code points, for carets and character limits. Bytes
// that do not start a code point are counted as one character each, so broken text never
// makes an index run past the end.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelko {

[[nodiscard]] std::size_t Utf8Length(std::string_view text);
// Byte offset of the code point at `index` (the text's size when index is past the end).
[[nodiscard]] std::size_t Utf8Offset(std::string_view text, std::size_t index);
// The text split into code points, each as its UTF-8 bytes.
[[nodiscard]] std::vector<std::string> Utf8Split(std::string_view text);
// The code point of one UTF-8 sequence (0xFFFD for broken bytes).
[[nodiscard]] char32_t Utf8Decode(std::string_view sequence);

}  // namespace pelko

namespace pelko {

// `text` with every ill-formed UTF-8 sequence (stray continuation bytes, truncated, overlong
// or surrogate encodings, values past U+10FFFF) replaced by U+FFFD, one per maximal broken
// part as the Unicode standard recommends; well-formed text comes back unchanged.
[[nodiscard]] std::string Utf8Repaired(std::string_view text);

// Whole-text conversions between UTF-8 and code points (broken bytes become U+FFFD).
[[nodiscard]] std::u32string Utf8ToCodePoints(std::string_view text);
[[nodiscard]] std::string CodePointsToUtf8(std::u32string_view points);

}  // namespace pelko
