#pragma once
// A post's cleaned text (what the feed's clean-up leaves of the site's HTML, editor blocks and
// all) read as the blocks a reader sees: paragraphs, headings, lists and images with their
// captions. The text is parsed as HTML; block comments (<!-- wp:... -->), scripts and the
// like are dropped, unknown tags are hidden and their text kept. Texts come out as the
// labels' rich text: <b>, <i>, line breaks, and links as
// <link="address"><u><color=...>text</color></u></link>. Paragraphs are the text between
// block elements and blank lines; a single line break stays a line break.
//
// The clean-up writes its own label markup for the links at the top level of a post
// (<link="visible text"><color="blue">...</color></link>, the address dropped); those read as
// links too, and `linkAddress` may give back their address.
//
//   PostBlockStyle style{.linkColor = "#2159BF"};
//   for (const PostBlock& block : ReadPostBlocks(post.post_content,
//   style).value_or(std::vector<PostBlock>{})) ... label.SetText(PostBlocksRichText(blocks));   //
//   one label's worth: a feed card's excerpt

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelko {

struct PostBlock {
  enum class Kind { Paragraph, Heading, List, Image };
  Kind kind = Kind::Paragraph;
  int level = 0;         // Heading: 1 to 6
  std::string text;      // rich text: Paragraph, Heading, List (one item a line, with its mark)
  std::string imageUrl;  // Image
  std::string caption;   // Image: rich text, empty without one
  int width = 0;         // Image: the width and height its tag gives, 0 when it gives none
  int height = 0;
  friend bool operator==(const PostBlock&, const PostBlock&) = default;
};

struct PostBlockStyle {
  std::string linkColor = "#2159BF";  // as the labels' markup writes colours
  // The address of a link the clean-up turned into label markup, from its visible text;
  // none given (or an empty answer): the visible text itself.
  std::function<std::string(const std::string& visibleText)> linkAddress;
};

// Texts longer than this, or nested deeper than the HTML parser takes in good time, are not
// read as blocks: the answer is nothing and the caller shows the text as it is (a post of
// megabytes would hold the frame while it is parsed).
inline constexpr std::size_t kMaxBlocksTextBytes = 256 * 1024;

[[nodiscard]] std::optional<std::vector<PostBlock>> ReadPostBlocks(std::string_view cleaned,
                                                                   const PostBlockStyle& style);

// Blocks as one rich text, one blank line between them: headings bold (and, with
// `largerHeadings`, larger the higher their rank), lists as they are, images left out.
[[nodiscard]] std::string PostBlocksRichText(const std::vector<PostBlock>& blocks,
                                             bool largerHeadings = false);
// What a feed card shows of a post: its first blocks as one rich text (headings bold at the
// text's size), or the cleaned text itself when it cannot be read as blocks. Only the
// beginning of a long post is read: a card shows a few lines.
[[nodiscard]] std::string PostExcerptRichText(std::string_view cleaned,
                                              const PostBlockStyle& style = {});
inline constexpr std::size_t kExcerptBytes = 16 * 1024;

// How much larger than the text a heading of `level` shows, in percent.
[[nodiscard]] int HeadingPercent(int level);

}  // namespace pelko
