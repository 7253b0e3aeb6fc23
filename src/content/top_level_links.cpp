/*
 * Finds the links that sit directly under the root of a post's HTML and reports where each lies in
 * the original text. A cheap scan for a link's start tag comes first; then the text becomes a
 * skeleton, its nesting is estimated, and the skeleton is parsed with Gumbo. LinkReader turns each
 * link node into offsets and text, going from the parsed text through the skeleton back to the
 * original. The address search builds on that and parses each link's own source once more to read
 * its href.
 */
#include "content/top_level_links.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_map>
#include <vector>

#include "platform/html/html_document.h"

namespace pelko {

namespace {

// A start tag named "a": '<', 'a' or 'A', then a byte that ends a tag name. Without one
// there is no link and the parse can be skipped.
bool MayHoldALink(std::string_view html) {
  for (size_t i = html.find('<'); i != std::string_view::npos && i + 2 < html.size();
       i = html.find('<', i + 1)) {
    const char name = html[i + 1];
    // The byte after the name keeps longer names out: "<abbr>" has 'b' here, "<a>" has '>'. A
    // match inside a comment still counts, which costs a parse but no wrong link.
    const char after = html[i + 2];
    if ((name == 'a' || name == 'A') &&
        (after == '>' || after == '/' || after == ' ' || after == '\t' || after == '\n' ||
         after == '\f' || after == '\r')) {
      return true;
    }
  }
  return false;
}

// A post nested tens of thousands deep (no real post is) would take the tree builder
// minutes, hence the estimate of the nesting below, from the tags that need an end tag.
bool EndTagOptionalOrVoid(std::string_view name) {
  // Lower case, as the caller passes names. The array size goes up with each added name.
  static constexpr std::array<std::string_view, 34> kNames = {
      "area",  "base", "basefont", "bgsound", "br",     "col",      "embed",  "frame",    "hr",
      "image", "img",  "input",    "isindex", "keygen", "link",     "meta",   "param",    "source",
      "track", "wbr",  "p",        "li",      "dt",     "dd",       "option", "optgroup", "tr",
      "td",    "th",   "tbody",    "thead",   "tfoot",  "colgroup", "caption"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

}  // namespace

// One pass over the '<' characters, with a count of open elements for each name instead of a real
// stack. "<div><b></div>" reaches 2 at the b; the end tag brings the depth back to 1, and the
// unclosed b goes on counting.
size_t EstimatedDeepestNesting(std::string_view html) {
  std::unordered_map<std::string, size_t> open;
  std::string name;
  size_t depth = 0;
  size_t deepest = 0;
  for (size_t i = html.find('<'); i != std::string_view::npos; i = html.find('<', i + 1)) {
    size_t at = i + 1;
    const bool end = at < html.size() && html[at] == '/';
    if (end) ++at;
    // Comments, the doctype and a bare "a < b" have no letter here and are passed over.
    if (at >= html.size() || !std::isalpha(static_cast<unsigned char>(html[at]))) continue;
    name.clear();
    // Only letters and digits are read, so "my-tag" counts as "my"; its end tag is cut the same
    // way and still pairs with it.
    for (; at < html.size() && std::isalnum(static_cast<unsigned char>(html[at])); ++at) {
      name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(html[at]))));
    }
    if (EndTagOptionalOrVoid(name)) continue;
    if (!end) {
      ++open[name];
      deepest = std::max(deepest, ++depth);
    } else if (auto it = open.find(name); it != open.end() && it->second > 0) {
      // An end tag counts only if its name is open, so `depth` stays the sum of all counts and
      // cannot wrap below zero.
      --it->second;
      --depth;
    }
  }
  return deepest;
}

namespace {

// Nodes the parser made up rather than read: they carry a copy of another element's start
// tag, so a source span read off them would be someone else's.
constexpr unsigned kNotFromSource =
    GUMBO_INSERTION_BY_PARSER | GUMBO_INSERTION_IMPLIED | GUMBO_INSERTION_CONVERTED_FROM_END_TAG |
    GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT | GUMBO_INSERTION_ADOPTION_AGENCY_CLONED;

// Holds a view and two references, so the text, the skeleton and the document must outlive it.
// They must also belong together: the document is the parse of this skeleton, and the skeleton is
// made from this text.
class LinkReader {
 public:
  LinkReader(std::string_view html, const HtmlSkeleton& skeleton, const HtmlDocument& document)
      : html_(html), skeleton_(skeleton), document_(document) {}

  bool Read(const GumboNode& node, TopLevelLink& link) const {
    const GumboElement& element = node.v.element;
    if ((node.parse_flags & kNotFromSource) != 0 || element.original_tag.length == 0) {
      return false;
    }
    const size_t start = document_.OffsetOf(element.original_tag.data);
    // Without an end tag the link ends where the parser closed it. With one, the end tag is
    // included: in "<a>x</a>" it starts at 4 and is 4 long, so the end is 8.
    size_t end = element.end_pos.offset;
    if (element.original_end_tag.length > 0) {
      end = document_.OffsetOf(element.original_end_tag.data) + element.original_end_tag.length;
    }
    if (start != element.start_pos.offset || end <= start || end > document_.Source().size()) {
      return false;
    }
    link.begin = skeleton_.OriginalOffset(start);
    link.end = skeleton_.OriginalOffset(end);
    link.innerText = InnerText(node);
    // `link` is already filled in when this check fails, so the caller may use it only on true.
    return link.begin < link.end && link.end <= html_.size();
  }

 private:
  // Walks the subtree with an explicit stack: posts may nest deeply.
  std::string InnerText(const GumboNode& root) const {
    std::string text;
    std::vector<std::pair<const GumboNode*, unsigned>> stack{{&root, 0}};
    while (!stack.empty()) {
      auto& [node, next] = stack.back();
      const GumboVector& children = node->v.element.children;
      if (next == children.length) {
        stack.pop_back();
        continue;
      }
      // The index moves on before any push: push_back may move the stack's storage, and `node` and
      // `next` refer into it.
      const auto* child = static_cast<const GumboNode*>(children.data[next++]);
      switch (child->type) {
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
          stack.push_back({child, 0});
          break;
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
          AppendSource(child->v.text.original_text, text);
          break;
        default:
          break;
      }
    }
    return text;
  }

  void AppendSource(const GumboStringPiece& piece, std::string& text) const {
    if (piece.data == nullptr || piece.length == 0) return;
    // Both ends are mapped separately, so the piece need not be equally long in the skeleton and
    // the original.
    const size_t start = skeleton_.OriginalOffset(document_.OffsetOf(piece.data));
    const size_t end = skeleton_.OriginalOffset(document_.OffsetOf(piece.data) + piece.length);
    if (start < end && end <= html_.size()) text.append(html_.substr(start, end - start));
  }

  std::string_view html_;
  const HtmlSkeleton& skeleton_;
  const HtmlDocument& document_;
};

}  // namespace

std::vector<TopLevelLink> FindTopLevelLinks(std::string_view html,
                                            HtmlSkeleton::Condense condense) {
  std::vector<TopLevelLink> links;
  if (!MayHoldALink(html)) return links;
  const HtmlSkeleton skeleton(html, condense);
  // Too deep a text gives the same empty list as a text without links; the caller cannot tell them
  // apart.
  if (EstimatedDeepestNesting(skeleton.Text()) > kDeepestNestingParsed) return links;
  const HtmlDocument document(skeleton.Text());
  if (!document.Parsed()) return links;
  const LinkReader reader(html, skeleton, document);
  const GumboVector& top = document.Root().v.element.children;
  for (unsigned i = 0; i < top.length; ++i) {
    const auto* node = static_cast<const GumboNode*>(top.data[i]);
    // An SVG link carries the same tag value, hence the namespace test.
    if (node->type != GUMBO_NODE_ELEMENT || node->v.element.tag != GUMBO_TAG_A ||
        node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML) {
      continue;
    }
    TopLevelLink link;
    if (reader.Read(*node, link)) links.push_back(std::move(link));
  }
  return links;
}

std::vector<TopLevelLinkAddress> FindTopLevelLinkAddresses(std::string_view html) {
  std::vector<TopLevelLinkAddress> addresses;
  for (TopLevelLink& link : FindTopLevelLinks(html)) {
    // The link's own source, parsed alone: its first element is the link.
    const HtmlDocument alone(html.substr(link.begin, link.end - link.begin));
    if (!alone.Parsed() || alone.Root().v.element.children.length == 0) continue;
    const auto* node = static_cast<const GumboNode*>(alone.Root().v.element.children.data[0]);
    if (node->type != GUMBO_NODE_ELEMENT) continue;
    const GumboAttribute* href = gumbo_get_attribute(&node->v.element.attributes, "href");
    if (href == nullptr || href->value == nullptr || *href->value == '\0') continue;
    // The value belongs to the parse tree of `alone`, which ends with this pass; the std::string
    // takes a copy.
    addresses.push_back({std::move(link.innerText), href->value});
  }
  return addresses;
}

}  // namespace pelko
