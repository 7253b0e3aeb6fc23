/*
 * Converts a pointer position into a fraction of the track, the fraction into a value, and the
 * value back into anchors for the fill and the handle. Pointer input and the setters meet in Set,
 * which limits the value, redraws and then notifies. LateUpdate redraws without notifying.
 */
#include "platform/widgets/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/widgets/rect_transform.h"

namespace pelko {

int Slider::axis() const {
  return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
  return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

float Slider::ClampValue(float input) const {
  // std::clamp needs its bounds in order, so they are sorted here; this lets minValue be the
  // larger one.
  float v = std::clamp(input, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float input, bool notify) {
  const float next = ClampValue(input);
  // Dragging from 7.1 to 7.3 with whole numbers gives 7 both times, so listeners hear it once.
  if (next == value) return;
  value = next;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value);
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
  SetValue(minValue + (maxValue - minValue) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::OnEnable() {
  value = ClampValue(value);
  UpdateVisuals();
}

void Slider::LateUpdate() {
  Selectable::LateUpdate();
  UpdateVisuals();  // `value` may have been written directly
}

void Slider::UpdateVisuals() {
  const int a = axis();
  // n is measured from the left or bottom. RightToLeft at a normalised 0.3 gives n = 0.7: the fill
  // spans 0.7 to 1 and the handle sits at 0.7.
  const float n = reversed() ? 1 - normalizedValue() : normalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    Vec2 lo = fill->anchorMin, hi = fill->anchorMax;
    SetAxis(lo, a, reversed() ? n : 0.0f);
    SetAxis(hi, a, reversed() ? 1.0f : n);
    fill->anchorMin = lo;
    fill->anchorMax = hi;
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vec2 lo = handle->anchorMin, hi = handle->anchorMax;
    SetAxis(lo, a, n);
    SetAxis(hi, a, n);
    handle->anchorMin = lo;
    handle->anchorMax = hi;
  }
}

void Slider::MoveToPointer(const PointerEventData& data) {
  // The track is the handle's or the fill's parent: the area they travel in.
  RectTransform* track = nullptr;
  if (RectTransform* handle = handleRect.Get()) track = handle->parentRect();
  if (!track) {
    if (RectTransform* fill = fillRect.Get()) track = fill->parentRect();
  }
  if (!track) track = dynamic_cast<RectTransform*>(&transform());
  if (!track) return;
  const Vec2 local = track->ScreenToLocal(data.position);
  const Rect r = track->rect();
  const int a = axis();
  // The rectangle need not start at 0: with x = -100 and width 200, a local x of 0 is fraction
  // 0.5.
  const float start = a == 0 ? r.x : r.y;
  const float length = a == 0 ? r.width : r.height;
  if (length <= 0) return;
  const float n = std::clamp((AxisOf(local, a) - start) / length, 0.0f, 1.0f);
  // Undoes the flip made in UpdateVisuals, so the handle lands under the pointer.
  SetNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& data) {
  // The base call handles selection and the pressed look but returns no verdict, so the same
  // conditions are tested again before the value moves.
  Selectable::OnPointerDown(data);
  if (data.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  MoveToPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  MoveToPointer(data);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) {
  // Lets a small movement adjust the value without first passing the drag threshold.
  data.useDragThreshold = false;
}

}  // namespace pelko
