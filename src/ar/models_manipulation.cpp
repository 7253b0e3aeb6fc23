/*
 * Turns drag events on a model into rotation and scale changes. Each drag step stores its delta in
 * currentScrollDelta before calling RotateModel and ZoomInOut, which read it from there. One
 * vertical movement can tilt and scale the model in the same step, as the two have separate
 * switches.
 */
#include "ar/models_manipulation.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/rotation_math.h"
#include "platform/physics/physics_raycaster.h"
#include "platform/render3d/camera.h"

namespace pelko {

// Horizontal movement is tested first, so (1, 5) gives Right, while (0.5, -0.5) reaches no
// threshold and keeps `current`.
DragOrientation ClassifyDrag(Vec2 movement, DragOrientation current) {
  if (movement.x <= -0.9f) return DragOrientation::Left;
  if (movement.x >= 0.9f) return DragOrientation::Right;
  if (movement.y >= 0.9f) return DragOrientation::Up;
  if (movement.y <= -0.9f) return DragOrientation::Down;
  return current;
}

void ModelsManipulation::CheckIfTheCameraHavePhysicsRaycaster() {
  Camera* main = Camera::main();
  if (main && !main->gameObject().GetComponent<PhysicsRaycaster>()) {
    main->gameObject().AddComponent<PhysicsRaycaster>();
  }
}

void ModelsManipulation::OnBeginDrag(PointerEventData& data) {
  Log::Info("OnBeginDrag");
  DeterminOrientation(data.delta);
}

void ModelsManipulation::OnDrag(PointerEventData& data) {
  Log::Info("OnDrag");
  DeterminOrientation(data.delta);
  currentScrollDelta = data.delta;
  RotateModel();
  ZoomInOut();
}

void ModelsManipulation::OnEndDrag(PointerEventData& /*data*/) {
  Log::Info("OnEndDrag");
  currentDragOrientation = DragOrientation::Unknown;
}

void ModelsManipulation::DeterminOrientation(Vec2 scroll) {
  currentDragOrientation = ClassifyDrag(scroll, currentDragOrientation);
}

void ModelsManipulation::RotateModel() {
  Transform& t = transform();
  // World-space directions applied as axes of the object's own frame, as the drag always was.
  const Vec3 axis = useAxisZForRotate ? t.forward() : t.up();
  // Both axes are taken before the first turn, so the sideways turn does not alter this step's
  // tilt axis.
  const Vec3 side = t.right();
  if (canRotateLeftRight) t.RotateAboutLocalAxis(axis, -currentScrollDelta.x * rotateSpeed);
  if (canRotateUpDown) t.RotateAboutLocalAxis(side, currentScrollDelta.y * rotateSpeed);
}

void ModelsManipulation::ZoomInOut() {
  if (!canZoomInOut) return;
  Vec3& scale = transform().localScale;
  const float change = currentScrollDelta.y * zoomValue;
  // Adds rather than multiplies: with zoomValue 0.01, 20 pixels up take a scale of 1 to 1.2.
  scale = scale + Vec3{change, change, change};
  // Only x is compared, and reaching the floor sets the three components alike.
  if (minZoom >= scale.x) scale = {minZoom, minZoom, minZoom};
}

}  // namespace pelko
