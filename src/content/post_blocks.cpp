/*
 * Turns the cleaned HTML of a post into a flat list of blocks (paragraphs, headings, lists,
 * pictures), and such a list into rich text for a label. ReadPostBlocks first rewrites the label
 * tags as custom elements, checks size and nesting, and parses; BlockReader then walks the tree
 * once. Text goes through out_, which points at the InlineText being filled: the paragraph, a
 * caption, or a local one for a heading or list item. Blocks start only while out_ is the
 * paragraph and flow_ is set, so code that redirects out_ has to put it back.
 */
#include "content/post_blocks.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "content/top_level_links.h"
#include "platform/html/html_document.h"

namespace pelko {
namespace {

// Deeper than this the elements' own meaning is dropped and only their text is kept: the
// walk recurses, and no real post comes near it.
constexpr int kDeepestWalked = 200;
// Longer addresses would not fit the labels' link markup.
constexpr std::size_t kLongestAddress = 900;

// The parser does not know these names, so the elements reach the walk as GUMBO_TAG_UNKNOWN. They
// are lower case because UnknownName lowers what it compares with them.
constexpr std::string_view kLinkElement = "pelko-link";
constexpr std::string_view kSpanElement = "pelko-span";

// ASCII white space only: a no-break space counts as a shown character and is kept.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\n';
}

char LowerChar(char c) {
  // The bytes of UTF-8 letters are negative where char is signed, and tolower is undefined for
  // such values; hence the cast.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (LowerChar(text[i]) != prefix[i]) return false;
  }
  return true;
}

std::size_t FindNoCase(std::string_view text, std::string_view lowerNeedle) {
  // Adding on the left instead of subtracting on the right avoids an unsigned wrap when the needle
  // is longer than the text.
  for (std::size_t at = 0; at + lowerNeedle.size() <= text.size(); ++at) {
    if (StartsWithNoCase(text.substr(at), lowerNeedle)) return at;
  }
  return std::string_view::npos;
}

// For a value between double quotes. The parser decodes the entities again, so the walk reads back
// the very id that was written: a&b is stored as a&amp;b and read as a&b.
std::string EscapeAttribute(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '"') {
      out += "&quot;";
    } else if (c == '<') {
      out += "&lt;";
    } else {
      out += c;
    }
  }
  return out;
}

// The clean-up's own label tags (<link="...">, <color=...>, <size=...> and their ends) are not
// HTML: an HTML parser would take <link> for a void element of the head. They become custom
// elements the walk knows, the link's id kept in an attribute; everything else stays.
std::string WithLabelTagsAsElements(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 64);
  std::size_t copied = 0;
  for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    const std::string_view rest = text.substr(at + 1);
    std::string replacement;
    // Stays 0 unless a complete label tag is recognised; the text at this '<' is then left as it
    // is.
    std::size_t length = 0;
    for (std::string_view name : {"link", "color", "size"}) {
      const std::string_view element = name == "link" ? kLinkElement : kSpanElement;
      const std::string closing = "/" + std::string(name) + ">";
      if (StartsWithNoCase(rest, closing)) {
        replacement = "</" + std::string(element) + ">";
        length = 1 + closing.size();
        break;
      }
      // The '=' must follow the name directly, so a real HTML link element with a rel attribute is
      // not taken for a label tag.
      if (!StartsWithNoCase(rest, std::string(name) + "=")) continue;
      std::size_t valueStart = name.size() + 1;
      std::size_t valueEnd = 0;
      std::size_t tagEnd = 0;
      // A quoted value runs to the next quote and may contain '>'; an unquoted one ends at the
      // first angle bracket.
      if (valueStart < rest.size() && rest[valueStart] == '"') {
        ++valueStart;
        valueEnd = rest.find('"', valueStart);
        if (valueEnd == std::string_view::npos) break;
        tagEnd = valueEnd + 1;
      } else {
        valueEnd = rest.find_first_of("<>", valueStart);
        if (valueEnd == std::string_view::npos) break;
        tagEnd = valueEnd;
      }
      // Anything but '>' right after the value means this is no label tag, and it stays untouched.
      if (tagEnd >= rest.size() || rest[tagEnd] != '>') break;
      replacement = "<" + std::string(element);
      // Only the link's value is kept; the values of color and size are dropped here.
      if (name == "link") {
        replacement +=
            " data-id=\"" + EscapeAttribute(rest.substr(valueStart, valueEnd - valueStart)) + "\"";
      }
      replacement += ">";
      // `rest` starts after the '<', so the tag is tagEnd characters plus both brackets: for
      // <size=20> tagEnd is 7 and the length 9.
      length = tagEnd + 2;
      break;
    }
    if (length == 0) continue;
    out.append(text.substr(copied, at - copied));
    out += replacement;
    copied = at + length;
    // The loop searches from at + 1, so this makes it go on at the first character after the tag
    // and find a tag that follows directly.
    at = copied - 1;
  }
  out.append(text.substr(copied));
  return out;
}

// A missing attribute and an empty one both give an empty string.
std::string Attribute(const GumboElement& element, const char* name) {
  const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
  return attribute != nullptr && attribute->value != nullptr ? attribute->value : "";
}

int NumberAttribute(const GumboElement& element, const char* name) {
  const std::string value = Attribute(element, name);
  int number = 0;
  // Reads the leading digits only: 640px gives 640. No digits, a negative number or one too large
  // for an int gives 0, which stands for no usable number.
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  return error == std::errc() && number > 0 ? number : 0;
}

// The name of an element the parser does not know, lower case, from its source tag.
std::string UnknownName(const GumboElement& element) {
  // Worked on as a copy, because gumbo_tag_from_original_text narrows the piece in place from the
  // whole tag to its name.
  GumboStringPiece tag = element.original_tag;
  // Elements the parser put in by itself have no source tag.
  if (tag.data == nullptr || tag.length == 0) return {};
  gumbo_tag_from_original_text(&tag);
  std::string name(tag.data, tag.length);
  std::transform(name.begin(), name.end(), name.begin(), LowerChar);
  return name;
}

// An address as the labels' link markup can carry it: trimmed, its double quotes encoded.
std::string LinkAddressOf(std::string_view address) {
  while (!address.empty() && IsBlank(address.front())) address.remove_prefix(1);
  while (!address.empty() && IsBlank(address.back())) address.remove_suffix(1);
  std::string out;
  for (char c : address) {
    if (c == '"') {
      out += "%22";
    } else {
      out += c;
    }
  }
  // Measured after the encoding, which makes the address longer. One that is too long is dropped,
  // not cut, since a cut address would lead elsewhere; Link then shows plain text.
  return out.size() > kLongestAddress ? std::string() : out;
}

const GumboNode* Child(const GumboNode& node, unsigned i) {
  // The node must be an element or a template: `v` is a union, and text nodes have no children in
  // it. The caller keeps `i` below the length.
  return static_cast<const GumboNode*>(node.v.element.children.data[i]);
}

bool IsElement(const GumboNode& node) {
  return node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE;
}

// The first element of `tag` under `node`, searched breadth first and not too far.
const GumboNode* FindElement(const GumboNode& node, GumboTag tag) {
  // The queue also keeps the nodes already visited, and `i` marks the next one. At most 4096 nodes
  // are looked at, and `node` itself is not a match, so Figure can ask for a figure inside a
  // figure.
  std::vector<const GumboNode*> queue{&node};
  for (std::size_t i = 0; i < queue.size() && i < 4096; ++i) {
    const GumboNode& each = *queue[i];
    if (!IsElement(each)) continue;
    if (&each != &node && each.v.element.tag == tag) return &each;
    for (unsigned c = 0; c < each.v.element.children.length; ++c) queue.push_back(Child(each, c));
  }
  return nullptr;
}

PostBlock TextBlock(PostBlock::Kind kind, std::string text, int level = 0) {
  PostBlock block;
  block.kind = kind;
  block.level = level;
  block.text = std::move(text);
  return block;
}

// Rich text of one block as it is written: white space is held back until more text follows
// (so blocks never start or end in it), and the inline markup open around what comes next is
// written in front of it, so a block that starts inside a bold or a link shows it too.
struct InlineText {
  // A piece of inline markup around the current position. Its opening tag goes into the text only
  // with the first shown character, so an empty bold leaves nothing behind.
  struct Open {
    std::string open, close;
    bool written = false;
  };
  std::string text;
  bool hasContent = false;
  bool pendingSpace = false;
  int sourceBreaks = 0;  // line feeds of the text since the last shown character
  int forcedBreaks = 0;  // <br> since then
  // Outermost first: opening tags are written from the front, closing ones from the back.
  std::vector<Open> open;

  // Closes what is open; the text so far, empty when nothing shows.
  std::string Finish() {
    // The entries stay in `open` and are only marked as not written, so markup that spans a
    // paragraph's end is opened again in the next one: a bold around two paragraphs gives two bold
    // paragraphs.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
      if (it->written) text += it->close;
      it->written = false;
    }
    std::string done = hasContent ? std::move(text) : std::string();
    // A moved-from string has no certain content, and without content nothing was moved at all;
    // clearing covers both.
    text.clear();
    hasContent = pendingSpace = false;
    sourceBreaks = forcedBreaks = 0;
    return done;
  }
};

class BlockReader {
 public:
  explicit BlockReader(const PostBlockStyle& style) : style_(style) {}

  std::vector<PostBlock> Read(const GumboNode& root) {
    Children(root, 0);
    // A caption shortcode that was not closed in the post still gives its picture and text here.
    // Read moves the blocks out, so a reader serves for one document.
    EndCaption();
    EndParagraph();
    return std::move(blocks_);
  }

 private:
  // In the post's own flow, where blocks may start; not inside a heading, list item or caption.
  [[nodiscard]] bool InFlow() const { return flow_ && out_ == &paragraph_; }

  void Children(const GumboNode& node, int depth) {
    for (unsigned i = 0; i < node.v.element.children.length; ++i) Walk(*Child(node, i), depth + 1);
  }

  void Walk(const GumboNode& node, int depth) {
    switch (node.type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
      case GUMBO_NODE_CDATA:
        Text(node.v.text.text);
        return;
      case GUMBO_NODE_ELEMENT:
      case GUMBO_NODE_TEMPLATE:
        // From here on the recursion stops: FlatText keeps its own stack on the heap.
        if (depth > kDeepestWalked) return FlatText(node);
        return Element(node, depth);
      default:
        return;  // comments (the editor's block marks among them)
    }
  }

  // Each stack entry is a node with the index of its next child, which gives the texts in document
  // order without recursion.
  void FlatText(const GumboNode& root) {
    std::vector<std::pair<const GumboNode*, unsigned>> stack{{&root, 0}};
    while (!stack.empty()) {
      auto& [node, next] = stack.back();
      if (next == node->v.element.children.length) {
        stack.pop_back();
        continue;
      }
      // `next` must be advanced before the push below: push_back may move the entries and leave
      // both references dangling.
      const GumboNode* child = Child(*node, next++);
      if (IsElement(*child)) {
        stack.push_back({child, 0});
      } else if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE) {
        Text(child->v.text.text);
      }
    }
  }

  void Element(const GumboNode& node, int depth) {
    const GumboElement& element = node.v.element;
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML) return;  // svg, math
    switch (element.tag) {
      // Dropped with everything inside: scripts and styles are not text to read, and the fallback
      // text of players and frames is not shown either.
      case GUMBO_TAG_SCRIPT:
      case GUMBO_TAG_STYLE:
      case GUMBO_TAG_TEMPLATE:
      case GUMBO_TAG_NOSCRIPT:
      case GUMBO_TAG_HEAD:
      case GUMBO_TAG_TITLE:
      case GUMBO_TAG_META:
      case GUMBO_TAG_LINK:
      case GUMBO_TAG_BASE:
      case GUMBO_TAG_IFRAME:
      case GUMBO_TAG_OBJECT:
      case GUMBO_TAG_EMBED:
      case GUMBO_TAG_VIDEO:
      case GUMBO_TAG_AUDIO:
      case GUMBO_TAG_CANVAS:
      case GUMBO_TAG_MAP:
      case GUMBO_TAG_INPUT:
      case GUMBO_TAG_BUTTON:
      case GUMBO_TAG_SELECT:
      case GUMBO_TAG_TEXTAREA:
        return;
      case GUMBO_TAG_BR:
        // Breaks before the first shown character are not counted, so a block does not start with
        // empty lines.
        if (out_->hasContent) ++out_->forcedBreaks;
        return;
      case GUMBO_TAG_HR:
        // A rule has no children, so in the flow it only ends the paragraph.
        return Block(node, depth);
      case GUMBO_TAG_IMG:
        return Image(element);
      case GUMBO_TAG_FIGURE:
        return Figure(node, depth);
      case GUMBO_TAG_H1:
      case GUMBO_TAG_H2:
      case GUMBO_TAG_H3:
      case GUMBO_TAG_H4:
      case GUMBO_TAG_H5:
      case GUMBO_TAG_H6:
        // Relies on Gumbo numbering H1 to H6 in a row: H3 minus H1 plus 1 is 3.
        return Heading(node, depth, static_cast<int>(element.tag - GUMBO_TAG_H1) + 1);
      case GUMBO_TAG_UL:
      case GUMBO_TAG_OL:
        return List(node, depth);
      case GUMBO_TAG_A:
        return Link(node, depth, Attribute(element, "href"));
      case GUMBO_TAG_B:
      case GUMBO_TAG_STRONG:
        return Inline(node, depth, "<b>", "</b>");
      case GUMBO_TAG_I:
      case GUMBO_TAG_EM:
        return Inline(node, depth, "<i>", "</i>");
      case GUMBO_TAG_U:
      case GUMBO_TAG_INS:
        return Inline(node, depth, "<u>", "</u>");
      case GUMBO_TAG_P:
      case GUMBO_TAG_DIV:
      case GUMBO_TAG_SECTION:
      case GUMBO_TAG_ARTICLE:
      case GUMBO_TAG_ASIDE:
      case GUMBO_TAG_HEADER:
      case GUMBO_TAG_FOOTER:
      case GUMBO_TAG_MAIN:
      case GUMBO_TAG_NAV:
      case GUMBO_TAG_BLOCKQUOTE:
      case GUMBO_TAG_PRE:
      case GUMBO_TAG_ADDRESS:
      case GUMBO_TAG_FIGCAPTION:
      case GUMBO_TAG_DL:
      case GUMBO_TAG_DT:
      case GUMBO_TAG_DD:
      case GUMBO_TAG_LI:
      case GUMBO_TAG_TABLE:
      case GUMBO_TAG_TR:
      case GUMBO_TAG_CAPTION:
      case GUMBO_TAG_CENTER:
      case GUMBO_TAG_DETAILS:
      case GUMBO_TAG_SUMMARY:
        return Block(node, depth);
      case GUMBO_TAG_UNKNOWN:
        // The link's id is turned into an address by the style's callback; without a callback, or
        // when it answers with an empty string, the id itself serves as the address.
        if (const std::string name = UnknownName(element); name == kLinkElement) {
          const std::string id = Attribute(element, "data-id");
          std::string address = style_.linkAddress ? style_.linkAddress(id) : std::string();
          return Link(node, depth, address.empty() ? id : address);
        }
        // The span element ends up here as well: its text shows, without colour or size.
        return Children(node, depth);
      default:
        return Children(node, depth);  // unknown and plain inline tags: their text shows
    }
  }

  // Text, with the caption shortcode ([caption ...]<img ...> text[/caption]) read in the flow.
  void Text(std::string_view text) {
    // Each round handles the text up to one shortcode mark and goes on with the rest, so one text
    // node may hold several captions.
    while (!text.empty()) {
      if (InFlow()) {
        const std::size_t start = FindNoCase(text, "[caption");
        const std::size_t close = start == std::string_view::npos ? start : text.find(']', start);
        // An opening mark without its ']' in the same text node is shown as ordinary text.
        if (close == std::string_view::npos) return Write(text);
        Write(text.substr(0, start));
        StartCaption();
        // The shortcode's own attributes, up to the ']', are skipped.
        text.remove_prefix(close + 1);
      } else if (inCaption_ && out_ == &captionText_) {
        const std::size_t end = FindNoCase(text, "[/caption]");
        if (end == std::string_view::npos) return Write(text);
        Write(text.substr(0, end));
        EndCaption();
        text.remove_prefix(end + std::string_view("[/caption]").size());
      } else {
        return Write(text);
      }
    }
  }

  void Write(std::string_view text) {
    InlineText& out = *out_;
    for (char c : text) {
      // In the flow, line feeds are counted because two of them end a paragraph; elsewhere they
      // are white space like any other.
      if (c == '\n' && InFlow()) {
        ++out.sourceBreaks;
      } else if (IsBlank(c)) {
        out.pendingSpace = true;
      } else {
        BeginCharacter();
        // The parser has decoded the entities, so these two are encoded again; a bare '<' in the
        // post's text could otherwise be read as a label tag.
        if (c == '<') {
          out_->text += "&lt;";
        } else if (c == '&') {
          out_->text += "&amp;";
        } else {
          out_->text += c;
        }
      }
    }
  }

  // Before a shown character: the white space held back, or the paragraph's end, then the
  // markup that is open and not yet written.
  void BeginCharacter() {
    InlineText& out = *out_;
    // White space before the first character is dropped along with the counters reset below.
    if (!out.hasContent) {
      out.hasContent = true;
    } else if (out.sourceBreaks >= 2 && InFlow()) {
      EndParagraph();
      out.hasContent = true;
    } else if (const int breaks = std::max(out.sourceBreaks, out.forcedBreaks); breaks > 0) {
      out.text.append(static_cast<std::size_t>(breaks), '\n');
    } else if (out.pendingSpace) {
      out.text += ' ';
    }
    out.pendingSpace = false;
    out.sourceBreaks = out.forcedBreaks = 0;
    // Comes after the spacing, so the space in front of a bold word stays outside the bold.
    for (InlineText::Open& open : out.open) {
      if (!open.written) out.text += open.open;
      open.written = true;
    }
  }

  void Inline(const GumboNode& node, int depth, std::string open, std::string close) {
    // Remembered because a caption shortcode inside the children can change out_; the markup has
    // to be closed in the text it was opened in.
    InlineText* target = out_;
    // Everything above this size was pushed since, so the loop below leaves outer markup open.
    const std::size_t mark = target->open.size();
    target->open.push_back({std::move(open), std::move(close)});
    Children(node, depth);
    // The caption shortcode may have ended inside, and with it the text this was open in.
    while (target->open.size() > mark) {
      if (target->open.back().written) target->text += target->open.back().close;
      target->open.pop_back();
    }
  }

  void Link(const GumboNode& node, int depth, std::string_view address) {
    const std::string markup = LinkAddressOf(address);
    // Without a usable address the text is still shown, only not as a link.
    if (markup.empty()) return Children(node, depth);
    // The closing tags mirror the opening ones, so the colour and the underline end inside the
    // link.
    Inline(node, depth, "<link=\"" + markup + "\"><u><color=" + style_.linkColor + ">",
           "</color></u></link>");
  }

  void Block(const GumboNode& node, int depth) {
    if (InFlow()) {
      EndParagraph();
      Children(node, depth);
      EndParagraph();
    } else {
      // Outside the flow a block only separates words: two div elements holding a and b inside a
      // heading read "a b".
      out_->pendingSpace = true;
      Children(node, depth);
      out_->pendingSpace = true;
    }
  }

  // The children written into `into`, as one block's text.
  std::string InlineOf(const GumboNode& node, int depth) {
    InlineText into;
    InlineText* savedOut = out_;
    const bool savedFlow = flow_;
    // Points at a local until it is restored below; it must not keep that address after the
    // return. With flow_ off, blocks inside the children become spaces and no shortcode starts.
    out_ = &into;
    flow_ = false;
    Children(node, depth);
    out_ = savedOut;
    flow_ = savedFlow;
    return into.Finish();
  }

  void EndParagraph() {
    if (std::string text = paragraph_.Finish(); !text.empty()) {
      blocks_.push_back(TextBlock(PostBlock::Kind::Paragraph, std::move(text)));
    }
  }

  void Image(const GumboElement& element) {
    std::string src = Attribute(element, "src");
    if (src.empty()) return;
    PostBlock image;
    image.kind = PostBlock::Kind::Image;
    image.imageUrl = std::move(src);
    image.width = NumberAttribute(element, "width");
    image.height = NumberAttribute(element, "height");
    // A caption takes one picture, the first; later ones before its end are left out.
    if (inCaption_) {
      if (captionImage_.imageUrl.empty()) captionImage_ = std::move(image);
      return;
    }
    // A heading or a list item holds text only, so a picture in it is skipped.
    if (!InFlow()) return;
    // The text before the picture has to become its block first, or the order of the post would
    // change.
    EndParagraph();
    blocks_.push_back(std::move(image));
  }

  void Figure(const GumboNode& node, int depth) {
    const GumboNode* img = FindElement(node, GUMBO_TAG_IMG);
    if (!InFlow() || img == nullptr || FindElement(node, GUMBO_TAG_FIGURE) != nullptr) {
      return Block(node, depth);  // no picture, or a gallery of figures: each on its own
    }
    EndParagraph();
    // Of a figure with one picture only that picture and the figcaption are read; other text in it
    // is not shown.
    Image(img->v.element);
    if (const GumboNode* caption = FindElement(node, GUMBO_TAG_FIGCAPTION)) {
      std::string text = InlineOf(*caption, depth + 1);
      if (!blocks_.empty() && blocks_.back().kind == PostBlock::Kind::Image) {
        blocks_.back().caption = std::move(text);
      }
    }
  }

  void Heading(const GumboNode& node, int depth, int level) {
    // In a list item or a caption a heading is plain text of that block.
    if (!InFlow()) return Block(node, depth);
    EndParagraph();
    if (std::string text = InlineOf(node, depth); !text.empty()) {
      blocks_.push_back(TextBlock(PostBlock::Kind::Heading, std::move(text), level));
    }
  }

  void List(const GumboNode& node, int depth) {
    if (!InFlow()) return Block(node, depth);
    EndParagraph();
    std::vector<std::string> lines;
    ListItems(node, depth, 0, lines);
    if (lines.empty()) return;
    std::string text;
    for (const std::string& line : lines) {
      if (!text.empty()) text += '\n';
      text += line;
    }
    // The whole list, nested ones included, is a single block with one line per item.
    blocks_.push_back(TextBlock(PostBlock::Kind::List, std::move(text)));
  }

  // One line per item, its mark first ("• ", or its number in an ordered list); a list inside
  // an item follows it, set in by one wide space per level.
  void ListItems(const GumboNode& list, int depth, int level, std::vector<std::string>& lines) {
    const bool ordered = list.v.element.tag == GUMBO_TAG_OL;
    // Counts from 1 for each list, nested ones too; a start attribute is not read.
    int number = 1;
    for (unsigned i = 0; i < list.v.element.children.length; ++i) {
      const GumboNode& item = *Child(list, i);
      // Skips, among other things, the white space between the items.
      if (!IsElement(item) || item.v.element.tag != GUMBO_TAG_LI) continue;
      InlineText into;
      InlineText* savedOut = out_;
      const bool savedFlow = flow_;
      out_ = &into;
      flow_ = false;
      // Lists directly inside the item are set aside until its own line is written. An ordered
      // item "a" holding a bullet "b", then an item "c", gives "1. a", an indented "◦ b" and "2.
      // c".
      std::vector<const GumboNode*> nested;
      for (unsigned c = 0; c < item.v.element.children.length; ++c) {
        const GumboNode& child = *Child(item, c);
        const bool isList = IsElement(child) && (child.v.element.tag == GUMBO_TAG_UL ||
                                                 child.v.element.tag == GUMBO_TAG_OL);
        // Past the limit a nested list goes through Walk like other children, where depth + 2 is
        // over kDeepestWalked and FlatText takes it; that bounds this recursion as well.
        if (isList && depth < kDeepestWalked) {
          nested.push_back(&child);
        } else {
          Walk(child, depth + 2);
        }
      }
      out_ = savedOut;
      flow_ = savedFlow;
      std::string line;
      for (int l = 0; l < level; ++l) line += "\u2003";
      // The number moves on even for an item that ends up without a line.
      line += ordered ? std::to_string(number++) + ". " : std::string(level > 0 ? "◦ " : "• ");
      // An item with nothing but a nested list keeps its mark, so the inner lines have a parent
      // line above them.
      if (std::string text = into.Finish(); !text.empty() || !nested.empty()) {
        lines.push_back(line + text);
      }
      for (const GumboNode* inner : nested) ListItems(*inner, depth + 2, level + 1, lines);
    }
  }

  void StartCaption() {
    // Must come before out_ is redirected, so that the text in front of the shortcode becomes a
    // block ahead of the picture.
    EndParagraph();
    inCaption_ = true;
    captionImage_ = {};
    captionText_ = {};
    out_ = &captionText_;
  }

  void EndCaption() {
    // Read calls this whether or not a caption is open.
    if (!inCaption_) return;
    inCaption_ = false;
    out_ = &paragraph_;
    std::string caption = captionText_.Finish();
    // With a picture the text becomes its caption; without one it is kept as a paragraph, and an
    // empty shortcode gives no block.
    if (!captionImage_.imageUrl.empty()) {
      captionImage_.caption = std::move(caption);
      blocks_.push_back(std::move(captionImage_));
    } else if (!caption.empty()) {
      blocks_.push_back(TextBlock(PostBlock::Kind::Paragraph, std::move(caption)));
    }
  }

  // Held by reference: the style must outlive the reader.
  const PostBlockStyle& style_;
  std::vector<PostBlock> blocks_;
  InlineText paragraph_;
  // Points into this object at first, so a copied reader would write into the original's
  // paragraph.
  InlineText* out_ = &paragraph_;
  bool flow_ = true;
  bool inCaption_ = false;
  PostBlock captionImage_;
  InlineText captionText_;
};

}  // namespace

std::optional<std::vector<PostBlock>> ReadPostBlocks(std::string_view cleaned,
                                                     const PostBlockStyle& style) {
  // No value means the text could not be read, which differs from an empty list, where there is
  // nothing to show. The size is checked before anything is copied.
  if (cleaned.size() > kMaxBlocksTextBytes) return std::nullopt;
  const std::string html = WithLabelTagsAsElements(cleaned);
  // Checked on the rewritten text, since that is what the parser gets, and before parsing.
  if (EstimatedDeepestNesting(html) > kDeepestNestingParsed) return std::nullopt;
  const HtmlDocument document(html);
  if (!document.Parsed()) return std::nullopt;
  // Gumbo's source tags point into the text that was parsed, and UnknownName reads them, so the
  // document must live until Read returns.
  return BlockReader(style).Read(document.Root());
}

int HeadingPercent(int level) {
  switch (level) {
    case 1:
      return 150;
    case 2:
      return 135;
    case 3:
      return 120;
    // Levels 4 to 6 share this size, as would a level outside the range.
    default:
      return 110;
  }
}

std::string PostBlocksRichText(const std::vector<PostBlock>& blocks, bool largerHeadings) {
  std::string text;
  for (const PostBlock& block : blocks) {
    if (block.kind == PostBlock::Kind::Image) continue;
    // Tests the text and not the position, so a picture skipped at the start leaves no blank lines
    // there.
    if (!text.empty()) text += "\n\n";
    if (block.kind != PostBlock::Kind::Heading) {
      text += block.text;
    } else if (largerHeadings) {
      // The block's text is already escaped rich text and goes in unchanged. A level 2 heading
      // "News" becomes <size=135%><b>News</b></size>.
      text += "<size=" + std::to_string(HeadingPercent(block.level)) + "%><b>" + block.text +
              "</b></size>";
    } else {
      text += "<b>" + block.text + "</b>";
    }
  }
  return text;
}

}  // namespace pelko

namespace pelko {

std::string PostExcerptRichText(std::string_view cleaned, const PostBlockStyle& style) {
  std::string_view beginning = cleaned.substr(0, kExcerptBytes);
  // Not in the middle of a character.
  while (beginning.size() < cleaned.size() && !beginning.empty() &&
         (static_cast<unsigned char>(cleaned[beginning.size()]) & 0xC0) == 0x80) {
    // A byte of the form 10xxxxxx after the cut belongs to a character begun before it. With é,
    // the bytes C3 A9, cut in the middle, A9 follows the cut, so C3 is dropped too; the next byte
    // is then C3, which starts a character, and the loop stops.
    beginning.remove_suffix(1);
  }
  std::optional<std::vector<PostBlock>> blocks = ReadPostBlocks(beginning, style);
  // If the beginning cannot be read as blocks, the whole cleaned text is returned as it came, not
  // just its beginning.
  return blocks ? PostBlocksRichText(*blocks) : std::string(cleaned);
}

}  // namespace pelko
