#pragma once
// Draws the user-interface trees of an engine into a framebuffer, in the order hit testing
// reads them (ui_raycaster.h): root canvases and nested ones with their own sorting by
// sortingOrder, within a canvas each parent
// before its children and siblings in order, so what is drawn last is what takes a click.
//
// Per object: its rectangle's world corners give the quad (canvas scale, local scale and
// rotation included; a picture turned by -90° is drawn turned). Images draw their active
// sprite (simple, sliced, preserve-aspect, horizontal and vertical fills) or a flat panel;
// raw images their texture region; radial fills, tiles and fills on turned items as
// triangles (shaped_image.h); labels their text (wrapping, alignment, rich-text tags) at
// fontSize × the rectangle's scale, turned with a turned parent. Colours are the graphics'
// EffectiveColor(), which already carries the canvas groups' opacity; a subtree whose groups fade
// it out entirely is skipped. An enabled Mask or RectMask2D clips its children to its rectangle (a
// Mask without showMaskGraphic draws nothing itself). What the model has no graphic for is drawn
// here: the caret of a focused input field (or the highlight of its selected text), the
// arrow of a drop-down, the outline of its open list, and the focus ring round the widget
// the keyboard is on (a focused input field, or what Tab reached).
//
// Every label that shows (active, inside the screen, not clipped away, alpha above zero)
// is remembered with its text and the part of it on screen, for tours and tests.
//
//   UiRenderer renderer(canvas);
//   renderer.Draw(engine);                          // after the layout pass
//   for (const VisibleText& t : renderer.visibleTexts()) std::puts(t.text.c_str());
//
// Bound to one canvas; frame-loop thread only.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/screen/canvas.h"
#include "platform/screen/text_renderer.h"

namespace pelko {

class Image;
class InputField;
class Label;
class RawImage;
class RectTransform;

struct VisibleText {
  Ref<GameObject> object;
  std::string text;  // as shown, without rich-text tags
  Rect rect;         // the visible part, framebuffer pixels from the top-left corner
  // What a reader can read of it: each stretch of consecutive lines that lie wholly in view
  // (not dropped by truncation, not cut by a mask or the screen's edge), white space runs
  // collapsed to one space. Lines cut out of view end a stretch.
  std::vector<std::string> readable;
  Color color;  // the text's colour as drawn (the reader's look and the groups' alpha applied)
  // Its rich-text links as drawn, framebuffer pixels from the top-left corner.
  std::vector<LinkRegion> links;
};

// White space runs (spaces, line breaks, tabs, non-breaking spaces) as one space, none at the
// ends: how texts compare when a line break may fall anywhere.
[[nodiscard]] std::string CollapseWhiteSpace(std::string_view text);

class ScreenBackdrop;

class UiRenderer {
 public:
  explicit UiRenderer(Canvas& canvas);

  // What fills the framebuffer before the trees are drawn: the backdrop's picture (the 3D
  // frame) when it has one, else this colour.
  Color background{0, 0, 0, 1};
  ScreenBackdrop* backdrop = nullptr;

  // Starts a canvas frame, clears it and draws every root canvas of the engine (the canvas
  // draws nothing when that is what the framebuffer already shows).
  void Draw(Engine& engine);
  [[nodiscard]] const std::vector<VisibleText>& visibleTexts() const { return visibleTexts_; }
  // The rich-text links of `label` laid out as Draw lays the label out now, in screen pixels
  // (origin bottom-left, as pointer positions); none on a turned label.
  [[nodiscard]] static std::vector<LinkRegion> LinkRegionsOf(const Label& label);
  // The link under `screenPoint` (screen pixels, origin bottom-left), if any.
  [[nodiscard]] static std::optional<std::string> LinkAt(const Label& label, Vec2 screenPoint);
  [[nodiscard]] Canvas& canvas() { return canvas_; }
  [[nodiscard]] TextRenderer& text() { return text_; }

 private:
  bool Enter(GameObject& object);
  [[nodiscard]] std::size_t PushAncestorClips(const GameObject& layer);
  void Exit(GameObject& object);
  // `color` is the graphic's colour under the canvas groups above it.
  void DrawImage(const Image& image, const Quad& quad, float scale, Color color);
  void DrawRawImage(const RawImage& image, const Quad& quad, Color color);
  void DrawLabel(const Label& label, const Rect& box, float scale, Color color);
  void DrawTurnedLabel(const Label& label, const Quad& quad, float scale, Color color);
  void DrawCaret(const InputField& field);
  void DrawSelection(const InputField& field, const Label& label);
  void DrawDropdownArrow(const Rect& box, float scale, Color color);
  [[nodiscard]] std::string ShownText(const Label& label);

  Canvas& canvas_;
  TextRenderer text_;
  std::vector<VisibleText> visibleTexts_;
  std::vector<const GameObject*> clippers_;
  // What reaches each object entered from above, outermost first: the canvas groups' alpha
  // folded down, and the reader's look of the nearest theme scope.
  struct Level {
    float groupsAlpha = 1;
    bool themed = false;
    float textScale = 1;
  };
  std::vector<Level> levels_{Level{}};
  // The lists of open drop-downs met so far this frame, outlined once drawn.
  std::vector<const GameObject*> openLists_;
  // Long labels' texts and what they show, newest last.
  std::vector<std::pair<std::string, std::string>> longShownTexts_;
};

}  // namespace pelko
