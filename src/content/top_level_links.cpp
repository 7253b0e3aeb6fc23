#include "content/top_level_links.h"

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
    const char after = html[i + 2];
    if ((name == 'a' || name == 'A') &&
        (after == '>' || after == '/' || after == ' ' || after == '\t' || after == '\n' ||
         after == '\f' || after == '\r')) {
      return true;
    }
  }
  return false;
}

// Nodes the parser made up rather than read: they carry a copy of another element's start
// tag, so a source span read off them would be someone else's.
constexpr unsigned kNotFromSource =
    GUMBO_INSERTION_BY_PARSER | GUMBO_INSERTION_IMPLIED | GUMBO_INSERTION_CONVERTED_FROM_END_TAG |
    GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT | GUMBO_INSERTION_ADOPTION_AGENCY_CLONED;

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
  const HtmlDocument document(skeleton.Text());
  const LinkReader reader(html, skeleton, document);
  const GumboVector& top = document.Root().v.element.children;
  for (unsigned i = 0; i < top.length; ++i) {
    const auto* node = static_cast<const GumboNode*>(top.data[i]);
    if (node->type != GUMBO_NODE_ELEMENT || node->v.element.tag != GUMBO_TAG_A ||
        node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML) {
      continue;
    }
    TopLevelLink link;
    if (reader.Read(*node, link)) links.push_back(std::move(link));
  }
  return links;
}

}  // namespace pelko
