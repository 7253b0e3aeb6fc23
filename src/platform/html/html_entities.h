#pragma once
// HTML character references as the text they stand for: named ones (&amp; &nbsp; &hellip;
// &aacute; ..., the HTML 4 set) and numeric ones (&#8217; &#x2019;). A reference must end
// with ';'; one that names nothing, or a number that is no character, stays as written.
//
//   DecodeHtmlEntities("Tom &amp; Jerry&#8217;s")  // "Tom & Jerry’s"

#include <cstddef>
#include <string>
#include <string_view>

namespace pelko {

// The reference at the start of `text` ('&' first): its UTF-8 text and how many bytes it
// took; 0 bytes when there is none.
struct DecodedEntity {
  std::string text;
  std::size_t length = 0;
};
[[nodiscard]] DecodedEntity ReadHtmlEntity(std::string_view text);

[[nodiscard]] std::string DecodeHtmlEntities(std::string_view text);

}  // namespace pelko
