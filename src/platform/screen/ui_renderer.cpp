/*
 * Draws the widget layers of an engine onto a canvas once a frame and records the text that
 * showed. Draw resets the per-frame lists, then walks each layer's tree: Enter draws an object
 * before its children, and Exit adds rings and outlines after them. Three stacks must stay in step
 * on the way: levels_ carries inherited opacity, theming and text scale, while clippers_ mirrors
 * the clips the walk pushed on the canvas. Labels go through the shared text layouter, and
 * LinkRegionsOf repeats a label's layout outside the walk to find its links.
 */
#include "platform/screen/ui_renderer.h"

#include <algorithm>
#include <boost/container/small_vector.hpp>
#include <cmath>
#include <typeindex>
#include <unordered_map>

#include "platform/engine/clock.h"
#include "platform/screen/font_text_measurer.h"
#include "platform/screen/picture_shapes.h"
#include "platform/screen/screen_backdrop.h"
#include "platform/screen/shaped_image.h"
#include "platform/widgets/dropdown.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/image.h"
#include "platform/widgets/input_field.h"
#include "platform/widgets/label.h"
#include "platform/widgets/mask.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/screen_size.h"
#include "platform/widgets/theme.h"
#include "platform/widgets/ui_canvas.h"
#include "platform/widgets/ui_raycaster.h"
#include "platform/widgets/ui_system.h"
#include "platform/widgets/utf8.h"

namespace pelko {

namespace {

constexpr float kRadiansToDegrees = 57.2957795f;
constexpr double kCaretBlinkSeconds = 0.53;
constexpr Color kOutline{0.55f, 0.58f, 0.65f, 1};
constexpr Color kFocusRing{0.10f, 0.45f, 0.95f, 1};
constexpr Color kSelectedText{0.10f, 0.45f, 0.95f, 0.30f};

// The widget the keyboard is on: a focused input field, or what Tab reached.
bool HasKeyboardFocus(const GameObject& object) {
  const EventSystem* events = EventSystem::Current();
  if (!events || events->currentSelectedGameObject() != &object) return false;
  // A widget reached by keyboard gets the ring whatever its kind; one selected otherwise gets it
  // only as a focused input field.
  if (events->keyboardSelection()) return true;
  const auto* field = object.GetComponent<InputField>();
  return field && field->isFocused();
}

// Where an object's rectangle lands in the framebuffer.
struct Placement {
  Quad quad;        // unturned rectangle and the turn about its centre
  Rect bounds;      // axis-aligned box around the turned quad
  float scale = 1;  // framebuffer pixels per local unit
};

Placement PlacementOf(RectTransform& rect, float screenHeight) {
  const std::array<Vec3, 4> c = rect.GetWorldCorners();
  // The corners run bottom-left, top-left, top-right, bottom-right. Lengths are taken along the
  // sides, so they stay the true width and height when the rectangle is turned.
  const Vec2 across{c[3].x - c[0].x, c[3].y - c[0].y};
  const Vec2 up{c[1].x - c[0].x, c[1].y - c[0].y};
  const float width = across.Length();
  const float height = up.Length();
  const Vec2 centre{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  Placement placement;
  // World y grows upward and canvas y downward: on a screen 1080 high, a centre at 100 with height
  // 40 puts the top at 1080 - 100 - 20 = 960.
  placement.quad.rect = {centre.x - width / 2, screenHeight - centre.y - height / 2, width, height};
  // Counter-clockwise in y-up world space is clockwise-negative on the canvas.
  float degrees = width > 0 ? -std::atan2(across.y, across.x) * kRadiansToDegrees : 0;
  // Snapped to exactly 0 because callers compare the rotation with 0 to choose the upright paths
  // for labels, fills and sliced sprites; rounding noise would otherwise send upright widgets down
  // the turned ones.
  if (std::abs(degrees) < 0.01f) degrees = 0;
  placement.quad.rotation = degrees;
  // The screen box of the same corners, without working them out again.
  placement.bounds = FromBottomLeft(RectTransform::ScreenRectOf(c), screenHeight);
  // A rectangle 100 units wide that covers 200 pixels has scale 2. With no width the height
  // answers, and with neither the root canvas's factor, so a collapsed rectangle still gets a
  // usable scale and nothing divides by zero.
  const Rect local = rect.rect();
  if (local.width > 0) {
    placement.scale = width / local.width;
  } else if (local.height > 0) {
    placement.scale = height / local.height;
  } else if (UiCanvas* canvas = UiCanvas::Of(rect.gameObject())) {
    placement.scale = canvas->rootCanvas().scaleFactor;
  }
  return placement;
}

Rect Union(const Rect& a, const Rect& b) {
  const float x0 = std::min(a.x, b.x);
  const float y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.width, b.x + b.width);
  const float y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  // Clamped at 0, so rectangles that lie apart give an empty one, not a negative size: 0..10
  // against 20..30 gives x 20 and width 0.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

HorizontalAlign HorizontalOf(TextAnchor anchor) {
  // The fraction runs from 0 at the left to 1 at the right; quarter thresholds avoid comparing
  // floats for equality.
  const float f = AnchorFraction(anchor, 0);
  return f < 0.25f ? HorizontalAlign::Left
                   : (f > 0.75f ? HorizontalAlign::Right : HorizontalAlign::Center);
}

VerticalAlign VerticalOf(TextAnchor anchor) {
  // Here the fraction counts up from the bottom, so a high one means Top.
  const float f = AnchorFraction(anchor, 1);
  return f > 0.75f ? VerticalAlign::Top
                   : (f < 0.25f ? VerticalAlign::Bottom : VerticalAlign::Middle);
}

// Box and scale are in framebuffer pixels, so the settings come out in pixels too. The ellipsis
// height is left at 0 for the caller to set after ShrinkToFit, whose trials must measure the whole
// text: with it set, the layout would drop lines until it fitted, and sizes that are too large
// would pass.
TextSettings SettingsOf(const Label& label, const Rect& box, float scale, Color color) {
  TextSettings settings;
  settings.style.face = FaceOf(label.fontStyle);
  settings.style.color = color;
  settings.style.size = static_cast<float>(label.fontSize) * scale;
  settings.rich = label.richText;
  // A wrap width of 0 means no wrapping, so a wrapping label in a box without width gets 1 to keep
  // it wrapping.
  settings.wrapWidth =
      label.horizontalOverflow == Label::HorizontalOverflow::Wrap ? std::max(1.0f, box.width) : 0;
  settings.lineSpacing = label.lineSpacing;
  settings.horizontal = HorizontalOf(label.alignment);
  settings.vertical = VerticalOf(label.alignment);
  settings.truncate = label.verticalOverflow == Label::VerticalOverflow::Truncate;
  settings.markupScale = scale;
  return settings;
}

// For a best-fit label: the largest whole pixel size between its own and its minimum at
// which the whole text fits `box` (the minimum when none does). The sizes tried are the
// pixel sizes the fonts draw at: a scale a hair below one makes 42 read 41.99999, which
// the fonts draw at 42.
void ShrinkToFit(const Label& label, const Rect& box, float scale, TextLayouter& layouter,
                 TextSettings& settings) {
  const auto fits = [&](int size) {
    TextSettings trial = settings;
    trial.style.size = static_cast<float>(size);
    const Vec2 laid = layouter.Layout(label.text, trial).size;
    constexpr float kSlack = 0.5f;
    // The width is tested only for unwrapped text; wrapped lines are already broken to the box's
    // width.
    return laid.y <= box.height + kSlack && (trial.wrapWidth > 0 || laid.x <= box.width + kSlack);
  };
  // The label's own size is tried first, so text that fits costs one layout. The minimum is capped
  // at that size, so a larger minimum never enlarges the label.
  int high = FontCache::PixelSize(settings.style.size);
  int low = std::min(high, std::max(1, static_cast<int>(std::lround(
                                           static_cast<float>(label.resizeTextMinSize) * scale))));
  if (!fits(high)) {
    while (low < high) {  // fits(low) may fail: then low is the answer anyway
      // Rounded up so that low = middle always moves on; with 10 and 11 left, rounding down would
      // try 10 for ever. From 10 to 40 with 24 the largest that fits, the loop tries 25, 17, 21,
      // 23 and 24.
      const int middle = (low + high + 1) / 2;
      if (fits(middle)) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    high = low;
  }
  settings.style.size = static_cast<float>(high);
}

// Where a block of `size` sits in `box` under the label's alignment.
Vec2 AlignedOrigin(const Rect& box, Vec2 size, TextAnchor anchor) {
  const float fx = AnchorFraction(anchor, 0);
  const float fy = 1 - AnchorFraction(anchor, 1);  // 0 top, 1 bottom on the canvas
  // A block 100 wide centred in a box of 300 starts 100 in. One larger than the box gets a
  // negative offset, so centred text runs over both sides equally.
  return {box.x + (box.width - size.x) * fx, box.y + (box.height - size.y) * fy};
}

// Whether `inner` lies in `outer`, give or take a pixel of rounding.
bool Inside(const Rect& inner, const Rect& outer) {
  constexpr float kSlack = 1;
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}

// The stretches of whole lines that show inside `open` (see VisibleText::readable).
std::vector<std::string> ReadableStretches(const TextLayout& layout,
                                           const std::vector<PlacedPiece>& placed,
                                           const Rect& open) {
  // Pieces missing from `placed`, being cut off or outside the clip, keep false and so spoil their
  // line.
  std::vector<bool> pieceInView(layout.pieces.size(), false);
  for (const PlacedPiece& each : placed) {
    // Pointer arithmetic gives the piece's place in the layout, so `placed` must come from this
    // same layout; copies with changed rectangles still work.
    const auto index = static_cast<std::size_t>(each.piece - layout.pieces.data());
    // Blank pieces count as in view, since a trailing space past the edge hides nothing from a
    // reader.
    const bool blank = each.piece->text.find_first_not_of(" \t") == std::string::npos;
    if (index < pieceInView.size()) pieceInView[index] = blank || Inside(each.rect, open);
  }
  std::vector<std::string> stretches;
  std::string stretch;
  for (const TextLine& line : layout.lines) {
    bool whole = true;
    for (std::size_t i = line.firstPiece; whole && i < line.firstPiece + line.pieceCount; ++i)
      whole = pieceInView[i];
    // A line that is not whole ends the stretch: with the third of four lines cut, the result is
    // lines one and two together, then line four. The added space keeps words apart across a line
    // break. A line without pieces counts as whole.
    if (whole) {
      for (std::size_t i = line.firstPiece; i < line.firstPiece + line.pieceCount; ++i)
        stretch += layout.pieces[i].text;
      stretch += " ";
    } else if (!stretch.empty()) {
      stretches.push_back(CollapseWhiteSpace(stretch));
      stretch.clear();
    }
  }
  if (!stretch.empty()) stretches.push_back(CollapseWhiteSpace(stretch));
  return stretches;
}

// What a component is to the renderer. Found by its exact type once per type: the walk
// asks for every component of every object each frame, and a dynamic_cast per question
// cost more than the rest of an unchanged frame.
enum class Part : std::uint8_t {
  Other,
  Image,
  RawImage,
  Label,
  CanvasGroup,
  Mask,
  RectMask2D,
  InputField,
  Dropdown,
  ThemeScope
};

Part PartOf(const Component& component) {
  static std::unordered_map<std::type_index, Part> known;  // frame-loop thread only
  // The object's dynamic type, so a class derived from Label gets its own entry, filled by the
  // casts below once and looked up from then on.
  const std::type_index type(typeid(component));
  if (auto found = known.find(type); found != known.end()) return found->second;
  const Part part = dynamic_cast<const Image*>(&component)         ? Part::Image
                    : dynamic_cast<const RawImage*>(&component)    ? Part::RawImage
                    : dynamic_cast<const Label*>(&component)       ? Part::Label
                    : dynamic_cast<const CanvasGroup*>(&component) ? Part::CanvasGroup
                    : dynamic_cast<const ThemeScope*>(&component)  ? Part::ThemeScope
                    : dynamic_cast<const Mask*>(&component)        ? Part::Mask
                    : dynamic_cast<const RectMask2D*>(&component)  ? Part::RectMask2D
                    : dynamic_cast<const InputField*>(&component)  ? Part::InputField
                    : dynamic_cast<const Dropdown*>(&component)    ? Part::Dropdown
                                                                   : Part::Other;
  known.emplace(type, part);
  return part;
}

// An object's components as the renderer sees them, in one pass; the first of each kind
// (as GetComponent answers), the graphics in order.
struct Parts {
  // Up to four graphics are held inline, without a heap allocation for each object and frame.
  boost::container::small_vector<std::pair<Part, const Graphic*>, 4> graphics;
  float groupsAlpha = 1;  // this object's active groups
  bool hasGroup = false;
  bool ignoresParentGroups = false;
  const Mask* mask = nullptr;
  const RectMask2D* rectMask = nullptr;
  const InputField* field = nullptr;
  const Dropdown* dropdown = nullptr;
  const ThemeScope* scope = nullptr;
};

Parts Classify(const GameObject& object) {
  Parts parts;
  for (const auto& owned : object.components()) {
    const Component& component = *owned;
    if (!component.IsAlive()) continue;
    const Part part = PartOf(component);
    switch (part) {
      case Part::Image:
      case Part::RawImage:
      case Part::Label:
        // PartOf has already settled the type, so the static casts in this switch need no check of
        // their own.
        parts.graphics.emplace_back(part, static_cast<const Graphic*>(&component));
        break;
      case Part::CanvasGroup: {
        const auto& group = static_cast<const CanvasGroup&>(component);
        // Disabled groups are left out here, while masks, fields and dropdowns are recorded either
        // way and Enter checks whether they are active.
        if (!group.isActiveAndEnabled()) break;
        parts.hasGroup = true;
        // Several groups on one object multiply: 0.5 and 0.5 give 0.25. One that ignores its
        // parents is enough to cut the object off from them.
        parts.groupsAlpha *= group.alpha;
        parts.ignoresParentGroups = parts.ignoresParentGroups || group.ignoreParentGroups;
        break;
      }
      case Part::Mask:
        if (!parts.mask) parts.mask = static_cast<const Mask*>(&component);
        break;
      case Part::RectMask2D:
        if (!parts.rectMask) parts.rectMask = static_cast<const RectMask2D*>(&component);
        break;
      case Part::InputField:
        if (!parts.field) parts.field = static_cast<const InputField*>(&component);
        break;
      case Part::Dropdown:
        if (!parts.dropdown) parts.dropdown = static_cast<const Dropdown*>(&component);
        break;
      case Part::ThemeScope:
        if (!parts.scope) parts.scope = static_cast<const ThemeScope*>(&component);
        break;
      case Part::Other:
        break;
    }
  }
  return parts;
}

bool HasChildNamed(const GameObject& object, std::string_view name) {
  for (const auto& child : object.children()) {
    if (child->name() == name) return true;
  }
  return false;
}

}  // namespace

// With no layouter given, text_ uses the shared one, the same that LinkRegionsOf asks, so both can
// find the same cached layouts.
UiRenderer::UiRenderer(Canvas& canvas) : canvas_(canvas), text_(canvas) {}

// The label's characters as they show: markup read the way the text renderer reads it. A
// long post's are remembered: reading megabytes of markup every frame would stall the frames.
std::string UiRenderer::ShownText(const Label& label) {
  if (!label.richText) return label.text;
  if (label.text.size() < TextLayouter::kLaidOutAsideBytes) return RichTextShownText(label.text);
  // Matched by the full text, so an edited post is read again. At most four are kept, and the one
  // added first makes room, however recently it was used.
  for (const auto& [text, shown] : longShownTexts_)
    if (text == label.text) return shown;
  constexpr std::size_t kRemembered = 4;
  if (longShownTexts_.size() >= kRemembered) longShownTexts_.erase(longShownTexts_.begin());
  longShownTexts_.emplace_back(label.text, RichTextShownText(label.text));
  return longShownTexts_.back().second;
}

void UiRenderer::Draw(Engine& engine) {
  // The canvas goes first: text_ compares its masks' last use with the canvas's frame number.
  canvas_.BeginFrame();
  text_.BeginFrame();
  if (!backdrop || !backdrop->Paint(canvas_)) canvas_.Clear(background);
  // visibleTexts_ describes one frame only; the other two lists must not carry objects over from
  // an earlier one.
  visibleTexts_.clear();
  clippers_.clear();
  openLists_.clear();
  if (UiSystem* system = UiSystem::Find(engine)) {
    for (UiCanvas* layer : system->CanvasesInDrawOrder()) {
      // Counted so that exactly these clips are popped after the layer's walk and the next layer
      // starts from the same clip.
      const std::size_t clips = PushAncestorClips(layer->gameObject());
      // The groups above a layer, folded once; the walk folds the rest.
      const GameObject* above = layer->gameObject().parent();
      Level outer;
      if (above) {
        outer = {CanvasGroup::EffectiveAlpha(*above), ThemeScope::ColorsReach(*above),
                 ThemeScope::TextScaleAt(*above)};
      }
      // The base entry that Enter reads at the layer's root; Exit never pops it.
      levels_.assign(1, outer);
      // The stacks balance only if Exit runs for just the objects Enter accepted: when Enter
      // returns false it has left nothing on levels_ or clippers_.
      WalkUiTree(
          layer->gameObject(), [this](GameObject& object) { return Enter(object); },
          [this](GameObject& object) { Exit(object); });
      for (std::size_t i = 0; i < clips; ++i) canvas_.PopClip();
    }
  }
  canvas_.FinishFrame();
}

// A nested layer drawn in its own turn is still clipped by the masks above it.
std::size_t UiRenderer::PushAncestorClips(const GameObject& layer) {
  std::vector<const GameObject*> clippers;
  for (const GameObject* up = layer.parent(); up; up = up->parent()) {
    if (ClipsChildren(*up)) clippers.push_back(up);
  }
  const auto screenHeight = static_cast<float>(canvas_.height());
  std::size_t pushed = 0;
  // Collected from the inside out and pushed in reverse, so the outermost clip goes first, as a
  // walk down from the root would nest them. Ancestors without a rectangle push nothing and are
  // not counted.
  for (auto it = clippers.rbegin(); it != clippers.rend(); ++it) {
    if (auto* rect = AsRectTransform((*it)->transform())) {
      canvas_.PushClip(PlacementOf(*rect, screenHeight).bounds);
      ++pushed;
    }
  }
  return pushed;
}

bool UiRenderer::Enter(GameObject& object) {
  const Level outer = levels_.back();
  auto* rect = AsRectTransform(object.transform());
  if (!rect) {
    // Without a rectangle nothing is drawn, but the children are still walked; the unchanged level
    // is pushed so that Exit has one to pop.
    levels_.push_back(outer);
    return true;
  }
  const Parts parts = Classify(object);
  Level level = outer;
  // Under a parent at 0.5, a group of 0.8 draws at 0.4, or at 0.8 when it ignores its parents.
  level.groupsAlpha = parts.groupsAlpha * (parts.ignoresParentGroups ? 1 : outer.groupsAlpha);
  const float alpha = level.groupsAlpha;
  if (parts.scope && parts.scope->enabled()) {
    // A scope replaces what was inherited instead of adding to it, so an inner scope without text
    // sizing brings the scale back to 1.
    level.themed = parts.scope->colors;
    level.textScale = parts.scope->textSize ? Theme::Current().textScale() : 1;
  }
  // A group faded out hides everything under it; nothing there can show.
  if (parts.hasGroup && alpha <= 0) return false;
  const auto screenHeight = static_cast<float>(canvas_.height());
  const Placement placement = PlacementOf(*rect, screenHeight);
  const bool masks = parts.mask && parts.mask->isActiveAndEnabled();
  // A mask whose graphic is hidden still clips its children; only the drawing of this object's own
  // graphics is skipped.
  const bool hideOwnGraphic = masks && !parts.mask->showMaskGraphic;
  for (const auto& [part, graphic] : parts.graphics) {
    if (hideOwnGraphic || !graphic->isActiveAndEnabled()) continue;
    const Color color = ThemedColorUnder(*graphic, alpha, level.themed);
    // The reader's text size enlarges labels only; images keep the plain placement scale.
    const float textScale = placement.scale * level.textScale;
    if (part == Part::Image) {
      DrawImage(static_cast<const Image&>(*graphic), placement.quad, placement.scale, color);
    } else if (part == Part::RawImage) {
      DrawRawImage(static_cast<const RawImage&>(*graphic), placement.quad, color);
    } else if (placement.quad.rotation == 0) {
      // Unturned, the bounds are the quad's own rectangle, and the glyphs can be drawn at whole
      // pixels.
      DrawLabel(static_cast<const Label&>(*graphic), placement.bounds, textScale, color);
    } else {
      DrawTurnedLabel(static_cast<const Label&>(*graphic), placement.quad, textScale, color);
    }
  }
  // Drawn after the object's own graphics and before its children, so whatever the children draw
  // lands on top of the caret.
  if (parts.field && parts.field->isActiveAndEnabled()) DrawCaret(*parts.field);
  // A direct child named Arrow turns off this whole block: neither the drawn arrow nor the outline
  // of the open list.
  if (const Dropdown* dropdown = parts.dropdown;
      dropdown && dropdown->isActiveAndEnabled() && !HasChildNamed(object, "Arrow")) {
    // Only noted here; Exit draws the outline when the walk leaves the list, so that its items do
    // not cover it.
    if (const GameObject* list = dropdown->list()) openLists_.push_back(list);
    const Label* caption = dropdown->captionText.Get();
    DrawDropdownArrow(placement.bounds, placement.scale,
                      caption ? ThemedColor(*caption) : Color{0.2f, 0.2f, 0.2f, 1});
  }
  if (masks || (parts.rectMask && parts.rectMask->isActiveAndEnabled())) {
    // Pushed after the object's own graphics, so it limits only what follows. The clip is the
    // upright box around the object, even for a turned one.
    canvas_.PushClip(placement.bounds);
    clippers_.push_back(&object);
    // Nothing of a viewport scrolled entirely out of the clip can show.
    if (Intersect(canvas_.clip(), placement.bounds).width <= 0) {
      // Undone here because a refused object gets no Exit to pop it.
      canvas_.PopClip();
      clippers_.pop_back();
      return false;
    }
  }
  // Pushed after the last early return, so a refused object leaves levels_ as it was.
  levels_.push_back(level);
  return true;
}

void UiRenderer::Exit(GameObject& object) {
  // After the children, so that nothing of the widget covers its ring.
  if (HasKeyboardFocus(object)) {
    if (auto* rect = AsRectTransform(object.transform())) {
      const Placement placement = PlacementOf(*rect, static_cast<float>(canvas_.height()));
      // Four units thick but at least 2 pixels: scale 2 gives 8, scale 0.25 gives 2.
      canvas_.DrawBorder(placement.bounds, std::max(2.0f, std::round(4 * placement.scale)),
                         kFocusRing);
    }
  }
  if (auto open = std::find(openLists_.begin(), openLists_.end(), &object);
      open != openLists_.end()) {
    openLists_.erase(open);
    if (auto* rect = AsRectTransform(object.transform())) {
      const Placement placement = PlacementOf(*rect, static_cast<float>(canvas_.height()));
      canvas_.DrawBorder(placement.bounds, std::max(1.0f, std::round(2 * placement.scale)),
                         kOutline);
    }
  }
  // Popped after the ring and the outline, which are therefore drawn under the object's own clip.
  // The identity check leaves alone a clip pushed by an ancestor.
  if (!clippers_.empty() && clippers_.back() == &object) {
    canvas_.PopClip();
    clippers_.pop_back();
  }
  if (levels_.size() > 1) levels_.pop_back();
}

void UiRenderer::DrawImage(const Image& image, const Quad& quad, float scale, Color color) {
  if (color.a <= 0) return;
  if (DrawShapedImage(canvas_, image, quad, scale, color)) return;
  const SpritePtr& sprite = image.activeSprite();
  Quad target = quad;
  // Sliced images are left out, as they are meant to stretch to the rectangle between fixed
  // borders.
  if (sprite && image.preserveAspect && image.type != Image::Type::Sliced) {
    target.rect = FitPreservingAspect(quad.rect, sprite->rect.width, sprite->rect.height);
  }
  // Horizontal and vertical fills show a share of the rectangle from their origin edge.
  bool clipped = false;
  // The share is cut out with a clip rather than by shrinking the target, so the picture keeps its
  // scale. Clips are upright rectangles, hence the test for no rotation.
  if (image.type == Image::Type::Filled && quad.rotation == 0) {
    const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    Rect shown = target.rect;
    if (image.fillMethod == Image::FillMethod::Horizontal) {
      shown.width *= amount;
      // A rectangle at x 100 and 200 wide, filled to 0.25, shows 50 pixels; from origin 1, the
      // right edge, they start at 100 + 200 - 50 = 250.
      if (image.fillOrigin == 1) shown.x = target.rect.x + target.rect.width - shown.width;
      clipped = true;
    } else if (image.fillMethod == Image::FillMethod::Vertical) {
      shown.height *= amount;
      // Origin 0 is the bottom edge, which lies at the larger y on the canvas, so the shown part
      // has to be moved down.
      if (image.fillOrigin == 0) shown.y = target.rect.y + target.rect.height - shown.height;
      clipped = true;
    }
    if (clipped) canvas_.PushClip(shown);
  }
  if (!sprite || !sprite->texture) {
    canvas_.FillRect(target, color);
  } else if (image.type == Image::Type::Sliced && quad.rotation == 0) {
    canvas_.DrawSlicedSprite(*sprite, target.rect, color);
  } else {
    canvas_.DrawSprite(*sprite, target, color);
  }
  if (clipped) canvas_.PopClip();
}

void UiRenderer::DrawRawImage(const RawImage& image, const Quad& quad, Color color) {
  if (color.a <= 0) return;
  if (!image.texture) {
    canvas_.FillRect(quad, color);
    return;
  }
  Rect source = SourceRectFromUv(image.uvRect, *image.texture);
  // Cropping wins when both options are set, since the fitting below is then skipped.
  if (image.cropToFill) source = CropToAspect(source, quad.rect.width, quad.rect.height);
  Quad drawn = quad;
  if (image.preserveAspect && !image.cropToFill && source.width > 0 && source.height > 0) {
    // The whole picture, as large as fits, centred: a box of another shape shows bands.
    const float scale = std::min(quad.rect.width / source.width, quad.rect.height / source.height);
    // A 400 by 200 source in a 100 by 100 box gets scale 0.25 and draws 100 by 50, with bands of
    // 25 above and below.
    const float width = source.width * scale;
    const float height = source.height * scale;
    drawn.rect = {quad.rect.x + (quad.rect.width - width) / 2,
                  quad.rect.y + (quad.rect.height - height) / 2, width, height};
  }
  canvas_.DrawTexture(image.texture, drawn, color, &source);
}

void UiRenderer::DrawLabel(const Label& label, const Rect& box, float scale, Color color) {
  if (color.a <= 0 || label.text.empty()) return;
  const Rect screen{0, 0, static_cast<float>(canvas_.width()),
                    static_cast<float>(canvas_.height())};
  const Rect open = Intersect(canvas_.clip(), screen);
  TextSettings settings = SettingsOf(label, box, scale, color);
  if (label.resizeTextForBestFit) ShrinkToFit(label, box, scale, text_.layouter(), settings);
  // Set only after ShrinkToFit, so that the fitting measured the full text.
  if (label.ellipsis && settings.truncate) settings.ellipsisHeight = box.height;
  // Laid out and placed once: the pieces drawn are the ones reported readable. The clip lies
  // within the screen, so `open` is the clip the pieces are drawn under.
  const TextLayout& layout = text_.layouter().Layout(label.text, settings);
  const std::vector<PlacedPiece> placed = Place(layout, box, settings, &open);
  // This overload lays nothing out; the one taking a string would, and could invalidate `layout`
  // and the pieces pointing into it, both still needed for the report below.
  text_.Draw(placed, settings.style.color);
  const Vec2 shown{layout.size.x,
                   settings.truncate ? std::min(layout.size.y, box.height) : layout.size.y};
  // Aligned with the height cut to the box, so truncated text is reported where its visible part
  // stands and not shifted by the lines that were dropped.
  const Vec2 origin = AlignedOrigin(box, shown, label.alignment);
  const Rect visible = Intersect(open, {origin.x, origin.y, shown.x, shown.y});
  if (visible.width <= 0 || visible.height <= 0) return;
  visibleTexts_.push_back({Ref<GameObject>(&label.gameObject()), ShownText(label), visible,
                           ReadableStretches(layout, placed, open), color, LinkRegions(placed)});
}

std::vector<LinkRegion> UiRenderer::LinkRegionsOf(const Label& label) {
  auto* rect = AsRectTransform(label.gameObject().transform());
  // Plain text holds no links, and turned labels report none, here as in DrawTurnedLabel.
  if (!rect || label.text.empty() || !label.richText) return {};
  const auto screenHeight = static_cast<float>(Screen::height());
  const Placement placement = PlacementOf(*rect, screenHeight);
  if (placement.quad.rotation != 0) return {};
  const Rect& box = placement.bounds;
  TextLayouter& layouter = TextLayouter::Shared();
  // At the reader's text size where the look sets it, as Draw lays the label out.
  const float scale = placement.scale * ThemeScope::TextScaleAt(label.gameObject());
  TextSettings settings = SettingsOf(label, box, scale, label.color);
  if (label.resizeTextForBestFit) ShrinkToFit(label, box, scale, layouter, settings);
  if (label.ellipsis && settings.truncate) settings.ellipsisHeight = box.height;
  const TextLayout& layout = layouter.Layout(label.text, settings);
  // Placed without a clip, so links scrolled out of view are included too.
  std::vector<LinkRegion> links = LinkRegions(Place(layout, box, settings));
  // From canvas coordinates to the screen's, whose origin is at the bottom left, the space
  // LinkAt's point must be given in.
  for (LinkRegion& region : links) region.rect = FromBottomLeft(region.rect, screenHeight);
  return links;
}

std::optional<std::string> UiRenderer::LinkAt(const Label& label, Vec2 screenPoint) {
  const std::vector<LinkRegion> links = LinkRegionsOf(label);
  // Qualified because the member of the same name hides the free function. The link is returned as
  // a copy, as `links` ends with this call.
  if (const std::string* link = pelko::LinkAt(links, screenPoint)) return *link;
  return std::nullopt;
}

// Laid out in the label's unturned rectangle, each piece drawn turned about its centre. What
// is reported on screen is each piece's box as turned.
void UiRenderer::DrawTurnedLabel(const Label& label, const Quad& quad, float scale, Color color) {
  if (color.a <= 0 || label.text.empty()) return;
  const Rect& box = quad.rect;
  TextSettings settings = SettingsOf(label, box, scale, color);
  if (label.resizeTextForBestFit) ShrinkToFit(label, box, scale, text_.layouter(), settings);
  const TextLayout& layout = text_.layouter().Layout(label.text, settings);
  const std::vector<PlacedPiece> placed = Place(layout, box, settings);
  // The quad's pivot is a fraction of its rectangle: 0.5 and 0.5 give the centre.
  const Vec2 pivot{box.x + quad.pivot.x * box.width, box.y + quad.pivot.y * box.height};
  text_.DrawTurned(placed, color, pivot, quad.rotation);
  // Copies with new rectangles but the same piece pointers, which ReadableStretches needs to find
  // each piece in the layout.
  std::vector<PlacedPiece> turned = placed;
  for (PlacedPiece& each : turned) each.rect = TurnedBounds(each.rect, pivot, quad.rotation);
  const Rect screen{0, 0, static_cast<float>(canvas_.width()),
                    static_cast<float>(canvas_.height())};
  const Rect open = Intersect(canvas_.clip(), screen);
  Rect shown{};
  // The first piece replaces the empty start value; a union with it would stretch the box to the
  // canvas's corner.
  for (const PlacedPiece& each : turned)
    shown = shown.width > 0 ? Union(shown, each.rect) : each.rect;
  const Rect visible = Intersect(open, shown);
  if (visible.width <= 0 || visible.height <= 0) return;
  visibleTexts_.push_back({Ref<GameObject>(&label.gameObject()),
                           ShownText(label),
                           visible,
                           ReadableStretches(layout, turned, open),
                           color,
                           {}});
}

void UiRenderer::DrawCaret(const InputField& field) {
  const Label* label = field.textComponent.Get();
  if (!field.isFocused() || !label || !label->isActiveAndEnabled()) return;
  // Comes before the read-only test, so a read-only field shows its selection though it never
  // shows a caret.
  if (field.allSelected()) {
    DrawSelection(field, *label);
    return;
  }
  if (field.readOnly) return;
  // Shown for the first 0.53 of every 1.06 seconds: at 2.5 s the remainder is 0.38 and the caret
  // shows, at 3 s it is 0.88 and it does not. Unscaled time keeps it blinking when game time is
  // slowed or stopped.
  if (std::fmod(Time::unscaledTime(), 2 * kCaretBlinkSeconds) >= kCaretBlinkSeconds) return;
  auto* rect = label->rectTransform();
  if (!rect) return;
  const Placement placement = PlacementOf(*rect, static_cast<float>(canvas_.height()));
  const Rect& box = placement.bounds;
  Color color = ThemedColor(*label);
  if (color.a <= 0) return;
  TextSettings settings = SettingsOf(
      *label, box, placement.scale * ThemeScope::TextScaleAt(label->gameObject()), color);
  // Typed markup must be measured as the characters themselves, or the caret would drift from
  // them.
  settings.rich = false;
  const std::string shown = field.displayText();
  // The caret counts characters while substr wants bytes: in "año", position 2 is byte offset 3,
  // because ñ takes two.
  const std::string before =
      shown.substr(0, Utf8Offset(shown, static_cast<std::size_t>(field.caretPosition())));
  TextLayouter& layouter = text_.layouter();
  // Both are copies, not references: the second Layout call may invalidate what the first
  // returned.
  const TextLayout whole = layouter.Layout(shown, settings);
  const TextLayout prefix = layouter.Layout(before, settings);
  const FontMetrics metrics =
      layouter.fonts().Metrics(settings.style.face, FontCache::PixelSize(settings.style.size));
  const float lineHeight = static_cast<float>(metrics.lineSkip) * settings.lineSpacing;
  // The caret stands at the end of the text before it, so on that text's last line, as far in as
  // that line is wide.
  const std::size_t line = prefix.lines.empty() ? 0 : prefix.lines.size() - 1;
  const float lineWidth = line < whole.lines.size() ? whole.lines[line].width : 0;
  const float intoLine = prefix.lines.empty() ? 0 : prefix.lines[line].width;
  const float lineTop =
      line < whole.lines.size() ? whole.lines[line].y : static_cast<float>(line) * lineHeight;
  // The caret's own line sets the horizontal alignment and the whole block the vertical one. In a
  // centred box 200 wide, a line of 80 starts at 60, and with 30 before the caret it stands at 90.
  // An empty field still gets one line of height.
  const Vec2 blockSize{lineWidth, std::max(whole.size.y, lineHeight)};
  const Vec2 lineOrigin = AlignedOrigin(box, blockSize, label->alignment);
  const float width = std::max(1.0f, std::round(2 * placement.scale));
  canvas_.FillRect(Rect{lineOrigin.x + intoLine, lineOrigin.y + lineTop, width, lineHeight}, color);
}

void UiRenderer::DrawSelection(const InputField& field, const Label& label) {
  auto* rect = label.rectTransform();
  if (!rect) return;
  const Placement placement = PlacementOf(*rect, static_cast<float>(canvas_.height()));
  TextSettings settings =
      SettingsOf(label, placement.bounds,
                 placement.scale * ThemeScope::TextScaleAt(label.gameObject()), kSelectedText);
  settings.rich = false;
  TextLayouter& layouter = text_.layouter();
  const TextLayout whole = layouter.Layout(field.displayText(), settings);
  const Vec2 origin = AlignedOrigin(placement.bounds, whole.size, label.alignment);
  // One rectangle over the whole text block, as wide as its widest line, not one for each line.
  canvas_.FillRect(Rect{origin.x, origin.y, whole.size.x, whole.size.y}, kSelectedText);
}

void UiRenderer::DrawDropdownArrow(const Rect& box, float scale, Color color) {
  if (color.a <= 0 || box.height <= 0) return;
  // A box 60 high at scale 1 gives 24, one 100 high is capped at 28.
  const float size = std::min(box.height * 0.4f, 28 * scale);
  // Placed from the right edge by the box's height: for a box 300 wide and 60 high the area runs
  // from 252 to 288, leaving 12 free.
  const Rect area{box.x + box.width - box.height * 0.8f, box.y, box.height * 0.6f, box.height};
  TextSettings settings;
  settings.style.color = color;
  settings.style.size = size;
  settings.rich = false;
  settings.horizontal = HorizontalAlign::Center;
  settings.vertical = VerticalAlign::Middle;
  text_.Draw("\xE2\x96\xBC", area, settings);  // ▼
}

// Turns each run of white space into one space and drops it at both ends: a space is only noted
// when met and written before the next other character, so "  a \n b " becomes "a b".
std::string CollapseWhiteSpace(std::string_view text) {
  std::string collapsed;
  collapsed.reserve(text.size());
  bool space = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A no-break space is two bytes in UTF-8, so it is compared as a pair and its second byte
    // skipped below. At the last byte substr just returns one.
    const bool nbsp = text.substr(i, 2) == "\u00a0";
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (nbsp || c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      // Stays false while nothing has been written, which drops leading white space.
      space = !collapsed.empty();
      if (nbsp) ++i;
      continue;
    }
    if (space) collapsed += ' ';
    space = false;
    collapsed += text[i];
  }
  return collapsed;
}

}  // namespace pelko
