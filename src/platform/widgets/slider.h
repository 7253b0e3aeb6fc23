#pragma once
// A value between `minValue` and `maxValue` picked by pressing or dragging along the
// slider. SetValue clamps (and rounds with `wholeNumbers`) and notifies onValueChanged
// when the value changes; SetValueWithoutNotify and writing `value` directly are silent.
// The fill rectangle grows from the start edge and the handle sits at the value; both are
// placed through their anchors on the axis of `direction`.
//
//   volume.minValue = 0; volume.maxValue = 10; volume.wholeNumbers = true;
//   volume.onValueChanged.AddListener([](float v) { mixer.Set(v); });
//   volume.SetValue(7.4f);   // value 7, listeners hear 7

#include <boost/describe.hpp>

#include "platform/engine/event_list.h"
#include "platform/widgets/selectable.h"

namespace pelko {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float value = 0;
  EventList<float> onValueChanged;

  void SetValue(float input) { Set(input, true); }
  void SetValueWithoutNotify(float input) { Set(input, false); }
  // 0 at minValue, 1 at maxValue.
  [[nodiscard]] float normalizedValue() const;
  void SetNormalizedValue(float normalized);

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;

  BOOST_DESCRIBE_NESTED_ENUM(Direction, LeftToRight, RightToLeft, BottomToTop, TopToBottom)
  BOOST_DESCRIBE_CLASS(Slider, (Selectable),
                       (fillRect, handleRect, direction, minValue, maxValue, wholeNumbers, value,
                        onValueChanged, SetValue, SetValueWithoutNotify, SetNormalizedValue),
                       (), ())

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Set(float input, bool notify);
  [[nodiscard]] float ClampValue(float input) const;
  void UpdateVisuals();
  void MoveToPointer(const PointerEventData& data);
  [[nodiscard]] int axis() const;
  [[nodiscard]] bool reversed() const;
};

}  // namespace pelko
