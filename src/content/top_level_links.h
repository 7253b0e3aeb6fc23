#pragma once
// The links (<a> elements) that are direct children of a post's HTML read as the content
// of a <body>, in document order: where each one's source text lies in the post (its outer
// HTML, start tag to end tag as written) and its inner text (the source text of the text
// nodes inside it, comments left out, entities left as written). Links nested in other
// elements are not reported; neither are copies the HTML parser makes of a link that was
// left open (they have no source text of their own). A text nested more than some ten
// thousand elements deep, which no real post is, is not parsed and reports no links: the
// parser's time grows with the square of the depth.
//
//   for (const TopLevelLink& link : FindTopLevelLinks(post)) {
//     std::string_view outer = std::string_view(post).substr(link.begin, link.end - link.begin);
//     ... link.innerText ...
//   }

#include <string>
#include <string_view>
#include <vector>

#include "content/html_skeleton.h"

namespace pelko {

struct TopLevelLink {
  size_t begin = 0;  // offsets into the text that was searched
  size_t end = 0;
  std::string innerText;
};

// The HTML tree builder spends time in proportion to the depth of the open elements on
// every tag: texts estimated deeper than this are not parsed.
inline constexpr size_t kDeepestNestingParsed = 10000;
// The deepest nesting of elements that need an end tag, counted from the tags alone; an
// element whose end tag is missing keeps counting, so sloppy markup errs high.
[[nodiscard]] size_t EstimatedDeepestNesting(std::string_view html);

// A link's visible text (as FindTopLevelLinks gives it) and its address (href, entities read).
struct TopLevelLinkAddress {
  std::string innerText;
  std::string href;
};
// The addresses of the top-level links, which the feed's clean-up drops from the text.
[[nodiscard]] std::vector<TopLevelLinkAddress> FindTopLevelLinkAddresses(std::string_view html);

// `condense` No parses the text as it is; it exists to check the skeleton against.
[[nodiscard]] std::vector<TopLevelLink> FindTopLevelLinks(
    std::string_view html, HtmlSkeleton::Condense condense = HtmlSkeleton::Condense::Yes);

}  // namespace pelko
