/*
 * Checks how a post's HTML becomes a list of typed blocks and then label text. Site snippets go
 * through PostContentTagFixer, and ReadPostBlocks turns the cleaned result into paragraphs,
 * headings, lists and pictures, with inline formatting kept as label markup. The style passed
 * alongside sets the link colour and can supply addresses the clean-up dropped. PostBlocksRichText
 * joins blocks into one string. Input beyond the reader's limits gives no value, which differs
 * from an empty list.
 */
#include "content/post_blocks.h"

#include <gtest/gtest.h>

#include <map>

#include "content/post_content_tag_fixer.h"
#include "platform/screen/rich_text.h"

namespace pelko {

// How gtest shows a block that differs.
void PrintTo(const PostBlock& block, std::ostream* os) {
  *os << "{kind " << static_cast<int>(block.kind) << ", level " << block.level << ", text \""
      << block.text << "\", image \"" << block.imageUrl << "\" " << block.width << "x"
      << block.height << ", caption \"" << block.caption << "\"}";
}

namespace {

using Kind = PostBlock::Kind;

PostBlock Text(Kind kind, std::string text, int level = 0) {
  PostBlock block;
  block.kind = kind;
  block.level = level;
  block.text = std::move(text);
  return block;
}
PostBlock Paragraph(std::string text) {
  return Text(Kind::Paragraph, std::move(text));
}
PostBlock Heading(int level, std::string text) {
  return Text(Kind::Heading, std::move(text), level);
}
PostBlock List(std::string text) {
  return Text(Kind::List, std::move(text));
}
// Width and height of 0 stand for an image that states no size, as in the c.png row.
PostBlock Picture(std::string url, std::string caption, int width = 0, int height = 0) {
  PostBlock block;
  block.kind = Kind::Image;
  block.imageUrl = std::move(url);
  block.caption = std::move(caption);
  block.width = width;
  block.height = height;
  return block;
}

// #2159BF is the link colour the reader uses with a default style, as in the table test. The
// address is written with its entities already read.
std::string Link(const std::string& address, const std::string& text) {
  return "<link=\"" + address + "\"><u><color=#2159BF>" + text + "</color></u></link>";
}

struct Case {
  const char* name;
  const char* html;  // as the site stores it; the feed's clean-up runs first
  // Empty means the text was read and had nothing to show, not that it was refused.
  std::vector<PostBlock> blocks;
};

// The site's HTML goes through the feed's clean-up first, as in the app: the blocks are read
// from what the clean-up leaves.
TEST(PostBlocks, EditorBlocksReadAsWhatAReaderSees) {
  // Several rows fix details that are easy to lose. A non-breaking space survives as U+00A0. A
  // nested list stays in its parent's block, each inner item on its own line behind an em space,
  // and an ordered list is numbered from 1 instead of bulleted. Text beside a picture is trimmed.
  // Escaped less-than and ampersand signs stay escaped, since a label would read them as markup.
  // In the gallery the image's own source is used, not the larger file its link points to.
  const std::vector<Case> cases = {
      {"paragraph blocks, one block each",
       "<!-- wp:paragraph -->\n<p>Uno.</p>\n<!-- /wp:paragraph -->\n\n<!-- wp:paragraph "
       "-->\n<p>Dos.</p>\n<!-- /wp:paragraph -->",
       {Paragraph("Uno."), Paragraph("Dos.")}},
      {"classic text: blank lines part paragraphs, a line feed breaks the line",
       "  Uno\nsigue.\n\n\n   Dos&nbsp;tres<br />cuatro",
       {Paragraph("Uno\nsigue."), Paragraph("Dos\u00a0tres\ncuatro")}},
      {"heading block with its comments and class",
       "<!-- wp:heading {\"level\":3} -->\n<h3 class=\"wp-block-heading\">Qué <em>hay</em></h3>\n"
       "<!-- /wp:heading -->\n<p>Texto</p>",
       {Heading(3, "Qué <i>hay</i>"), Paragraph("Texto")}},
      {"image block: the picture, its size and its caption",
       "<!-- wp:image {\"id\":5,\"sizeSlug\":\"large\"} -->\n<figure class=\"wp-block-image "
       "size-large\"><img src=\"https://s.example/a.png\" alt=\"\" class=\"wp-image-5\" "
       "width=\"800\" height=\"600\"/><figcaption class=\"wp-element-caption\">Pie "
       "<strong>fuerte</strong></figcaption></figure>\n<!-- /wp:image -->",
       {Picture("https://s.example/a.png", "Pie <b>fuerte</b>", 800, 600)}},
      {"caption shortcode around a picture, text on both sides",
       "Antes\n\n[caption id=\"attachment_7\" align=\"aligncenter\" width=\"300\"]<img "
       "src=\"https://s.example/b-300.jpg\" width=\"300\" height=\"200\" /> Un "
       "pie[/caption]\n\nDespués",
       {Paragraph("Antes"), Picture("https://s.example/b-300.jpg", "Un pie", 300, 200),
        Paragraph("Después")}},
      {"a picture in the middle of a paragraph splits it",
       "<p>Uno <img src=\"https://s.example/c.png\"> dos</p>",
       {Paragraph("Uno"), Picture("https://s.example/c.png", ""), Paragraph("dos")}},
      {"lists, ordered and nested",
       "<!-- wp:list -->\n<ul><li>Uno</li><li>Dos <em>bien</em><ol><li>a</li><li>b</li></ol>"
       "</li></ul>\n<!-- /wp:list -->",
       {List("• Uno\n• Dos <i>bien</i>\n\u20031. a\n\u20032. b")}},
      {"a link inside a paragraph keeps its address, entities read",
       "<p>Mirá <a href=\"https://otro.example/x?a=1&amp;b=2\">esto</a>.</p>",
       {Paragraph("Mirá " + Link("https://otro.example/x?a=1&b=2", "esto") + ".")}},
      {"unknown tags hidden, their text kept; scripts and comments gone",
       "<!-- wp:group --><div class=\"wp-block-group\"><span class=\"x\">Hola</span> "
       "<mark>mundo</mark><script>alert(1)</script><!-- nota --></div><!-- /wp:group -->",
       {Paragraph("Hola mundo")}},
      {"characters that are markup to the labels stay characters",
       "<p>3 &lt; 4 &amp; 5 <size=90>x</p>",
       {Paragraph("3 &lt; 4 &amp; 5 x")}},
      {"bold across a blank line is bold in both paragraphs",
       "<b>uno\n\ndos</b> tres",
       {Paragraph("<b>uno</b>"), Paragraph("<b>dos</b> tres")}},
      {"a gallery of figures: each picture with its own caption",
       "<figure class=\"wp-block-gallery\"><figure><a href=\"https://s.example/1-big.png\"><img "
       "src=\"https://s.example/1.png\"></a><figcaption>Uno</figcaption></figure><figure><img "
       "src=\"https://s.example/2.png\">"
       "</figure></figure>",
       {Picture("https://s.example/1.png", "Uno"), Picture("https://s.example/2.png", "")}},
      {"nothing but marks and blanks", "<!-- wp:spacer -->\n\n  <div></div>\n", {}},
  };
  for (const Case& c : cases) {
    const std::string cleaned = PostContentTagFixer(c.html);
    // Comparing the optional with a vector holds only if there is a value, so a refusal fails even
    // the row that expects no blocks. EXPECT lets the remaining rows run.
    EXPECT_EQ(ReadPostBlocks(cleaned, {}), c.blocks) << c.name << "\ncleaned: " << cleaned;
  }
}

// The clean-up turns a link at the top level of a post into label markup whose id is its
// visible text, dropping the address; the reader asks for the address back.
TEST(PostBlocks, ALinkTheCleanUpRewroteGetsItsAddressBack) {
  const std::string cleaned = PostContentTagFixer(
      "<p>Antes</p>\n\n<a href=\"https://s.example/eventos/feria/\">Ver la "
      "feria</a>\n\n<a href=\"https://x.example/\">Sin dueño</a>");
  // Only the first link's text is listed, so the second goes through the not-found branch below.
  const std::map<std::string, std::string> addresses = {
      {"Ver la feria", "https://s.example/eventos/feria/"}};
  PostBlockStyle style;
  style.linkColor = "#112233";
  // The reader passes the link's visible text, which is the id the clean-up left. For Sin dueño no
  // address is found, and blocks[2] shows that the visible text then stays as the id.
  style.linkAddress = [&](const std::string& text) {
    auto found = addresses.find(text);
    return found == addresses.end() ? std::string() : found->second;
  };
  // A refusal becomes an empty vector, so the size check stops the test before blocks[1] is read.
  const std::vector<PostBlock> blocks =
      ReadPostBlocks(cleaned, style).value_or(std::vector<PostBlock>{});
  ASSERT_EQ(blocks.size(), 3u) << cleaned;
  EXPECT_EQ(blocks[1].text,
            "<link=\"https://s.example/eventos/feria/\"><u><color=#112233>Ver la "
            "feria</color></u></link>");
  EXPECT_EQ(blocks[2].text, "<link=\"Sin dueño\"><u><color=#112233>Sin dueño</color></u></link>");

  // What a label makes of it: the words, as one underlined link in the given colour.
  const std::vector<TextRun> runs = ParseRichText(blocks[1].text, {});
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "Ver la feria");
  EXPECT_EQ(runs[0].style.link, "https://s.example/eventos/feria/");
  EXPECT_TRUE(runs[0].style.face.underline);
  EXPECT_TRUE(runs[0].style.ownColor);
  // Green is the middle pair of #112233: 0x22 is 34, and 34 / 255 is about 0.133.
  EXPECT_NEAR(runs[0].style.color.g, 0x22 / 255.0f, 1e-4);
}

TEST(PostBlocks, AsOneTextBlocksArePartedByOneBlankLineAndPicturesLeftOut) {
  const std::vector<PostBlock> blocks = {Heading(2, "Título"), Paragraph("Uno"),
                                         Picture("https://s.example/a.png", "Pie"),
                                         List("• a\n• b")};
  // The picture goes together with its caption, and the texts around it are still parted by one
  // blank line, not two. The heading is only bold here; passing true also wraps it in the 135%
  // size.
  EXPECT_EQ(PostBlocksRichText(blocks), "<b>Título</b>\n\nUno\n\n• a\n• b");
  EXPECT_EQ(PostBlocksRichText(blocks, true), "<size=135%><b>Título</b></size>\n\nUno\n\n• a\n• b");
  EXPECT_EQ(RichTextShownText(PostBlocksRichText(blocks, true)), "Título\n\nUno\n\n• a\n• b");
}

TEST(PostBlocks, TextsTooLargeOrTooDeepAreLeftToTheCaller) {
  // One byte past the limit gives no value, so callers must check the optional before using the
  // blocks.
  EXPECT_FALSE(ReadPostBlocks(std::string(kMaxBlocksTextBytes + 1, 'x'), {}));
  std::string deep;
  for (int i = 0; i < 10001; ++i) deep += "<span>";
  EXPECT_FALSE(ReadPostBlocks(deep + "hola", {}));
  // Deep, but not too deep for the parser: the text still shows.
  std::string nested;
  for (int i = 0; i < 400; ++i) nested += "<span>";
  // The 400 spans are never closed, yet they vanish and leave one plain paragraph: missing end
  // tags alone do not make the reader refuse a text.
  EXPECT_EQ(ReadPostBlocks(nested + "hola", {}), std::vector<PostBlock>{Paragraph("hola")});
}

}  // namespace
}  // namespace pelko
