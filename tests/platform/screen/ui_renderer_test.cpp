/*
 * Draws small widget trees into a 200 by 400 frame and checks them in two ways: the colour of
 * chosen pixels, and the list of texts the renderer reports as showing. A test builds its tree
 * under a canvas, changes components directly, then asks for a picture, which also refreshes that
 * list. Layout areas and pixel probes count from the bottom-left corner, while the rectangles of
 * reported texts count from the top-left. The order matters: a change made after the picture was
 * taken is not in it until another one is drawn.
 */
#include "platform/screen/ui_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/screen/capture_pixels.h"
#include "platform/screen/screen_display.h"
#include "platform/widgets/image.h"
#include "platform/widgets/input_field.h"
#include "platform/widgets/label.h"
#include "platform/widgets/mask.h"
#include "platform/widgets/text_measurer.h"
#include "platform/widgets/widget_test_support.h"

namespace pelko {
namespace {

using testing::At;
using testing::FrameShot;
using testing::MakeCanvas;
using testing::MakeImageRect;
using testing::MakeRect;
using testing::RectOf;
using testing::Rgb;

// The object must already carry an Image, because the lookup is dereferenced unchecked. Rectangles
// from MakeImageRect do; ones from plain MakeRect would need the component added first.
Image& Paint(GameObject& object, Color color) {
  auto& image = *object.GetComponent<Image>();
  image.color = color;
  return image;
}

// Size 24 and black are relied on further down: the long post's expected height is worked out at
// 24, and the dark-pixel counts need black text on a white backing.
Label& AddLabel(GameObject& parent, const std::string& name, Rect area, std::string text) {
  GameObject& object = MakeRect(name, parent, area);
  auto& label = object.AddComponent<Label>();
  label.text = std::move(text);
  label.fontSize = 24;
  label.color = {0, 0, 0, 1};
  return label;
}

// The display keeps to the engine it is given, so the engine is declared first and is destroyed
// last. The 200 by 400 size is what the tests' coordinates are worked out from.
class UiRendererTest : public ::testing::Test {
 protected:
  Engine engine;
  ScreenDisplay display{engine, 200, 400};
};

TEST_F(UiRendererTest, CanvasesDrawBySortingOrderAndChildrenOverParents) {
  // The canvas with the higher order is made first, so drawing in order of creation would put blue
  // at (50, 50) and fail the test.
  GameObject& top = MakeCanvas("Top", 5);
  GameObject& bottom = MakeCanvas("Bottom", 0);
  Paint(MakeImageRect("Over", top, {0, 0, 100, 100}), {1, 0, 0, 1});
  GameObject& parent = MakeImageRect("Parent", bottom, {0, 0, 200, 200});
  Paint(parent, {0, 0, 1, 1});
  Paint(MakeImageRect("Child", parent, {150, 150, 50, 50}), {0, 1, 0, 1});
  TexturePtr shot = FrameShot(engine, display);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->format(), PixelFormat::RGB24);
  EXPECT_EQ(At(*shot, 50, 50), (Rgb{255, 0, 0}));    // later canvas on top
  EXPECT_EQ(At(*shot, 120, 50), (Rgb{0, 0, 255}));   // parent
  EXPECT_EQ(At(*shot, 175, 175), (Rgb{0, 255, 0}));  // child over its parent
  EXPECT_EQ(At(*shot, 100, 300), (Rgb{0, 0, 0}));    // background
}

TEST_F(UiRendererTest, ACroppedPictureFillsItsSquareWithoutSquashing) {
  // 200 × 100: red, then green, then green, then blue in quarters.
  auto wide = std::make_shared<Texture>(200, 100, PixelFormat::RGB24);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      // Three bytes a pixel in rows of 200 with no padding: x = 50, y = 1 starts at byte (200 +
      // 50) * 3 = 750.
      std::uint8_t* p = &wide->pixels()[(static_cast<std::size_t>(y) * 200 + x) * 3];
      p[0] = x < 50 ? 255 : 0;
      p[1] = x >= 50 && x < 150 ? 255 : 0;
      p[2] = x >= 150 ? 255 : 0;
    }
  }
  GameObject& canvas = MakeCanvas("Canvas", 0);
  // Both rectangles share one texture and one size and differ only in the crop flag, so a
  // difference between them comes from that flag.
  auto place = [&](const char* name, Rect area, bool crop) {
    auto& image = MakeRect(name, canvas, area).AddComponent<RawImage>();
    image.texture = wide;
    image.cropToFill = crop;
  };
  // Filling a 100 by 100 square from a 200 by 100 picture keeps the full height and the middle 100
  // columns, 50 to 149, which are the green ones.
  place("Cropped", {0, 0, 100, 100}, true);
  place("Stretched", {100, 0, 100, 100}, false);
  TexturePtr shot = FrameShot(engine, display);
  ASSERT_TRUE(shot);
  // The square shows the picture's middle: green edge to edge, at its own proportions.
  for (const int x : {2, 50, 97}) EXPECT_EQ(At(*shot, x, 50), (Rgb{0, 255, 0})) << x;
  // Squeezed to half its width, the picture shows source column 4 or so two pixels in, which is
  // red, and column 194 or so near the right edge, which is blue.
  EXPECT_EQ(At(*shot, 102, 50), (Rgb{255, 0, 0})) << "stretched shows the whole width";
  EXPECT_EQ(At(*shot, 197, 50), (Rgb{0, 0, 255}));
}

TEST_F(UiRendererTest, OnlyLinesWhollyInViewCanBeRead) {
  GameObject& root = MakeCanvas();
  // Two lines' worth in a box one line high: the second line is dropped.
  AddLabel(root, "Cut", {0, 340, 200, 40}, "Cuenta creada ya puedes iniciar");
  // Four lines from the top of a box 240 high, in a mask that ends 70 below that top: the
  // third line is cut by its edge, the fourth lies beyond it.
  GameObject& viewport = MakeImageRect("Viewport", root, {0, 180, 200, 70});
  viewport.AddComponent<Mask>().showMaskGraphic = false;
  AddLabel(viewport, "Long", {0, -180, 200, 240}, "uno dos tres\ncuatro cinco\nseis\nsiete");
  AddLabel(root, "Whole", {0, 0, 200, 40}, "Hola\u00a0 amigo");
  // The same text as the cut one, in a best-fit label: it shrinks until all of it fits.
  Label& fitted = AddLabel(root, "Fitted", {0, 290, 200, 40}, "Cuenta creada ya puedes iniciar");
  fitted.resizeTextForBestFit = true;
  (void)FrameShot(engine, display);
  // Keyed by object name, so the four labels need different names; the size check below would
  // catch one that was not reported.
  std::map<std::string, std::vector<std::string>> readable;
  for (const VisibleText& shown : display.renderer().visibleTexts()) {
    readable[shown.object.Get()->name()] = shown.readable;
  }
  ASSERT_EQ(readable.size(), 4u);
  EXPECT_EQ(readable["Fitted"], (std::vector<std::string>{"Cuenta creada ya puedes iniciar"}));
  ASSERT_EQ(readable["Cut"].size(), 1u);
  // Where the first line breaks depends on the font, so only the ends are checked: the last word
  // is gone and the text still starts with the first.
  EXPECT_EQ(readable["Cut"][0].find("iniciar"), std::string::npos) << readable["Cut"][0];
  EXPECT_EQ(readable["Cut"][0].rfind("Cuenta", 0), 0u) << readable["Cut"][0];
  ASSERT_FALSE(readable["Long"].empty());
  // Readable lines come back joined by a space in one string, not one entry per line.
  EXPECT_EQ(readable["Long"], (std::vector<std::string>{"uno dos tres cuatro cinco"}));
  // The no-break space and the plain space after it are reported as a single space.
  EXPECT_EQ(readable["Whole"], (std::vector<std::string>{"Hola amigo"}));
}

// A best-fit label's size is found at the pixel size it is drawn at: under a parent whose
// scale is a hair off one (a message box's card as laid out) the text still shrinks until
// all of it shows.
TEST_F(UiRendererTest, ABestFitLabelShowsAllOfItsTextUnderAnyScale) {
  const std::string text = "uno\ndos\ntres";
  // Lays the text out with the shared fonts and no wrap width, so the height depends on the font
  // size and the two line breaks alone.
  const auto heightAt = [&](float size) {
    TextSettings settings;
    settings.style.size = size;
    return LayoutText(text, settings, FontCache::Shared()).size.y;
  };
  // Between the heights at 23 and 24: it fits at 23, not at 24.
  const float boxHeight = (heightAt(23) + heightAt(24)) / 2;
  // The box lies halfway between the two heights, so a gap above 1 leaves more than half a pixel
  // on either side and rounding cannot decide the result.
  ASSERT_LT(heightAt(23) + 1, heightAt(24));
  GameObject& root = MakeCanvas();
  // Exactly one, then the nearest floats below and above it: the smallest steps by which a scale
  // can miss one.
  for (const float scale : {1.0f, 0.99999994f, 1.0000001f}) {
    SCOPED_TRACE(scale);
    GameObject& holder = MakeRect("Holder", root, {0, 0, 200, 400});
    RectOf(holder).localScale = {scale, scale, 1};
    Label& fitted = AddLabel(holder, "Fitted", {0, 0, 200, boxHeight}, text);
    fitted.resizeTextForBestFit = true;
    // The minimum must stay below 23, the size that fits, or shrinking would stop before the third
    // line shows.
    fitted.resizeTextMinSize = 10;
    (void)FrameShot(engine, display);
    const auto shown = std::ranges::find_if(display.renderer().visibleTexts(), [](const auto& t) {
      return t.object.Get() && t.object.Get()->name() == "Fitted";
    });
    ASSERT_NE(shown, display.renderer().visibleTexts().end());
    EXPECT_EQ(shown->readable, (std::vector<std::string>{"uno dos tres"}));
    // The search above takes the first label named Fitted, so this one has to be gone before the
    // next round adds another.
    engine.DestroyImmediate(holder);
  }
}

// A post too long to lay out within a frame shows its beginning in the first frame; its
// full height reaches the layout once it is laid out aside.
TEST_F(UiRendererTest, ALongPostShowsItsBeginningAtOnceAndItsFullHeightOnceLaidOut) {
  GameObject& root = MakeCanvas();
  std::string post;
  // Grows to at least twice the threshold, counted in UTF-8 bytes rather than characters: the
  // accented letter in each line counts as two.
  for (int i = 1; post.size() < 2 * TextLayouter::kLaidOutAsideBytes; ++i)
    post += "Párrafo " + std::to_string(i) + ": el <b>zorro</b> cruza el bosque.\n";
  Label& label = AddLabel(root, "Post", {0, 0, 200, 400}, post);
  label.verticalOverflow = Label::VerticalOverflow::Overflow;
  (void)FrameShot(engine, display);
  const auto shown = std::ranges::find_if(display.renderer().visibleTexts(), [](const auto& t) {
    return t.object.Get() && t.object.Get()->name() == "Post";
  });
  ASSERT_NE(shown, display.renderer().visibleTexts().end());
  ASSERT_FALSE(shown->readable.empty());
  // The bold tags are absent from the readable text, so the expected beginning is written without
  // them.
  EXPECT_EQ(shown->readable[0].rfind("Párrafo 1: el zorro", 0), 0u) << shown->readable[0];

  // Order matters: the layout has to be finished first, then a step lets the label take it up, and
  // only then is its height compared.
  TextLayouter::Shared().FinishLayoutsUnderWay();
  engine.Step(Engine::kDefaultStep);
  TextSettings settings;
  // The reference layout repeats the label's own font size and box width; changing either in one
  // place only would make the heights differ.
  settings.style.size = 24;
  settings.wrapWidth = 200;
  EXPECT_FLOAT_EQ(label.preferredHeight(), LayoutText(post, settings, FontCache::Shared()).size.y);
}

TEST_F(UiRendererTest, MaskClipsContentAndHidesItsOwnGraphicWhenAsked) {
  GameObject& root = MakeCanvas();
  GameObject& viewport = MakeImageRect("Viewport", root, {50, 100, 100, 100});
  Paint(viewport, {1, 1, 1, 1});
  viewport.AddComponent<Mask>().showMaskGraphic = false;
  // In canvas coordinates the content covers x 0 to 200 and y 50 to 350, and the viewport x 50 to
  // 150 and y 100 to 200. The two black probes therefore lie inside the content and outside the
  // mask.
  Paint(MakeImageRect("Content", viewport, {-50, -50, 200, 300}), {1, 0, 0, 1});
  AddLabel(viewport, "Inside", {0, 50, 100, 40}, "Dentro");
  // Starts 200 above the bottom of a viewport 100 high, so it is wholly clipped and must be
  // missing from the reported texts.
  AddLabel(viewport, "Outside", {0, 200, 100, 40}, "Fuera");
  TexturePtr shot = FrameShot(engine, display);
  EXPECT_EQ(At(*shot, 100, 150), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(*shot, 40, 150), (Rgb{0, 0, 0}));   // content left of the viewport
  EXPECT_EQ(At(*shot, 100, 210), (Rgb{0, 0, 0}));  // content above it
  std::set<std::string> texts;
  for (const VisibleText& t : display.renderer().visibleTexts()) texts.insert(t.text);
  EXPECT_EQ(texts, (std::set<std::string>{"Dentro"}));
}

TEST_F(UiRendererTest, CanvasGroupOpacityReachesEverythingBelowIt) {
  GameObject& root = MakeCanvas();
  Paint(MakeImageRect("Back", root, {0, 0, 200, 400}), {1, 1, 1, 1});
  GameObject& panel = MakeRect("Panel", root, {0, 0, 200, 200});
  // Set on a panel with no graphic of its own, so the effect can only be seen through the child:
  // black at half opacity over white gives about 128.
  panel.AddComponent<CanvasGroup>().alpha = 0.5f;
  Paint(MakeImageRect("Dark", panel, {0, 0, 100, 100}), {0, 0, 0, 1});
  GameObject& hidden = MakeRect("Hidden", root, {100, 200, 100, 100});
  hidden.AddComponent<CanvasGroup>().alpha = 0;
  Paint(MakeImageRect("Gone", hidden, {0, 0, 100, 100}), {1, 0, 0, 1});
  AddLabel(hidden, "Invisible", {0, 0, 100, 40}, "Nada");
  TexturePtr shot = FrameShot(engine, display);
  const Rgb half = At(*shot, 50, 50);
  EXPECT_NEAR(half.r, 128, 2);
  EXPECT_EQ(half.r, half.b);
  EXPECT_EQ(At(*shot, 150, 250), (Rgb{255, 255, 255}));
  // A label under a group of zero opacity counts as not showing, even though it lies within the
  // frame.
  EXPECT_TRUE(display.renderer().visibleTexts().empty());
}

TEST_F(UiRendererTest, TurnedRectangleIsDrawnTurned) {
  GameObject& root = MakeCanvas();
  GameObject& video = MakeImageRect("Video", root, {0, 0, 160, 40});
  auto& rect = RectOf(video);
  // With anchors and pivot at the middle, a zero position puts the centre at (100, 200), and the
  // turn is made about that point.
  rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 0.5f};
  rect.anchoredPosition = {};
  rect.localRotation = Quat::Euler(0, 0, -90);
  Paint(video, {0, 1, 0, 1});
  TexturePtr shot = FrameShot(engine, display);
  // 160 wide and 40 high, turned a quarter: 40 wide and 160 high about the centre.
  EXPECT_EQ(At(*shot, 100, 270), (Rgb{0, 255, 0}));
  // Turned, the bar covers x 80 to 120 and y 120 to 280. Unturned it would cover x 20 to 180 and y
  // 180 to 220, so each of the three probes would then give the opposite colour.
  EXPECT_EQ(At(*shot, 100, 130), (Rgb{0, 255, 0}));
  EXPECT_EQ(At(*shot, 150, 200), (Rgb{0, 0, 0}));
}

TEST_F(UiRendererTest, LabelsShowSpanishTextWithRichTagsAndReportWhatShows) {
  GameObject& root = MakeCanvas();
  Paint(MakeImageRect("Back", root, {0, 0, 200, 400}), {1, 1, 1, 1});
  Label& header = AddLabel(root, "Header", {0, 300, 200, 100}, "<b>¿Qué tal?</b> ¡Año!");
  header.alignment = TextAnchor::MiddleCenter;
  TexturePtr shot = FrameShot(engine, display);
  int dark = 0;
  for (int y = 300; y < 400; ++y) {
    // Counts clearly dark pixels over the header's whole area, so the check does not depend on
    // exact glyph shapes or on their soft edges.
    for (int x = 0; x < 200; ++x) dark += At(*shot, x, y).r < 100 ? 1 : 0;
  }
  EXPECT_GT(dark, 50);
  ASSERT_EQ(display.renderer().visibleTexts().size(), 1u);
  const VisibleText& shown = display.renderer().visibleTexts()[0];
  EXPECT_EQ(shown.text, "¿Qué tal? ¡Año!");
  // Centred in the top quarter of the framebuffer (top-left coordinates).
  EXPECT_LT(shown.rect.y, 50);
  EXPECT_GT(shown.rect.x, 0);
}

TEST_F(UiRendererTest, DisplayGivesLayoutTheFramebufferSizeAndTheRealFonts) {
  // No frame is drawn here: creating the fixture's display is enough to set the screen size and
  // the text measurer.
  EXPECT_EQ(Screen::width(), 200);
  EXPECT_EQ(Screen::height(), 400);
  TextMeasureRequest request;
  request.fontSize = 40;
  request.text = "iiii";
  const Vec2 narrow = MeasureText(request);
  request.text = "WWWW";
  const Vec2 wide = MeasureText(request);
  EXPECT_GT(wide.x, narrow.x * 1.5f);  // the estimate gives every character the same width
}

TEST_F(UiRendererTest, FocusedInputFieldShowsACaretAfterItsMaskedText) {
  GameObject& root = MakeCanvas();
  Paint(MakeImageRect("Back", root, {0, 0, 200, 400}), {1, 1, 1, 1});
  GameObject& fieldObject = MakeImageRect("Field", root, {0, 100, 200, 60});
  Label& text = AddLabel(fieldObject, "Text", {10, 10, 180, 40}, "");
  text.richText = false;
  auto& field = fieldObject.AddComponent<InputField>();
  field.textComponent = &text;
  field.contentType = InputField::ContentType::Password;
  field.SetText("abc");
  field.ActivateInputField();
  // The caret is looked for after the last asterisk, so it is moved to the end once the text is
  // set and the field is active.
  field.MoveTextEnd();
  TexturePtr shot = FrameShot(engine, display);
  EXPECT_EQ(text.text, "***");
  ASSERT_EQ(display.renderer().visibleTexts().size(), 1u);
  const Rect shown = display.renderer().visibleTexts()[0].rect;
  // The caret: a dark column just right of the asterisks, inside the line.
  const int caretX = static_cast<int>(shown.x + shown.width);
  bool caret = false;
  // Row 130 is the middle of the text box, which spans 110 to 150. Four columns are tried to allow
  // for rounding of the edge.
  for (int x = caretX - 1; x <= caretX + 2; ++x) caret |= At(*shot, x, 130).r < 100;
  EXPECT_TRUE(caret);
}

}  // namespace
}  // namespace pelko

namespace pelko {
namespace {

TEST_F(UiRendererTest, DrawingOnlyForCapturesSkipsFramesYetCapturesAndTextsSeeTheLatestState) {
  display.SetDrawOnlyForCaptures(true);
  GameObject& root = MakeCanvas();
  GameObject& panel = MakeImageRect("Panel", root, {0, 0, 200, 400});
  Paint(panel, {1, 0, 0, 1});
  Label& label = AddLabel(root, "Title", {0, 0, 200, 40}, "Uno");
  const std::uint64_t before = display.framesDrawn();
  engine.StepFrames(5);
  EXPECT_EQ(display.framesDrawn(), before) << "nobody asked for these frames";

  label.text = "Dos";
  engine.Step(Engine::kDefaultStep);
  // The first read has to draw the waiting frame to see the new text; the second finds nothing
  // changed and uses the same one, hence a count just one higher.
  ASSERT_EQ(display.VisibleTextsNow().size(), 1u);
  EXPECT_EQ(display.VisibleTextsNow()[0].text, "Dos");
  EXPECT_EQ(display.framesDrawn(), before + 1) << "drawn once for both reads";

  // The panel gets a new colour before each capture, so a picture kept from an earlier one would
  // show the wrong colour. The probe at y = 300 is clear of the title, which ends at 40.
  Paint(panel, {0, 0, 1, 1});
  TexturePtr shot = FrameShot(engine, display);
  ASSERT_TRUE(shot);
  EXPECT_EQ(At(*shot, 100, 300), (Rgb{0, 0, 255}));
  Paint(panel, {0, 1, 0, 1});
  engine.Step(Engine::kDefaultStep);
  EXPECT_EQ(At(*display.CaptureNow(), 100, 300), (Rgb{0, 255, 0}));
}

}  // namespace
}  // namespace pelko
