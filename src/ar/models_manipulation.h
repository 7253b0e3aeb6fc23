#pragma once
// Lets the reader turn and scale a 3D model by dragging on it: sideways drags turn it
// about its up axis, upward drags grow it (and tilt it when up-down rotation is on), never
// below `minZoom`. Drags reach it through the main camera's physics raycaster, which it
// adds when missing; the model needs a collider.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/widgets/event_handlers.h"

namespace pelko {

enum class DragOrientation { Unknown = 0, Left = 1, Right = 2, Up = 3, Down = 4 };
BOOST_DESCRIBE_ENUM(DragOrientation, Unknown, Left, Right, Up, Down)

// The orientation of a movement of (dx, dy) pixels, or `current` when it is too small.
[[nodiscard]] DragOrientation ClassifyDrag(Vec2 movement, DragOrientation current);

class ModelsManipulation : public Behaviour,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler {
 public:
  DragOrientation currentDragOrientation = DragOrientation::Unknown;
  Vec2 currentScrollDelta;
  bool canRotateLeftRight = true;
  bool canRotateUpDown = false;
  float rotateSpeed = 0.1f;
  bool useAxisYForRotate = true;
  bool useAxisZForRotate = false;
  bool canZoomInOut = true;
  float zoomValue = 0.01f;
  float minZoom = 0.1f;

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void DeterminOrientation(Vec2 scroll);
  void RotateModel();
  void ZoomInOut();
  void CheckIfTheCameraHavePhysicsRaycaster();

  BOOST_DESCRIBE_CLASS(ModelsManipulation, (),
                       (canRotateLeftRight, canRotateUpDown, rotateSpeed, useAxisYForRotate,
                        useAxisZForRotate, canZoomInOut, zoomValue, minZoom, RotateModel,
                        ZoomInOut),
                       (), ())

 protected:
  void Start() override { CheckIfTheCameraHavePhysicsRaycaster(); }
};

}  // namespace pelko
