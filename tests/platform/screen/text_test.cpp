/*
 * Checks text from font lookup through layout and measuring to the pixels drawn. Layout tests
 * build TextSettings, obtain lines made of pieces, and examine widths, heights and the text put
 * back together from them; Place then positions those pieces in a box. Renderer tests draw on a
 * Canvas and judge the capture by counting coloured pixels, or look at the returned link regions
 * and cache counts. Many tests use the shared layouter and font cache, so those that count cached
 * entries create their own. Tests that replace the measurer or the screen size rely on scope to
 * bring the former one back.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/screen/font_cache.h"
#include "platform/screen/font_text_measurer.h"
#include "platform/screen/screen_display.h"
#include "platform/screen/text_layout.h"
#include "platform/screen/text_renderer.h"
#include "platform/widgets/screen_size.h"
#include "platform/widgets/text_measurer.h"

namespace pelko {
namespace {

constexpr Color kInk{0, 0, 0, 1};
constexpr const char* kNotice =
    "Se minimizará la aplicación para visualizar contenido externo a la App.";

// A wrapWidth of 0 means the text is not wrapped, so only its own line breaks start new lines.
TextSettings Settings(float size, float wrapWidth = 0) {
  TextSettings settings;
  settings.style.color = kInk;
  settings.style.size = size;
  settings.wrapWidth = wrapWidth;
  return settings;
}

// A line holds no text itself: it names a contiguous range of layout.pieces, one piece for each
// stretch of the same look, and joining them gives back what the line shows.
std::string LineText(const TextLayout& layout, const TextLine& line) {
  std::string text;
  for (std::size_t i = line.firstPiece; i < line.firstPiece + line.pieceCount; ++i)
    text += layout.pieces[i].text;
  return text;
}

// Dark pixels in a capture of a white canvas: where glyphs were drawn.
int InkedPixels(Canvas& canvas) {
  auto shot = canvas.Capture();
  int inked = 0;
  // Pixels are three bytes each and only the first is read, which is enough to tell black ink from
  // a white ground.
  for (std::size_t i = 0; i < shot->pixels().size(); i += 3)
    if (shot->pixels()[i] < 128) ++inked;
  return inked;
}

TEST(Fonts, EveryFaceHasTheSpanishLetters) {
  auto& fonts = FontCache::Shared();
  for (TextFace face :
       {TextFace{}, TextFace{true, false}, TextFace{false, true}, TextFace{true, true}}) {
    for (char32_t c : {U'ñ', U'á', U'é', U'í', U'ó', U'ú', U'¿', U'¡', U'Ñ', U'ü'})
      EXPECT_TRUE(fonts.ProvidesGlyph(face, c)) << static_cast<int>(c);
    // Asking for size 31 on the right makes the two requests differ for the regular face too,
    // where the size is the only difference.
    EXPECT_NE(fonts.Get(face, 30), fonts.Get({}, 30 + 1));
  }
  EXPECT_FALSE(fonts.ProvidesGlyph({}, U'\U0010FFFD'));  // the check itself can say no
}

TEST(TextLayout, SpanishTextMeasuresAndDrawsItsGlyphs) {
  // After the size come the face, whether markup is read, and the wrap width, where 0 means no
  // wrapping. Some later calls add the line spacing.
  const Vec2 size = MeasureRenderedText("¿Año? ¡Sí, señor!", 40, {}, false, 0);
  EXPECT_GT(size.x, 100);
  EXPECT_GT(size.y, 30);
  // Each accented letter is as wide as itself, not as a missing-glyph box.
  EXPECT_NE(MeasureRenderedText("ñ", 40, {}, false, 0).x,
            MeasureRenderedText("\U0010FFFD", 40, {}, false, 0).x);

  // The canvas and the renderer both begin their frame before drawing. The white fill has to come
  // before the text, since InkedPixels counts whatever is dark.
  Canvas canvas(600, 100);
  TextRenderer text(canvas);
  canvas.BeginFrame();
  text.BeginFrame();
  canvas.Clear({1, 1, 1, 1});
  text.Draw("¿Año? ¡Sí, señor!", {10, 10, 580, 80}, Settings(40));
  EXPECT_GT(InkedPixels(canvas), 200);
}

TEST(TextLayout, WrappingKeepsEveryLineWithinTheWidthAndEveryWord) {
  const auto& layout = TextLayouter::Shared().Layout(kNotice, Settings(40, 400));
  ASSERT_GE(layout.lines.size(), 3u);
  std::string joined;
  for (const auto& line : layout.lines) {
    EXPECT_LE(line.width, 400) << LineText(layout, line);
    EXPECT_GT(line.width, 0);
    // The space at which a line wraps belongs to neither line, so one is put back between lines.
    // The joined text then equals the notice only if no word was lost, repeated or split.
    joined += (joined.empty() ? "" : " ") + LineText(layout, line);
  }
  EXPECT_EQ(joined, kNotice);
  // Shows that the notice really is wider than 400 when unwrapped, so the wrapping above was
  // needed. The next check ties the measured height to that of the layout for the same width.
  EXPECT_GT(MeasureRenderedText(kNotice, 40, {}, false, 0).x, 400);
  EXPECT_EQ(MeasureRenderedText(kNotice, 40, {}, false, 400).y, layout.size.y);
}

TEST(TextLayout, AWordWiderThanTheLineBreaksBetweenCharacters) {
  const std::string word = "Supercalifragilísticoespialidoso";
  const auto& layout = TextLayouter::Shared().Layout(word, Settings(30, 120));
  ASSERT_GE(layout.lines.size(), 2u);
  std::string joined;
  for (const auto& line : layout.lines) {
    EXPECT_LE(line.width, 120);
    // Nothing is put between the lines here, because a break inside a word removes no space.
    joined += LineText(layout, line);
  }
  EXPECT_EQ(joined, word);  // and no character was cut in half
}

TEST(TextLayout, AVeryLongUnbrokenStringStillFillsEachLine) {
  const std::string token(20000, 'x');
  // LayoutText is called directly because a TextLayouter may answer a long text with only its
  // beginning until the rest is laid out.
  const auto layout = LayoutText(token, Settings(16, 200), FontCache::Shared());
  std::size_t characters = 0;
  for (const auto& line : layout.lines) {
    EXPECT_LE(line.width, 200);
    // Counting bytes is the same as counting characters here, since the token is plain ASCII.
    characters += LineText(layout, line).size();
  }
  EXPECT_EQ(characters, token.size());
  EXPECT_GT(layout.lines.front().width, 180);  // full lines, not a character each
}

TEST(TextLayout, ALongParagraphWithoutWrappingStaysOneLine) {
  std::string paragraph;
  for (int i = 0; i < 5000; ++i) paragraph += "palabra ";
  const auto layout = LayoutText(paragraph, Settings(12), FontCache::Shared());
  ASSERT_EQ(layout.lines.size(), 1u);
  // The paragraph ends in a space that the line's pieces leave out, so it is added back before
  // comparing.
  EXPECT_EQ(LineText(layout, layout.lines[0]) + " ", paragraph);
}

TEST(TextLayout, LineBreaksAndBrTagsStartNewLinesEmptyOnesIncluded) {
  struct Case {
    const char* text;
    bool rich;
    std::size_t lines;
  };
  // An empty line between two breaks counts, and a break at the very end opens one more line, so
  // "a" with a br tag after it has two. A carriage return with its line feed is a single break,
  // and empty text has no lines at all.
  for (const Case& each :
       {Case{"a\n\nb", false, 3}, Case{"a<br><br>b", true, 3}, Case{"a<br>", true, 2},
        Case{"<b>x</b>", true, 1}, Case{"", true, 0}, Case{"a\r\nb", false, 2}}) {
    TextSettings settings = Settings(20);
    settings.rich = each.rich;
    EXPECT_EQ(TextLayouter::Shared().Layout(each.text, settings).lines.size(), each.lines)
        << each.text;
  }
}

TEST(TextLayout, MarkupTakesNoRoomAndSizeTagsGrowTheText) {
  const float plain = MeasureRenderedText("Hola", 30, {.bold = true}, false, 0).x;
  EXPECT_EQ(MeasureRenderedText("<b>Hola</b>", 30, {}, true, 0).x, plain);
  // With markup off, the tags are measured as ordinary characters, which makes the text wider even
  // than the bold word alone.
  EXPECT_GT(MeasureRenderedText("<b>Hola</b>", 30, {}, false, 0).x, plain);
  const Vec2 big = MeasureRenderedText("a <size=60>B</size> c", 30, {}, true, 0);
  // One piece of size 60 among pieces of size 30 raises the height of the whole line, not just of
  // its own letters.
  EXPECT_GT(big.y, MeasureRenderedText("a B c", 30, {}, true, 0).y * 1.5f);
  // Double spacing puts the second line two line heights down: three lines' worth in all.
  EXPECT_FLOAT_EQ(MeasureRenderedText("a\nb", 30, {}, false, 0, 2).y,
                  MeasureRenderedText("a\nb", 30, {}, false, 0, 1).y * 1.5f);
}

TEST(TextLayout, TheEstimateAndTheFontsAgreeOnWhatIsMarkup) {
  // Each rich text against the plain text it shows; the estimate counts characters, so a
  // tag it took for text (or text it took for a tag) changes its width or line count.
  const std::pair<const char*, const char*> cases[] = {
      {"<link=\"Leer más\">Leer más</link>", "Leer más"},
      {"<s>x</s> <quad>", "<s>x</s> <quad>"},
      {"<u>x</u> y", "x y"},
      {"<em>uno</em> &amp; <strong>dos</strong>", "uno & dos"},
      {"a<br>b", "a\nb"},
  };
  for (const auto& [rich, shown] : cases) {
    SCOPED_TRACE(rich);
    const Vec2 estimate = EstimateTextSize({.text = rich, .fontSize = 30, .richText = true});
    EXPECT_EQ(estimate, EstimateTextSize({.text = shown, .fontSize = 30}));
    // The fonts are compared by height only, because bold and italic letters can differ in width
    // from the regular ones in the plain text. The estimate can be compared in both directions
    // since it ignores the face. The italic width is checked on its own after the loop.
    EXPECT_EQ(MeasureRenderedText(rich, 30, {}, true, 0).y,
              MeasureRenderedText(shown, 30, {}, false, 0).y);
  }
  EXPECT_EQ(MeasureRenderedText("<em>uno</em>", 30, {}, true, 0).x,
            MeasureRenderedText("uno", 30, {.italic = true}, false, 0).x);
}

TEST(TextLayout, InstalledMeasurerAnswersLabelsWithTheFontsSizes) {
  TextMeasureRequest request;
  request.text = "<b>Iniciar sesión</b>";
  request.fontSize = 36;
  request.style = FontStyle::Italic;
  request.richText = true;
  {
    ScopedTextMeasurer fonts(&MeasureWithFonts);
    const Vec2 measured = MeasureText(request);
    // The label's italic and the bold from its markup add up, so the expected width comes from the
    // face that has both.
    EXPECT_EQ(
        measured.x,
        MeasureRenderedText("Iniciar sesión", 36, {.bold = true, .italic = true}, false, 0).x);
    // With markup off the installed measurer still answers, so the width differs from the estimate
    // for the same request. Once the scope ends, that same request gets the estimate again.
    request.richText = false;
    EXPECT_NE(MeasureText(request).x, EstimateTextSize(request).x);
  }
  EXPECT_EQ(MeasureText(request), EstimateTextSize(request));
}

// The screen's fonts measure the labels and its size is the screen's while it lives; what it
// replaced comes back after it, so a test that made a screen leaves neither behind.
TEST(TextLayout, AScreenMeasuresWithTheFontsAndSetsTheSizeOnlyWhileItLives) {
  const TextMeasureRequest request{.text = "Iniciar sesión", .fontSize = 36};
  // A measurer with an easily recognised answer: size 36 gives 18 by 18. Seeing that value after
  // the display is gone proves that this measurer came back, and not the default estimate.
  const auto halfWidths = [](const TextMeasureRequest& asked) {
    return Vec2{asked.fontSize / 2, asked.fontSize / 2};
  };
  ScopedTextMeasurer before(halfWidths);
  Screen::SetResolution(300, 200);
  {
    Engine engine;
    ScreenDisplay display(engine, 64, 48);
    EXPECT_EQ(MeasureText(request), MeasureWithFonts(request));
    EXPECT_EQ(Screen::width(), 64);
    EXPECT_EQ(Screen::height(), 48);
  }
  EXPECT_EQ(MeasureText(request), (Vec2{18, 18}));
  EXPECT_EQ(Screen::width(), 300);
  EXPECT_EQ(Screen::height(), 200);
  // The resolution is shared by the whole program and SetResolution has no scope to undo it, so
  // the defaults are put back by hand for the tests that follow.
  Screen::SetResolution(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

TEST(TextLayout, AlignmentPlacesLinesInTheirBox) {
  const Rect box{100, 50, 500, 300};
  struct Case {
    HorizontalAlign horizontal;
    VerticalAlign vertical;
    float leftGap;  // share of the free width left of the text
    float topGap;
  };
  for (const Case& each : {Case{HorizontalAlign::Left, VerticalAlign::Top, 0, 0},
                           Case{HorizontalAlign::Center, VerticalAlign::Middle, 0.5f, 0.5f},
                           Case{HorizontalAlign::Right, VerticalAlign::Bottom, 1, 1}}) {
    TextSettings settings = Settings(40);
    settings.horizontal = each.horizontal;
    settings.vertical = each.vertical;
    const auto& layout = TextLayouter::Shared().Layout("Hola", settings);
    const auto placed = Place(layout, box, settings);
    ASSERT_EQ(placed.size(), 1u);
    // The free space is what the box has left beyond the text. Its share before the text is 0, a
    // half or 1 for the three alignments, so centred text 100 wide in this box would start 0.5 ×
    // 400 = 200 from the left edge.
    const float freeWidth = box.width - layout.size.x;
    const float freeHeight = box.height - layout.size.y;
    EXPECT_NEAR(placed[0].rect.x - box.x, freeWidth * each.leftGap, 1);
    // A piece can sit lower than the top of its line, so its own offset is taken off to get the
    // line's top, which is what the vertical alignment positions.
    const float lineTop = placed[0].rect.y - placed[0].piece->top;
    EXPECT_NEAR(lineTop - box.y, freeHeight * each.topGap, 1);
  }
}

TEST(TextLayout, TruncationDropsLinesThatDoNotFit) {
  TextSettings settings = Settings(40, 400);
  settings.truncate = true;
  const auto& layout = TextLayouter::Shared().Layout(kNotice, settings);
  const float oneLine = layout.lines[0].height;
  // At one and a half lines high the first line fits and the second would end at two, so only
  // pieces of the first may remain.
  const auto placed = Place(layout, {0, 0, 400, oneLine * 1.5f}, settings);
  ASSERT_FALSE(placed.empty());
  for (const auto& each : placed) EXPECT_LT(each.rect.y, oneLine);
  // The same layout is placed again with only the flag changed, which shows that Place does the
  // dropping and the layout keeps its lines.
  settings.truncate = false;
  EXPECT_GT(Place(layout, {0, 0, 400, oneLine * 1.5f}, settings).size(), placed.size());
}

TEST(TextLayout, AnEllipsisEndsTheLastLineThatFitsAndOnlyWhenTextWasCut) {
  TextSettings settings = Settings(40, 400);
  // Measured before ellipsisHeight is set, so the line height comes from the uncut layout and can
  // be used to size each case.
  const float oneLine = TextLayouter::Shared().Layout(kNotice, settings).lines[0].height;
  struct Case {
    std::string text;
    float lines;  // the height, in lines
    bool cut;
  };
  // At 2.5 lines the notice has to be cut, while at 20 it fits and must end without an ellipsis.
  // The last text starts with a word too wide for the line, so there is no space to cut at and the
  // cut falls inside the word.
  for (const Case& c : {Case{kNotice, 2.5f, true}, Case{kNotice, 20, false},
                        Case{"<b>Pelko</b>, la nueva temporada llega con libros", 1, true},
                        Case{"Unapalabrasinespaciosquenoentraenunalinea y más", 1, true}}) {
    SCOPED_TRACE(c.text);
    // Unlike truncate, this height is applied during layout, so the cut shows in the lines and in
    // the size without calling Place.
    settings.ellipsisHeight = oneLine * c.lines;
    const TextLayout& layout = TextLayouter::Shared().Layout(c.text, settings);
    ASSERT_FALSE(layout.lines.empty());
    EXPECT_LE(layout.size.y, settings.ellipsisHeight + 0.5f);
    const std::string last = LineText(layout, layout.lines.back());
    EXPECT_EQ(last.ends_with("…"), c.cut) << last;
    // A space or comma left just before the cut is dropped, so the ellipsis follows a word
    // directly.
    EXPECT_FALSE(last.ends_with(" …") || last.ends_with(",…")) << last;
    for (const auto& line : layout.lines) EXPECT_LE(line.width, 400.5f) << LineText(layout, line);
  }
}

TEST(TextRenderer, LinksAreFoundUnderAClick) {
  Canvas canvas(800, 200);
  TextRenderer text(canvas);
  canvas.BeginFrame();
  text.BeginFrame();
  const auto drawn = text.Draw("Ver <link=\"Leer más\"><color=\"blue\">más</color></link> aquí",
                               {20, 20, 760, 160}, Settings(40));
  ASSERT_EQ(drawn.links.size(), 1u);
  const Rect& region = drawn.links[0].rect;
  // The click is at the middle of the region. LinkAt returns the link's value, not the word shown,
  // and null where no region lies under the point.
  const std::string* hit =
      LinkAt(drawn.links, {region.x + region.width / 2, region.y + region.height / 2});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(*hit, "Leer más");
  EXPECT_EQ(LinkAt(drawn.links, {25, region.y + region.height / 2}), nullptr);  // on "Ver"
  // The text starts at 20, so a region beginning beyond 50 leaves out the word before the link.
  EXPECT_GT(region.x, 20 + 30);
}

// Rows of a capture of a white canvas inked across at least `share` of `width` pixels.
int RowsInkedAcross(Canvas& canvas, float width, float share) {
  auto shot = canvas.Capture();
  int rows = 0;
  for (int y = 0; y < shot->height(); ++y) {
    int inked = 0;
    for (int x = 0; x < shot->width(); ++x) {
      // Rows are stride bytes apart, which need not equal three times the width, so the offset is
      // built from the stride.
      if (shot->pixels()[static_cast<std::size_t>(y) * shot->stride() +
                         static_cast<std::size_t>(x) * 3] < 128)
        ++inked;
    }
    if (static_cast<float>(inked) >= width * share) ++rows;
  }
  return rows;
}

TEST(TextRenderer, UnderlinedTextHasALineUnderItsWholeWidth) {
  const float width = TextLayouter::Shared().Layout("mama", Settings(40)).size.x;
  int rows[2] = {};
  // The first pass draws the word without an underline as a control: its letters must not fill
  // nine tenths of the width in any row, or the rows counted in the second pass would prove
  // nothing.
  for (int underlined = 0; underlined < 2; ++underlined) {
    Canvas canvas(400, 100);
    TextRenderer text(canvas);
    canvas.BeginFrame();
    text.BeginFrame();
    canvas.Clear({1, 1, 1, 1});
    text.Draw(underlined ? "<u>mama</u>" : "mama", {10, 10, 380, 80}, Settings(40));
    rows[underlined] = RowsInkedAcross(canvas, width, 0.9f);
  }
  EXPECT_EQ(rows[0], 0);
  EXPECT_GE(rows[1], 2);  // a fourteenth of 40 pixels, rounded
}

TEST(TextRenderer, ALabelRedrawnEveryFrameIsRenderedOnce) {
  Canvas canvas(400, 100);
  // A font cache and layouter of its own keep the counts below free of layouts left in the shared
  // ones by other tests.
  FontCache fonts;
  TextLayouter layouter(fonts);
  TextRenderer text(canvas, layouter);
  for (int frame = 0; frame < 5; ++frame) {
    canvas.BeginFrame();
    text.BeginFrame();
    TextSettings settings = Settings(30);
    // Red goes from 0 to 0.8 and the alpha from 1 to 0.6 over the five frames. The counts stay at
    // two pieces and one layout only if colour is left out of what both caches compare, and is
    // applied when drawing.
    settings.style.color = {frame * 0.2f, 0, 0, 1 - frame * 0.1f};  // fading, reddening
    text.Draw("<b>Noticias</b> de hoy", {0, 0, 400, 100}, settings);
  }
  EXPECT_EQ(text.renderCount(), 2u);  // "Noticias" bold, " de hoy" regular
  EXPECT_EQ(text.cachedPieceCount(), 2u);
  EXPECT_EQ(layouter.cachedLayoutCount(), 1u);
}

TEST(TextRenderer, MarkupColoursKeepTheirHueAndTakeTheLabelsFade) {
  RunStyle marked;
  marked.color = {1, 0, 0, 1};
  // This flag tells a colour set by markup from the label's own. With it the piece stays red and
  // takes the label's alpha of 0.5; without it, as in the second check, the label's colour is used
  // whole.
  marked.ownColor = true;
  const Color fading{0, 0, 1, 0.5f};
  EXPECT_EQ(TextRenderer::PieceColor(marked, fading), (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(TextRenderer::PieceColor(RunStyle{}, fading), fading);
}

TEST(TextRenderer, MarkupColourAndLabelColourReachThePixels) {
  Canvas canvas(300, 80);
  TextRenderer text(canvas);
  canvas.BeginFrame();
  text.BeginFrame();
  canvas.Clear({1, 1, 1, 1});
  TextSettings settings = Settings(60);
  settings.style.color = {0, 0, 1, 1};
  // Full-block characters give large solid areas, so there are plenty of pixels in the exact
  // colour and not just smoothed edges.
  text.Draw("<color=#FF0000>███</color>███", {0, 0, 300, 80}, settings);
  auto shot = canvas.Capture();
  int red = 0;
  int blue = 0;
  for (std::size_t i = 0; i < shot->pixels().size(); i += 3) {
    const auto* p = &shot->pixels()[i];
    // The limits leave out edge pixels mixed with the white ground: half-covered red is about
    // (255, 128, 128) and counts as neither colour.
    if (p[0] > 200 && p[1] < 50 && p[2] < 50) ++red;
    if (p[2] > 200 && p[0] < 50 && p[1] < 50) ++blue;
  }
  EXPECT_GT(red, 100);
  EXPECT_GT(blue, 100);
}

}  // namespace
}  // namespace pelko
