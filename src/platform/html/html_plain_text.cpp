/*
 * Flattens parsed HTML to text by walking the gumbo tree depth first and appending to one string,
 * which the block rule also reads to see whether a line is already finished.
 */
#include "platform/html/html_plain_text.h"

#include "platform/html/html_document.h"

namespace pelko {

namespace {

bool EndsBlock(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_BLOCKQUOTE:
      return true;
    default:
      return false;
  }
}

void AppendText(const GumboNode& node, std::string& text) {
  switch (node.type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
      text += node.v.text.text;
      return;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
      const GumboElement& element = node.v.element;
      // The parser keeps script and style source as child text, so the element is dropped before
      // its children are visited.
      if (element.tag == GUMBO_TAG_SCRIPT || element.tag == GUMBO_TAG_STYLE) return;
      if (element.tag == GUMBO_TAG_BR) {
        text += '\n';
        return;
      }
      for (unsigned i = 0; i < element.children.length; ++i) {
        AppendText(*static_cast<const GumboNode*>(element.children.data[i]), text);
      }
      // Nested blocks share one line break: for a paragraph holding "a" inside a div, the
      // paragraph adds the break and the div finds it there. Blocks before any text add none.
      if (EndsBlock(element.tag) && !text.empty() && text.back() != '\n') text += '\n';
      return;
    }
    default:
      return;  // comments, the document node
  }
}

}  // namespace

std::string HtmlPlainText(std::string_view html) {
  HtmlDocument document(html);
  // Without a tree the input comes back unchanged, markup included.
  if (!document.Parsed()) return std::string(html);
  std::string text;
  AppendText(document.Root(), text);
  return text;
}

}  // namespace pelko
