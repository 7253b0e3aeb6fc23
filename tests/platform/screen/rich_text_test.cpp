/*
 * Checks how marked-up label text is split into runs that each carry one look. The table and the
 * misnesting test pass a string and kBase to ParseRichText and compare the short notation that
 * Describe builds from the returned runs. The other tests read the run fields directly, because
 * there the base style is itself bold, the markup is left unparsed, or a canvas scale is applied.
 */
#include "platform/screen/rich_text.h"

#include <gtest/gtest.h>

namespace pelko {
namespace {

constexpr Color kInk{0, 0, 0, 1};
// Describe leaves out a colour equal to kInk and a size of 20, so these two values decide which
// marks the expected strings carry. The 20 is repeated in Describe and has to change together with
// this one.
const RunStyle kBase{.color = kInk, .size = 20};

// A compact picture of the runs: text with its look, e.g. "[Hola|b]" "[mundo|i,#f00,30]".
std::string Describe(const std::vector<TextRun>& runs) {
  std::string out;
  for (const auto& run : runs) {
    out += "[" + run.text;
    std::string marks;
    // Marks come out in a fixed order of face, colour, size and link, however the tags were
    // nested, so expected strings must follow that order.
    const auto mark = [&](const std::string& m) { marks += (marks.empty() ? "" : ",") + m; };
    if (run.style.face.bold) mark("b");
    if (run.style.face.italic) mark("i");
    if (run.style.face.underline) mark("u");
    if (!(run.style.color == kInk)) {
      char hex[16];
      // Adding 0.5 rounds to the nearest byte. Without it, a channel parsed from 80 hex that comes
      // back as 127.99 would be cut to 7f.
      std::snprintf(hex, sizeof hex, "#%02x%02x%02x%02x",
                    static_cast<int>(run.style.color.r * 255 + 0.5f),
                    static_cast<int>(run.style.color.g * 255 + 0.5f),
                    static_cast<int>(run.style.color.b * 255 + 0.5f),
                    static_cast<int>(run.style.color.a * 255 + 0.5f));
      mark(hex);
    }
    if (run.style.size != 20) mark(std::to_string(static_cast<int>(run.style.size)));
    if (!run.style.link.empty()) mark("link=" + run.style.link);
    out += (marks.empty() ? "" : "|" + marks) + "]";
  }
  return out;
}

TEST(RichText, TagsBecomeRunsAndEverythingElseStaysText) {
  struct Case {
    const char* text;
    const char* runs;
  };
  // Sizes are relative to the base of 20: 150% gives 30, and +10 with -5 nested inside gives 30
  // and then 25. Short colours double each digit, so #0F08 reads as 00ff0088. When an opening tag
  // is rejected, its closing tag stays as text too. Tags around nothing produce no run, and a link
  // keeps its character references undecoded while the shown text decodes them.
  const Case cases[] = {
      {"plain", "[plain]"},
      {"<b>Notificación</b> \n\n Se minimizará", "[Notificación|b][ \n\n Se minimizará]"},
      {"<b>a<i>b</i>c</b>d", "[a|b][b|b,i][c|b][d]"},
      {"<B>x</B>", "[x|b]"},
      {"<b>open to the end", "[open to the end|b]"},
      {"</b>closing nothing", "[</b>closing nothing]"},
      {"<p>Hola</p>", "[<p>Hola</p>]"},
      {"<s>x</s> <size=big>y</size>", "[<s>x</s> <size=big>y</size>]"},
      {"<u>x</u>y</u>", "[x|u][y</u>]"},
      {"a<br>b<BR>c", "[a\nb\nc]"},
      {"2 < 3 > 1", "[2 < 3 > 1]"},
      {"<", "[<]"},
      {"<<b>x</b>", "[<][x|b]"},
      {"<color=#FF0000>r</color>", "[r|#ff0000ff]"},
      {"<color=#00ff0080>g</color>", "[g|#00ff0080]"},
      {"<color=#00F>b</color>", "[b|#0000ffff]"},
      {"<color=#0F08>b</color>", "[b|#00ff0088]"},
      {"<color=red>n</color>", "[n|#ff0000ff]"},
      {"<color=\"blue\">q</color>", "[q|#0000ffff]"},
      {"<color=#12>bad</color>", "[<color=#12>bad</color>]"},
      {"<color=red>a<color=blue>b</color>c</color>", "[a|#ff0000ff][b|#0000ffff][c|#ff0000ff]"},
      {"<size=30>big</size>", "[big|30]"},
      {"<size=150%>pct</size>", "[pct|30]"},
      {"<size=+10>up<size=-5>down</size></size>", "[up|30][down|25]"},
      {"<size=0>zero</size>", "[<size=0>zero</size>]"},
      {"<size=99999>huge</size>", "[huge|512]"},
      {"<link=\"Leer más\"><color=\"blue\">Leer más</color></link>",
       "[Leer más|#0000ffff,link=Leer más]"},
      {"<link=id7>x</link> y", "[x|link=id7][ y]"},
      {"<b><i></i></b>", ""},
      // HTML's emphasis as posts keep it, and character references.
      {"<em>cursiva</em> y <strong>negrita</strong>", "[cursiva|i][ y ][negrita|b]"},
      {"<EM>a</em><b>b</strong>", "[a|i][b|b]"},
      {"Tom &amp; Jerry&#8217;s &#x41;&nbsp;&lt;b&gt;", "[Tom & Jerry’s A\u00a0<b>]"},
      {"&aacute;&Aacute;&hellip;&iquest;&laquo;", "[áÁ…¿«]"},
      {"&bogus; &amp &#0; &#xD800; &#99999999; & ;",
       "[&bogus; &amp &#0; &#xD800; &#99999999; & ;]"},
      {"<link=\"a &amp; b\">a &amp; b</link>", "[a & b|link=a &amp; b]"},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(Describe(ParseRichText(each.text, kBase)), each.runs) << each.text;
  }
}

TEST(RichText, MisnestedClosingTagsCloseTheirOwnKind) {
  // The bold closing tag arrives while italic is the innermost open tag. It ends bold only, so "c"
  // is still italic until the italic closing tag.
  EXPECT_EQ(Describe(ParseRichText("<b>a<i>b</b>c</i>d", kBase)), "[a|b][b|b,i][c|i][d]");
}

TEST(RichText, LabelsOwnLookIsTheStartingPoint) {
  const RunStyle bold{.face = {.bold = true}, .color = {1, 1, 1, 1}, .size = 40};
  auto runs = ParseRichText("x</b>y", bold);
  ASSERT_EQ(runs.size(), 1u);  // the label's bold cannot be closed by markup
  EXPECT_EQ(runs[0].text, "x</b>y");
  EXPECT_TRUE(runs[0].style.face.bold);
  EXPECT_EQ(runs[0].style.size, 40);
}

TEST(RichText, PlainRunsKeepMarkupAsWritten) {
  auto runs = PlainRuns("<b>x</b>", kBase);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "<b>x</b>");
  // Empty text gives no runs at all rather than one run with empty text.
  EXPECT_TRUE(PlainRuns("", kBase).empty());
}

TEST(RichText, MarkupSizesScaleWithTheCanvasButPercentagesFollowTheLabel) {
  RunStyle base;
  base.size = 20;
  // The last argument is the canvas scale. An absolute 30 becomes 30 × 2 = 60 and +4 becomes 20 +
  // 4 × 2 = 28, while 50% is taken from the base size as it stands and gives 10.
  const auto runs = ParseRichText("<size=30>a</size><size=+4>b</size><size=50%>c</size>", base, 2);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_FLOAT_EQ(runs[0].style.size, 60);
  EXPECT_FLOAT_EQ(runs[1].style.size, 28);
  EXPECT_FLOAT_EQ(runs[2].style.size, 10);
}

}  // namespace
}  // namespace pelko
