/*
 * Checks which links FindTopLevelLinks reports and that shortening the text before parsing does
 * not change the answer. Links turns each result into its source and inner text, so tests compare
 * plain strings instead of offsets. A fixed table covers known shapes, random markup compares the
 * condensed and the full parse, and the last tests cover extreme nesting and HtmlSkeleton's
 * mapping of offsets back to the original.
 */
#include "content/top_level_links.h"

#include <gtest/gtest.h>

#include <vector>

#include "content/random_markup.h"

namespace pelko {
namespace {

// Holds its own copies of the text, and the defaulted comparison lets whole vectors be checked
// with one EXPECT_EQ.
struct SeenLink {
  std::string outer;
  std::string inner;
  bool operator==(const SeenLink&) const = default;
};

std::vector<SeenLink> Links(std::string_view html,
                            HtmlSkeleton::Condense condense = HtmlSkeleton::Condense::Yes) {
  std::vector<SeenLink> seen;
  for (const TopLevelLink& link : FindTopLevelLinks(html, condense)) {
    // The offsets count from the start of the original html even when the condensed skeleton was
    // parsed, so a wrong mapping shows up here as a wrong outer text.
    seen.push_back({std::string(html.substr(link.begin, link.end - link.begin)), link.innerText});
  }
  return seen;
}

TEST(FindTopLevelLinks, ReportsOnlyLinksThatAreDirectChildrenWithTheirSourceAndRawText) {
  struct Case {
    std::string html;
    std::vector<SeenLink> expected;
  };
  // The inner text drops tags and comments but keeps entities as written, so &amp; stays. A link
  // left open runs to the end of the text, or to the next link, which closes it: <a>one<a>two</a>
  // gives two links, the first ending just before the second.
  const std::vector<Case> cases = {
      {R"x(<p>a <a href="n">nested</a></p><a href="t?q=(1)">Top &amp; <b>bold</b><!-- c --></a>)x",
       {{R"x(<a href="t?q=(1)">Top &amp; <b>bold</b><!-- c --></a>)x", "Top &amp; bold"}}},
      {"<A HREF=x>upper</A >", {{"<A HREF=x>upper</A >", "upper"}}},
      {"<a>left open", {{"<a>left open", "left open"}}},
      {"<a>one<a>two</a>", {{"<a>one", "one"}, {"<a>two</a>", "two"}}},
      // The parser re-opens the link after the paragraph; that copy has no source of its own.
      {"<p><a href=x>one</p>two", {}},
      {"<div><a>in a div</a></div>\n<a>\nline\n</a>", {{"<a>\nline\n</a>", "\nline\n"}}},
      {"no links <abbr>here</abbr>", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Links(c.html), c.expected) << c.html;
  }
}

// The condensed skeleton must build the same tree as the text itself; long runs of words
// next to every kind of markup that could make a cut unsafe.
TEST(FindTopLevelLinks, CondensedSkeletonFindsTheSameLinksAsTheFullText) {
  // The first three pieces are views into these strings, which therefore have to live as long as
  // the array does.
  const std::string words(120, 'w');
  const std::string prose = "Lorem ipsum dolor sit amet, " + std::string(100, 'e') + " (2024): fin";
  const std::string blanks(100, ' ');
  // Many pieces are only halves, such as an opening quote without its end, so a long run of words
  // may land inside an attribute, a comment, a script or a table, where cutting it could change
  // the tree.
  const std::string_view pieces[] = {words,
                                     prose,
                                     blanks,
                                     "<a href=\"",
                                     "\">",
                                     "<a>",
                                     "</a>",
                                     "<p>",
                                     "</p>",
                                     "<table>",
                                     "<tr>",
                                     "<td>",
                                     "</table>",
                                     "<!--",
                                     "-->",
                                     "<title>",
                                     "</title>",
                                     "<textarea>",
                                     "</textarea>",
                                     "<script>",
                                     "</script>",
                                     "<pre>",
                                     "\n",
                                     "&nbsp;",
                                     "&",
                                     "\"",
                                     "'",
                                     ">",
                                     "<",
                                     "<b>",
                                     "</b>",
                                     "<svg>",
                                     "<![CDATA[",
                                     "]]>",
                                     "<colgroup>",
                                     "<select>",
                                     "</select>",
                                     "<frameset>",
                                     "<img alt='",
                                     "<xmp>",
                                     "</xmp>",
                                     "<plaintext>",
                                     "=",
                                     "/",
                                     "&amp",
                                     "&#",
                                     "x",
                                     "ab cd",
                                     "<A>",
                                     "<col>",
                                     "<math>",
                                     "</a >",
                                     "<input type=hidden>"};
  // The fixed seed repeats the same texts on each run with the same standard library, so a failure
  // can be reproduced.
  testing::RandomMarkup random(1234);
  for (int round = 0; round < 3000; ++round) {
    const std::string html = random.Text(pieces, random.Between(1, 25));
    // Stops at the first text on which the two parses differ and prints it.
    ASSERT_EQ(Links(html), Links(html, HtmlSkeleton::Condense::No)) << html;
  }
}

TEST(FindTopLevelLinks, LeavesAbsurdlyDeepNestingUnparsedButKeepsDeepRealMarkup) {
  std::string deep = "<a>top</a>";
  // Each div is left open inside the one before, so the depth grows to 20000. The result is then
  // empty, even though the link at the front is complete.
  for (int i = 0; i < 20000; ++i) deep += "<div>";
  EXPECT_TRUE(Links(deep).empty());
  // Thousands of closed blocks and unclosed paragraphs are nothing unusual.
  std::string wide = "<a>top</a>";
  // Here the depth stays small: </div> also ends the paragraph inside it, and the next <div> ends
  // the paragraph after it. The 24000 paragraphs without a closing tag therefore lie side by side.
  for (int i = 0; i < 12000; ++i) wide += "<div><p>x<span>y</span></div><p>z";
  EXPECT_EQ(Links(wide), (std::vector<SeenLink>{{"<a>top</a>", "top"}}));
}

TEST(HtmlSkeleton, CutsLongTextRunsAndMapsOffsetsBack) {
  const std::string run(200, 'r');
  const std::string html = "<p>" + run + "</p><a title=\"" + run + "\">";
  // The text is 419 bytes long and the skeleton 220, as the paragraph's 200 bytes shrink to one.
  // The closing tag moves from offset 203 to 4, and OriginalOffset must turn 4 back into 203.
  const HtmlSkeleton skeleton(html);
  // Only the paragraph's run is cut, to one filler byte.
  EXPECT_EQ(skeleton.Text().size(), html.size() - (run.size() - 1));
  const size_t closing = skeleton.Text().find("</p>");
  EXPECT_EQ(skeleton.OriginalOffset(closing), html.find("</p>"));
  EXPECT_EQ(skeleton.OriginalOffset(0), 0u);
  // Inside a tag (after a quote) nothing is cut.
  EXPECT_NE(skeleton.Text().find("\"" + run + "\""), std::string::npos);
}

}  // namespace
}  // namespace pelko
