#pragma once
// The root of a user-interface tree (the UI canvas; the framebuffer the screen draws into
// is platform/screen's Canvas), drawn over the screen ("screen-space overlay"). The
// canvas sizes its own RectTransform to the screen divided by `scaleFactor`, so that its
// children are laid out in canvas units and drawn in pixels. A CanvasScaler on the same
// object computes `scaleFactor` from a reference resolution ("scale with screen size,
// match width or height"). Canvases draw and take input in `sortingOrder`, lowest first;
// the topmost one wins a hit. A canvas below another canvas only changes the order of its
// subtree when `overrideSorting` is set.
//
//   GameObject& root = GameObject::Create("Canvas");
//   root.AddComponent<RectTransform>();
//   auto& canvas = root.AddComponent<UiCanvas>();
//   auto& scaler = root.AddComponent<CanvasScaler>();
//   scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
//   scaler.referenceResolution = {1080, 1920};

#include <boost/describe.hpp>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace pelko {

class RectTransform;

class UiCanvas : public Behaviour {
 public:
  float scaleFactor = 1;  // canvas units → pixels; written by a CanvasScaler when present
  int sortingOrder = 0;
  bool overrideSorting = false;  // nested canvases only

  [[nodiscard]] bool isRootCanvas() const;
  // The canvas that owns this one's subtree for drawing order (itself when root).
  [[nodiscard]] UiCanvas& rootCanvas();
  // Applies the scaler and puts the root rectangle over the whole screen. Run by the UI
  // layout pass each frame and when the canvas is enabled.
  void UpdateRootRect();
  // The rectangle's local rect with its corners moved to whole screen pixels (what the
  // screen will cover when it draws it), in the rectangle's own units.
  [[nodiscard]] static Rect PixelAdjustRect(RectTransform& rect);
  // The canvas an object is drawn on: the nearest enabled UiCanvas above it, or null.
  [[nodiscard]] static UiCanvas* Of(const GameObject& object);

 protected:
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(UiCanvas, (), (scaleFactor, sortingOrder, overrideSorting), (), ())
};

class CanvasScaler : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;  // ConstantPixelSize
  Vec2 referenceResolution{1080, 1920};
  // 0 follows the width, 1 the height, between blends them (in log space).
  float matchWidthOrHeight = 0;

  // The scale for a screen of this size.
  [[nodiscard]] float ScaleFor(Vec2 screenSize) const;
  BOOST_DESCRIBE_NESTED_ENUM(ScaleMode, ConstantPixelSize, ScaleWithScreenSize)

  BOOST_DESCRIBE_CLASS(CanvasScaler, (),
                       (uiScaleMode, scaleFactor, referenceResolution, matchWidthOrHeight), (), ())
};

// Opacity and input switches for a subtree. Groups multiply their alpha and AND their
// switches down the tree, up to and including a group with `ignoreParentGroups`. Only
// enabled groups on active objects count.
class CanvasGroup : public Behaviour {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Folded over the groups on the object and its ancestors.
  [[nodiscard]] static float EffectiveAlpha(const GameObject& object);
  [[nodiscard]] static bool EffectiveInteractable(const GameObject& object);
  [[nodiscard]] static bool EffectiveBlocksRaycasts(const GameObject& object);

  BOOST_DESCRIBE_CLASS(CanvasGroup, (), (alpha, interactable, blocksRaycasts, ignoreParentGroups),
                       (), ())
};

}  // namespace pelko
