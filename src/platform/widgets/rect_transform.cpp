/*
 * Turns anchors, pivot and size delta into rectangles, and converts between those, world corners
 * and screen points. Sizes are computed on demand by asking up the parent chain, so a change to a
 * parent shows at once. Positions are different: they are written into `localPosition` by a sync,
 * which the corner and screen queries run from the root down before they use any transform.
 */
#include "platform/widgets/rect_transform.h"

#include <algorithm>
#include <typeinfo>

#include "platform/engine/game_object.h"

namespace pelko {

namespace {
// The conjugate, which equals the inverse only for a unit quaternion.
Quat Inverse(Quat q) {
  return {-q.x, -q.y, -q.z, q.w};
}
float SafeDivide(float v, float by) {
  // An axis scaled to zero has no inverse, so the value passes through undivided.
  return by == 0 ? v : v / by;
}
}  // namespace

Vec3 InverseTransformPoint(const Transform& transform, Vec3 world) {
  const Transform* up = transform.parent();
  // Goes through the ancestors first, then undoes this transform's position, rotation and scale in
  // that order. It reads `localPosition` as stored, so rectangles must be synced beforehand.
  const Vec3 inParent = up ? InverseTransformPoint(*up, world) : world;
  const Vec3 unrotated =
      Inverse(transform.localRotation).Rotate(inParent - transform.localPosition);
  const Vec3 scale = transform.localScale;
  return {SafeDivide(unrotated.x, scale.x), SafeDivide(unrotated.y, scale.y),
          SafeDivide(unrotated.z, scale.z)};
}

RectTransform* RectTransform::parentRect() const {
  GameObject* up = gameObject().parent();
  return up ? AsRectTransform(up->transform()) : nullptr;
}

RectTransform* AsRectTransform(Transform& transform) {
  // Sizes and corners ask up the chain on every call: the exact type is checked first, as
  // a cast walks the class tree each time.
  if (typeid(transform) == typeid(RectTransform)) return static_cast<RectTransform*>(&transform);
  // Still needed for classes derived from RectTransform, which fail the exact type test.
  return dynamic_cast<RectTransform*>(&transform);
}

Vec2 RectTransform::size() const {
  const RectTransform* up = parentRect();
  const Vec2 parentSize = up ? up->size() : Vec2{};
  // Anchors spanning a 400-wide parent with a `sizeDelta` of -20 give 380. Without a parent
  // rectangle the size is `sizeDelta` alone.
  return {(anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x,
          (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y};
}

Rect RectTransform::rect() const {
  const Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference() const {
  const RectTransform* up = parentRect();
  if (!up) return {};
  const Rect parent = up->rect();
  Vec2 at;
  for (int axis = 0; axis < 2; ++axis) {
    const float lo = AxisOf(anchorMin, axis);
    const float hi = AxisOf(anchorMax, axis);
    // The pivot picks the point between the two anchors: anchors 0 and 1 with pivot 0.5 give 0.5,
    // the middle of the parent.
    const float fraction = lo + (hi - lo) * AxisOf(pivot, axis);
    const float origin = axis == 0 ? parent.x : parent.y;
    const float extent = axis == 0 ? parent.width : parent.height;
    SetAxis(at, axis, origin + extent * fraction);
  }
  return at;
}

Vec2 RectTransform::offsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
          anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 value) {
  // Moves the lower-left corner and leaves the upper-right one in place. Raising x by 10 with
  // pivot 0.5 shrinks the width by 10 and moves the position by 5, so the right edge stays put.
  const Vec2 offset = value - offsetMin();
  sizeDelta = sizeDelta - offset;
  anchoredPosition = anchoredPosition + Vec2{offset.x * (1 - pivot.x), offset.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vec2 value) {
  // The mirror case: the lower-left corner stays fixed, so the position moves by the pivot's share
  // of the growth.
  const Vec2 offset = value - offsetMax();
  sizeDelta = sizeDelta + offset;
  anchoredPosition = anchoredPosition + Vec2{offset.x * pivot.x, offset.y * pivot.y};
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float length) {
  const int a = static_cast<int>(axis);
  const RectTransform* up = parentRect();
  const float parentLength = up ? AxisOf(up->size(), a) : 0.0f;
  // Solves size() for `sizeDelta`: a length of 300 in a 400-wide parent with anchors at 0.25 and
  // 0.75 needs 300 - 200 = 100.
  SetAxis(sizeDelta, a, length - parentLength * (AxisOf(anchorMax, a) - AxisOf(anchorMin, a)));
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float length) {
  const int a = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
  const bool farEnd = edge == RectEdge::Top || edge == RectEdge::Right;
  const float end = farEnd ? 1.0f : 0.0f;
  SetAxis(anchorMin, a, end);
  SetAxis(anchorMax, a, end);
  SetAxis(sizeDelta, a, length);
  const float p = AxisOf(pivot, a);
  // The position is that of the pivot, and the far edges count inwards as negative. An inset of 10
  // and length of 30 with pivot 0.5 give 25 from the left but -25 from the top.
  SetAxis(anchoredPosition, a, farEnd ? -inset - length * (1 - p) : inset + length * p);
}

void RectTransform::SyncLocalPosition() {
  const Vec2 reference = AnchorReference();
  const Vec2 local{localPosition.x, localPosition.y};
  // A direct write to `localPosition` is adopted only if `anchoredPosition` has not changed since
  // the last sync. If neither changed, the position is still recomputed below, which follows a
  // parent that was resized.
  if (anchoredPosition == syncedAnchored_ && !(local == syncedLocal_)) {
    anchoredPosition = local - reference;
  }
  localPosition.x = reference.x + anchoredPosition.x;
  localPosition.y = reference.y + anchoredPosition.y;
  syncedAnchored_ = anchoredPosition;
  syncedLocal_ = {localPosition.x, localPosition.y};
}

void RectTransform::SyncChain() {
  // Stops at the first ancestor without a rectangle transform.
  if (RectTransform* up = parentRect()) up->SyncChain();
  SyncLocalPosition();
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() {
  SyncChain();
  const Rect r = rect();
  return {TransformPoint({r.x, r.y, 0}), TransformPoint({r.x, r.y + r.height, 0}),
          TransformPoint({r.x + r.width, r.y + r.height, 0}),
          TransformPoint({r.x + r.width, r.y, 0})};
}

Rect RectTransform::ScreenRect() {
  return ScreenRectOf(GetWorldCorners());
}

Rect RectTransform::ScreenRectOf(const std::array<Vec3, 4>& corners) {
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  // Takes the extremes of all four corners because rotation can put any of them outermost; a
  // 100-unit square turned by 45 degrees gets a box about 141 wide.
  for (const Vec3& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) {
  SyncChain();
  const Vec3 local = InverseTransformPoint(*this, {screen.x, screen.y, 0});
  return {local.x, local.y};
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) {
  // Tests in local space, so a rotated rectangle is matched by its true shape rather than its
  // screen box. Points on the edges count as inside.
  const Vec2 local = ScreenToLocal(screen);
  const Rect r = rect();
  return local.x >= r.x && local.y >= r.y && local.x <= r.x + r.width && local.y <= r.y + r.height;
}

}  // namespace pelko
