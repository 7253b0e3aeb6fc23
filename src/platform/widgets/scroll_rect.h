#pragma once
// A scroll view: `content` moves inside `viewport` (the ScrollRect's own rectangle when
// unset) as the user drags or turns the wheel. Movement is in the content's anchored
// units. With `Elastic` movement the content can be pulled past its edges with a
// rubber-band resistance and springs back (over about `elasticity` seconds, on unscaled
// time) once released; `Clamped` stops at the edges; `Unrestricted` never stops. After a
// drag the content keeps its velocity and slows down by `decelerationRate` per second
// when `inertia` is set.
//
// normalizedPosition runs 0..1 on each axis: x = 0 shows the left end, y = 1 the top; it
// goes below 0 or above 1 while the content is pulled past an end (pulling a list down
// past its top gives y > 1 and a negative content anchored y). onValueChanged hears the
// normalised position each frame the content or the sizes moved.
//
//   scroll.content = &RectOf(list);
//   scroll.horizontal = false;
//   scroll.onValueChanged.AddListener([](Vec2 at) { ... });
//   scroll.SetVerticalNormalizedPosition(1);   // back to the top
//
// Keys: a vertical scroll view under the mouse pointer (the innermost one) moves a view's
// height with Page Up / Page Down and goes to the top or the end with Home / End, unless an
// input field is being edited (those keys are then the field's).

#include <boost/describe.hpp>

#include "platform/engine/component.h"
#include "platform/engine/event_list.h"
#include "platform/widgets/event_handlers.h"

namespace pelko {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 50;  // content units per wheel step
  EventList<Vec2> onValueChanged;
  Vec2 velocity;  // run time: content units per second

  [[nodiscard]] Vec2 normalizedPosition();
  void SetNormalizedPosition(Vec2 position);
  [[nodiscard]] float horizontalNormalizedPosition() { return normalizedPosition().x; }
  [[nodiscard]] float verticalNormalizedPosition() { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedAxis(0, value); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedAxis(1, value); }
  // Stops the inertia and the spring at once.
  void StopMovement() { velocity = {}; }
  [[nodiscard]] bool isDragging() const { return dragging_; }
  // How far the content now lies from where its edges would rest, in view units: (0, 0)
  // within the edges, y < 0 while a list is pulled down past its top.
  [[nodiscard]] Vec2 OverPull();

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;

  BOOST_DESCRIBE_NESTED_ENUM(MovementType, Unrestricted, Elastic, Clamped)
  BOOST_DESCRIBE_CLASS(ScrollRect, (),
                       (content, viewport, horizontal, vertical, movementType, elasticity, inertia,
                        decelerationRate, scrollSensitivity, onValueChanged,
                        SetHorizontalNormalizedPosition, SetVerticalNormalizedPosition,
                        StopMovement),
                       (), ())

 protected:
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void HandlePageKeys();
  [[nodiscard]] bool IsInnermostUnderPointer() const;
  struct Bounds {
    Vec2 min, max;
    [[nodiscard]] Vec2 size() const { return max - min; }
    friend bool operator==(const Bounds&, const Bounds&) = default;
  };
  [[nodiscard]] RectTransform* viewRect();
  void UpdateBounds();
  [[nodiscard]] Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 position);
  void SetNormalizedAxis(int axis, float value);
  [[nodiscard]] Vec2 LocalCursor(Vec2 screen);

  Bounds view_, content_, previousView_, previousContent_;
  Vec2 previousPosition_;
  Vec2 pointerStartCursor_;
  Vec2 contentStartPosition_;
  bool dragging_ = false;
  bool scrolling_ = false;
  bool havePrevious_ = false;
};

}  // namespace pelko
