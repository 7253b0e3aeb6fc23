/*
 * Feeds PostContentTagFixer small inputs from tables and whole posts from fixture files, and
 * compares each result exactly. The tables go through ExpectCleaned, which reports a mismatch with
 * its label and input and carries on with the next row. Every row passes through the complete
 * fixer, not a single step, so an expected text also shows what the other steps did to it. The
 * whole posts come in pairs read by ReadFixture: the .html is the input and the .txt the wanted
 * output.
 */
#include "content/post_content_tag_fixer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace pelko {
namespace {

struct Case {
  const char* step;
  std::string html;
  std::string shown;
};

void ExpectCleaned(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(PostContentTagFixer(c.html), c.shown) << c.step << ": " << c.html;
  }
}

// Some rows pin odd but relied-on results. In row 2 each closing div goes, but an opener with
// attributes stays. The gallery match runs to the last bracket on its line, so two galleries and
// the text between them become one space. In row 10 the first pass turns a<>b</>c<</>/>d<<</>/>/>
// into abc</>d<</>/>, the second leaves abcd</>, and no third follows.
TEST(PostContentTagFixer, EachStepOnItsOwn) {
  ExpectCleaned({
      {"1 description div", R"(<div class="detail-description">Hola <i>mundo</i></div>)",
       "Hola <i>mundo</i>"},
      {"2 plain divs", R"(<div>a</div><div class="box">b</div>)", R"(a<div class="box">b)"},
      {"3 summary", R"(<strong class="detail-summary">Resumen</strong>)", "<b>Resumen</b>"},
      {"3 no match across lines", "<strong class=\"detail-summary\">a\n</strong>",
       "<b class=\"detail-summary\">a\n</b>"},
      {"4 gallery", R"(Antes [gallery ids="1,2,3"] despues)", "Antes   despues"},
      {"4 greedy per line", "a[gallery ids=\"1\"] x [gallery ids=\"2\"]\n[gallery ids=\"3\"]",
       "a \n "},
      {"5 top-level link", R"(<a href="https://x.example/?a=1&b=(2)[3]*">Enlace</a>)",
       R"(<link="Enlace"><color="blue">Enlace</color></link>)"},
      {"5 nested link stays", R"(<p>Ver <a href="x">esto</a></p>)", R"(Ver <a href="x">esto</a>)"},
      {"5 every copy of a top-level link", R"(<a href="x">y</a><p>(<a href="x">y</a>)</p>)",
       R"(<link="y"><color="blue">y</color></link>(<link="y"><color="blue">y</color></link>))"},
      {"6 block comments",
       "<!-- wp:paragraph -->x<!-- /wp:paragraph --><!-- divi:paragraph -->"
       "y<!-- /divi:paragraph --><!-- wp:divi/placeholder -->z"
       "<!-- /wp:divi/placeholder --><!-- wp:image -->",
       "xyz<!-- wp:image -->"},
      {"7 shortcodes",
       R"([et_pb_section][et_pb_row][et_pb_column type="4_4"][et_pb_text]T[/et_pb_text])"
       R"([/et_pb_column][/et_pb_row][/et_pb_section][et_pb_column type="1_2"])",
       R"(T[et_pb_column type="1_2"])"},
      {"8 strong anywhere", "<strong>Fuerte</strong> y Armstrong", "<b>Fuerte</b> y Armb"},
      {"9 nbsp", "uno&nbsp;dos&nbsp;", "uno\u00a0dos\u00a0"},
      {"10 empty tags, two passes", "a<>b</>c<</>/>d<<</>/>/>", "abcd</>"},
      {"11 paragraphs", "<p>uno</p><p>dos</p><p class=\"x\">tres</p>", "unodos<p class=\"x\">tres"},
      {"12 line breaks", "a<br/> b<br /> c<br/>d<br />e<br>  f", "a<br>b<br>c<br>d<br>e<br>  f"},
      {"13 only &gt; is decoded", "3 &gt; 2 &lt; 4 &amp;", "3 > 2 &lt; 4 &amp;"},
      {"14 leading white space", " \t\r\n\u00a0\u2003\u3000Texto \n", "Texto \n"},
  });
}

// Link text is copied literally, regex characters included, and later steps change both copies of
// it alike. Bytes that are not UTF-8 come through unchanged while the tags around them still go.
TEST(PostContentTagFixer, EdgeCasesOfTheFeed) {
  ExpectCleaned({
      {"blanks, paragraph, nbsp", "  <p>uno&nbsp;dos</p>", "uno\u00a0dos"},
      {"plain and summary strong agree",
       R"(<strong>x</strong>|<strong class="detail-summary">x</strong>)", "<b>x</b>|<b>x</b>"},
      {"link with regex characters", R"(<a href="/b?x=(1)+[2]|$^.\">a+b?</a>)",
       R"(<link="a+b?"><color="blue">a+b?</color></link>)"},
      {"link text keeps entities", "<a href=x>Tom &amp; Jerry&nbsp;&gt;</a>",
       "<link=\"Tom &amp; Jerry\u00a0>\"><color=\"blue\">Tom &amp; Jerry\u00a0></color></link>"},
      {"empty", "", ""},
      {"not UTF-8", std::string("\xff\xfe<p>\x80</p>", 10), std::string("\xff\xfe\x80", 3)},
  });
}

std::string ReadFixture(const std::string& name) {
  // A path, not a string sum: GCC 12 at -O2 misreads the sum as a write out of bounds.
  std::ifstream in(std::filesystem::path(PELKO_TESTS_DIR) / "content" / "fixtures" / name,
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Reading through rdbuf does not touch the state of in, so this fails when the file could not be
  // opened. The failure is not fatal: the caller then gets an empty text.
  EXPECT_TRUE(in.good() || in.eof()) << name;
  return text.str();
}

TEST(PostContentTagFixer, WholeWordPressPostsCleanToWhatTheFeedShows) {
  for (const char* post :
       {"block_editor_post", "page_builder_post", "classic_post", "long_article_post"}) {
    const std::string html = ReadFixture(std::string(post) + ".html");
    // An empty input cleans to an empty text, which would prove nothing, so the test stops here.
    ASSERT_FALSE(html.empty()) << post;
    EXPECT_EQ(PostContentTagFixer(html), ReadFixture(std::string(post) + ".txt")) << post;
  }
}

}  // namespace
}  // namespace pelko
