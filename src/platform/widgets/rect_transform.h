#pragma once
// The placement of a user-interface object: a rectangle positioned relative to its
// parent's rectangle by anchors, a pivot, a size delta and an anchored position, the
// usual model of retained UI toolkits. Add it with GameObject::AddComponent<RectTransform>(),
// which replaces the object's plain transform. Local rotation and scale are the
// Transform's own fields.
//
//   auto& rt = row.AddComponent<RectTransform>();
//   rt.anchorMin = {0, 1}; rt.anchorMax = {1, 1};   // stretch across the top of the parent
//   rt.pivot = {0.5f, 1};  rt.sizeDelta = {0, 120};  // 120 units high, full parent width
//   Rect local = rt.rect();                          // (-w/2, -120, w, 120)
//   Rect onScreen = rt.ScreenRect();                 // pixels, origin bottom-left
//
// Conventions: units are the canvas's units (the root canvas scales them to pixels);
// `rect()` is in the object's own space, relative to its pivot; world space of a
// screen-space canvas is screen pixels, origin bottom-left, y up.
//
// `anchoredPosition` is the source of the position; `localPosition` (x, y) is kept in
// step with it: whichever of the two was written since the last sync wins (the anchored
// position when both were). Every geometry query syncs the chain of ancestors first, and
// the UI layout pass syncs every rectangle once per frame, so `transform().position()`
// is right after layout even when only `anchoredPosition` was written.

#include <array>
#include <boost/describe.hpp>

#include "platform/engine/math.h"
#include "platform/engine/transform.h"

namespace pelko {

enum class RectAxis { Horizontal = 0, Vertical = 1 };
enum class RectEdge { Left, Right, Top, Bottom };

// Component access by axis index (0 = x, 1 = y), as layout code walks both axes alike.
[[nodiscard]] inline float AxisOf(Vec2 v, int axis) {
  return axis == 0 ? v.x : v.y;
}
inline void SetAxis(Vec2& v, int axis, float value) {
  (axis == 0 ? v.x : v.y) = value;
}

class RectTransform : public Transform {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  Vec2 anchoredPosition;

  // The parent's rectangle transform, or null at the root of a UI tree.
  [[nodiscard]] RectTransform* parentRect() const;
  // The rectangle in local space, relative to the pivot.
  [[nodiscard]] Rect rect() const;
  [[nodiscard]] Vec2 size() const;
  // Where the anchors put the pivot before `anchoredPosition`, in the parent's local space.
  [[nodiscard]] Vec2 AnchorReference() const;

  // Distances of the lower-left / upper-right corners from their anchors.
  [[nodiscard]] Vec2 offsetMin() const;
  [[nodiscard]] Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 value);
  void SetOffsetMax(Vec2 value);

  void SetSizeWithCurrentAnchors(RectAxis axis, float size);
  // Anchors the rectangle to one edge of its parent, `inset` units inside it, `size` long
  // along the axis of that edge's normal. Layout groups place children this way.
  void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

  // Brings localPosition and anchoredPosition in step (see the header comment).
  void SyncLocalPosition();
  // Syncs every ancestor from the root down, then this one.
  void SyncChain();

  // Corners in world space (screen pixels for screen-space canvases): bottom-left,
  // top-left, top-right, bottom-right.
  [[nodiscard]] std::array<Vec3, 4> GetWorldCorners();
  // The axis-aligned bounds of the world corners.
  [[nodiscard]] Rect ScreenRect();
  // The screen box of corners GetWorldCorners gave (for a caller that needs both).
  [[nodiscard]] static Rect ScreenRectOf(const std::array<Vec3, 4>& corners);
  // A screen point in this object's local space (relative to the pivot).
  [[nodiscard]] Vec2 ScreenToLocal(Vec2 screen);
  [[nodiscard]] bool ContainsScreenPoint(Vec2 screen);

 private:
  Vec2 syncedAnchored_;
  Vec2 syncedLocal_;

  BOOST_DESCRIBE_CLASS(RectTransform, (Transform),
                       (anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition), (), ())
};

BOOST_DESCRIBE_ENUM(RectAxis, Horizontal, Vertical)
BOOST_DESCRIBE_ENUM(RectEdge, Left, Right, Top, Bottom)

// World point → local point of any transform (inverse of Transform::TransformPoint).
[[nodiscard]] Vec3 InverseTransformPoint(const Transform& transform, Vec3 world);

// The transform as a RectTransform, or null when it is a plain one.
[[nodiscard]] RectTransform* AsRectTransform(Transform& transform);

}  // namespace pelko
