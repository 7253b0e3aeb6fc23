/*
 * Moves a content rectangle inside a view by rewriting its anchoredPosition. UpdateBounds measures
 * both rectangles in the view's space, and CalculateOffset works from those stored bounds, so
 * measuring has to come first and be repeated after a move. Drag, wheel and page keys move the
 * content at once; LateUpdate then runs the spring and the glide and tells the listeners. It also
 * builds up the velocity during a drag and spends it afterwards, while a new press or a jump to a
 * normalised position clears it.
 */
#include "platform/widgets/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/input_field.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/ui_raycaster.h"

namespace pelko {

namespace {
// How far the content goes when pulled `overStretching` past an edge of a view `viewSize`
// long: it gives way less and less, never beyond one view length.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  const float sign = overStretching < 0 ? -1.0f : 1.0f;
  // A pull of 200 in a view of 1000 gives (1 - 1 / 1.11) * 1000, about 99; a pull of 1000 gives
  // about 355.
  return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// A critically damped spring towards `target` (the usual game-engine smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) and stays between 0 and 1 even for a long frame, so the spring can't blow
  // up.
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // The two tests agree when the step has passed the target, from either side; it then lands there
  // with zero velocity instead of swinging back.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = dt > 0 ? (output - target) / dt : 0;
  }
  return output;
}

constexpr float kEpsilon = 1e-4f;
}  // namespace

RectTransform* ScrollRect::viewRect() {
  if (RectTransform* set = viewport.Get()) return set;
  return dynamic_cast<RectTransform*>(&transform());
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  RectTransform* moved = content.Get();
  if (!view) return;
  const Rect r = view->rect();
  view_ = {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
  if (!moved) {
    content_ = view_;
    return;
  }
  // The content's corners in the view's space.
  Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vec2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (const Vec3& corner : moved->GetWorldCorners()) {
    const Vec3 local = InverseTransformPoint(*view, corner);
    lo = {std::min(lo.x, local.x), std::min(lo.y, local.y)};
    hi = {std::max(hi.x, local.x), std::max(hi.y, local.y)};
  }
  // Content smaller than the view behaves as if it were as large, around its pivot.
  for (int axis = 0; axis < 2; ++axis) {
    // A view 1000 high with content 600 high and pivot y 1 has an excess of 400: lo drops by 400
    // and hi stays, so a short list rests at the top.
    const float excess = AxisOf(view_.size(), axis) - (AxisOf(hi, axis) - AxisOf(lo, axis));
    if (excess <= 0) continue;
    const float pivot = AxisOf(moved->pivot, axis);
    SetAxis(lo, axis, AxisOf(lo, axis) - excess * pivot);
    SetAxis(hi, axis, AxisOf(hi, axis) + excess * (1 - pivot));
  }
  content_ = {lo, hi};
}

// Gives the shift that brings the edges back to rest once the content has moved by `delta`.
// content_ is at least as large as the view, so an axis can't have a gap at both ends. With the
// view's top at 1000 and the content's at 900, offset.y is 100.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vec2 lo = content_.min, hi = content_.max;
  if (horizontal) {
    lo.x += delta.x;
    hi.x += delta.x;
    if (lo.x > view_.min.x) {
      offset.x = view_.min.x - lo.x;
    } else if (hi.x < view_.max.x) {
      offset.x = view_.max.x - hi.x;
    }
  }
  if (vertical) {
    lo.y += delta.y;
    hi.y += delta.y;
    if (hi.y < view_.max.y) {
      offset.y = view_.max.y - hi.y;
    } else if (lo.y > view_.min.y) {
      offset.y = view_.min.y - lo.y;
    }
  }
  return offset;
}

Vec2 ScrollRect::OverPull() {
  UpdateBounds();
  return CalculateOffset({}) * -1.0f;
}

// Locked axes keep their place here, so callers may pass a full vector. The bounds are measured
// again because CalculateOffset relies on them.
void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
  RectTransform* moved = content.Get();
  if (!moved) return;
  if (!horizontal) position.x = moved->anchoredPosition.x;
  if (!vertical) position.y = moved->anchoredPosition.y;
  if (position == moved->anchoredPosition) return;
  moved->anchoredPosition = position;
  UpdateBounds();
}

Vec2 ScrollRect::LocalCursor(Vec2 screen) {
  RectTransform* view = viewRect();
  return view ? view->ScreenToLocal(screen) : screen;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  RectTransform* moved = content.Get();
  if (data.button != PointerEventData::InputButton::Left || !moved) return;
  UpdateBounds();
  pointerStartCursor_ = LocalCursor(data.position);
  // OnDrag works from this starting pair, not from step to step, so the rubber-band resistance
  // isn't applied on top of itself.
  contentStartPosition_ = moved->anchoredPosition;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  RectTransform* moved = content.Get();
  if (!dragging_ || !moved || data.button != PointerEventData::InputButton::Left) return;
  UpdateBounds();
  Vec2 position = contentStartPosition_ + (LocalCursor(data.position) - pointerStartCursor_);
  // content_ is measured at the present position, hence the difference. Take a list resting at its
  // top with anchored y 0, pulled down 200 in a view of 1000: position.y is -200, the offset of
  // 200 brings it to 0, and the elastic case then subtracts 99.
  const Vec2 offset = CalculateOffset(position - moved->anchoredPosition);
  position = position + offset;
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
  RectTransform* moved = content.Get();
  if (!moved) return;
  UpdateBounds();
  // Wheel up shows what lies above: the content moves down.
  Vec2 delta{data.scrollDelta.x, -data.scrollDelta.y};
  if (vertical && !horizontal) {
    if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  // Makes the spring three times slower in the next LateUpdate, so it works less against the
  // wheel.
  scrolling_ = true;
  Vec2 position = moved->anchoredPosition + delta * scrollSensitivity;
  if (movementType == MovementType::Clamped) {
    position = position + CalculateOffset(position - moved->anchoredPosition);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  scrolling_ = false;
  velocity = {};
}

void ScrollRect::Update() {
  HandlePageKeys();
}

bool ScrollRect::IsInnermostUnderPointer() const {
  for (const GameObject* at = UiRaycaster::Raycast(Input::mousePosition()); at; at = at->parent()) {
    // Horizontal-only and disabled scroll views are passed over, so a sideways strip inside a
    // vertical list leaves the keys to the list.
    const auto* scroll = at->GetComponent<ScrollRect>();
    if (scroll && scroll->vertical && scroll->isActiveAndEnabled()) return scroll == this;
  }
  return false;
}

void ScrollRect::HandlePageKeys() {
  const bool pageUp = Input::GetKeyDown(KeyCode::PageUp);
  const bool pageDown = Input::GetKeyDown(KeyCode::PageDown);
  const bool home = Input::GetKeyDown(KeyCode::Home);
  const bool end = Input::GetKeyDown(KeyCode::End);
  if (!(pageUp || pageDown || home || end) || !vertical || !content) return;
  if (const EventSystem* events = EventSystem::Current()) {
    const GameObject* selected = events->currentSelectedGameObject();
    const auto* field = selected ? selected->GetComponent<InputField>() : nullptr;
    if (field && field->isFocused()) return;
  }
  if (!IsInnermostUnderPointer()) return;
  UpdateBounds();
  const float hidden = content_.size().y - view_.size().y;
  if (hidden <= 0) return;
  // One view length in normalised units: a view of 500 and content of 2000 hide 1500, so a page is
  // 1/3 and Page Down from the top goes from 1 to 0.67.
  const float page = view_.size().y / hidden;
  float position = std::clamp(verticalNormalizedPosition(), 0.0f, 1.0f);
  if (pageUp) position += page;
  if (pageDown) position -= page;
  if (home) position = 1;
  if (end) position = 0;
  SetVerticalNormalizedPosition(std::clamp(position, 0.0f, 1.0f));
}

void ScrollRect::LateUpdate() {
  RectTransform* moved = content.Get();
  if (!moved) return;
  UpdateBounds();
  const float dt = Time::unscaledDeltaTime();
  const Vec2 offset = CalculateOffset({});
  if (!dragging_ && dt > 0 && (offset != Vec2{} || velocity != Vec2{})) {
    Vec2 position = moved->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
      float speed = AxisOf(velocity, axis);
      // Each axis picks its own motion: the spring while past an edge, else the glide, else a
      // stop. Speeds under one unit per second drop to zero so the tail ends.
      if (movementType == MovementType::Elastic && AxisOf(offset, axis) != 0) {
        const float smoothTime = scrolling_ ? elasticity * 3 : elasticity;
        const float from = AxisOf(moved->anchoredPosition, axis);
        SetAxis(position, axis,
                SmoothDamp(from, from + AxisOf(offset, axis), speed, smoothTime, dt));
        if (std::abs(speed) < 1) speed = 0;
      } else if (inertia) {
        // The power makes the slowdown independent of the frame rate: at 0.135, a speed of 1000 is
        // 135 after one second.
        speed *= std::pow(decelerationRate, dt);
        if (std::abs(speed) < 1) speed = 0;
        SetAxis(position, axis, AxisOf(position, axis) + speed * dt);
      } else {
        speed = 0;
      }
      SetAxis(velocity, axis, speed);
    }
    if (movementType == MovementType::Clamped) {
      position = position + CalculateOffset(position - moved->anchoredPosition);
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0) {
    // Must run before previousPosition_ is updated below. The blend evens out jerky frames: at dt
    // 0.02 it takes a fifth of the new speed, from 0.1 on all of it.
    const Vec2 latest = (moved->anchoredPosition - previousPosition_) * (1 / dt);
    const float blend = std::min(1.0f, dt * 10);
    velocity = velocity + (latest - velocity) * blend;
  }
  // The first pass notifies even if nothing moved. The records are written before Invoke, so a
  // move made by a listener counts as a change in the next pass.
  if (!havePrevious_ || !(view_ == previousView_) || !(content_ == previousContent_) ||
      moved->anchoredPosition != previousPosition_) {
    havePrevious_ = true;
    previousView_ = view_;
    previousContent_ = content_;
    previousPosition_ = moved->anchoredPosition;
    onValueChanged.Invoke(normalizedPosition());
  }
  scrolling_ = false;
}

Vec2 ScrollRect::normalizedPosition() {
  UpdateBounds();
  Vec2 at;
  for (int axis = 0; axis < 2; ++axis) {
    const float contentSize = AxisOf(content_.size(), axis);
    const float viewSize = AxisOf(view_.size(), axis);
    const float viewMin = AxisOf(view_.min, axis);
    const float contentMin = AxisOf(content_.min, axis);
    // Content that fits has no range to divide by, so it reports 1 when it starts below the view's
    // minimum and 0 otherwise.
    if (contentSize <= viewSize + kEpsilon) {
      SetAxis(at, axis, viewMin > contentMin + kEpsilon ? 1.0f : 0.0f);
    } else {
      SetAxis(at, axis, (viewMin - contentMin) / (contentSize - viewSize));
    }
  }
  return at;
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
  SetNormalizedAxis(0, position.x);
  SetNormalizedAxis(1, position.y);
}

// Inverse of normalizedPosition: with 1500 hidden and view_.min at 0, a value of 1 wants
// content_.min at -1500. The value isn't clamped here. Unlike SetContentAnchoredPosition, this
// also moves an axis whose scrolling is switched off.
void ScrollRect::SetNormalizedAxis(int axis, float value) {
  RectTransform* moved = content.Get();
  if (!moved) return;
  UpdateBounds();
  const float hidden = AxisOf(content_.size(), axis) - AxisOf(view_.size(), axis);
  const float wantedMin = AxisOf(view_.min, axis) - value * hidden;
  // View units equal the content's anchored units: the content lies directly in the view.
  const float shift = wantedMin - AxisOf(content_.min, axis);
  if (std::abs(shift) <= 0.01f) return;
  Vec2 anchored = moved->anchoredPosition;
  SetAxis(anchored, axis, AxisOf(anchored, axis) + shift);
  moved->anchoredPosition = anchored;
  SetAxis(velocity, axis, 0);
  UpdateBounds();
}

}  // namespace pelko
