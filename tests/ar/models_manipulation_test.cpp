/*
 * Checks how drags turn and scale a model, and how three visual effects move their objects frame
 * by frame. The drag tests send a simulated pointer through the event system and the camera's
 * physics raycaster to the model's collider, or set the scroll delta by hand and call the
 * manipulation methods directly. The effect tests build a small scene each and compare the pose
 * after a known number of frames.
 */
#include "ar/models_manipulation.h"

#include <gtest/gtest.h>

#include "ar/model_effects.h"
#include "platform/engine/engine.h"
#include "platform/engine/rotation_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_raycaster.h"
#include "platform/render3d/camera.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/screen_size.h"
#include "platform/widgets/widget_test_support.h"

namespace pelko {
namespace {

// The horizontal part is tested first: {-0.9, 5} is Left although it moves far more vertically.
// {0.5, 0.9} falls through to the vertical test because 0.5 is too small to count. When neither
// part is large enough, the orientation passed in comes back.
TEST(ModelsManipulation, DragsClassifyInTheOrderLeftRightUpDown) {
  struct Case {
    Vec2 movement;
    DragOrientation expected;
  };
  const Case cases[] = {{{-0.9f, 5}, DragOrientation::Left},
                        {{0.9f, -5}, DragOrientation::Right},
                        {{0.5f, 0.9f}, DragOrientation::Up},
                        {{0, -0.9f}, DragOrientation::Down},
                        {{0.5f, 0.5f}, DragOrientation::Up}};  // too small: unchanged
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyDrag(c.movement, DragOrientation::Up), c.expected)
        << c.movement.x << "," << c.movement.y;
  }
}

// Member order matters: the engine has to exist before the model is created and before the pointer
// takes a reference to it. ModelsManipulation is left to each test to add.
class ModelDragTest : public ::testing::Test {
 protected:
  ModelDragTest() {
    // The screen centre is {100, 150}, where the drags begin. The model sits straight ahead of the
    // camera at z = 5 with a box two units wide, so a ray through the centre hits it.
    Screen::SetResolution(200, 300);
    GameObject::Create("EventSystem").AddComponent<EventSystem>();
    auto& camera = GameObject::Create("Main Camera").AddComponent<Camera>();
    camera.gameObject().tag = "MainCamera";
    model.transform().localPosition = {0, 0, 5};
    model.AddComponent<BoxCollider>().size = {2, 2, 2};
  }
  Engine engine;
  GameObject& model = GameObject::Create("Model");
  testing::Pointer pointer{engine};
};

TEST_F(ModelDragTest, DraggingRightTurnsAboutUpAndDraggingUpGrowsThroughTheRaycaster) {
  auto& manipulation = model.AddComponent<ModelsManipulation>();
  pointer.Step();  // starts: the camera gets its physics raycaster
  EXPECT_TRUE(Camera::main()->gameObject().GetComponent<PhysicsRaycaster>());
  pointer.DragTo({100, 150}, {200, 150}, 10);  // 100 px to the right, 10 each frame
  EXPECT_EQ(manipulation.currentDragOrientation, DragOrientation::Right);
  pointer.Release({200, 150});
  EXPECT_EQ(manipulation.currentDragOrientation, DragOrientation::Unknown);
  // Every pixel counts, the ones that passed the drag threshold too: −0.1° each.
  EXPECT_NEAR(AngleBetween(model.transform().rotation(), AngleAxis(-10, {0, 1, 0})), 0, 0.05f);
  EXPECT_NEAR(model.transform().localScale.x, 1, 1e-5f);

  // The scale grows by 0.01 per pixel, so 10 px make 1 + 0.1 = 1.1. The sideways part is zero, so
  // this drag adds no turn.
  pointer.DragTo({100, 150}, {100, 160}, 1);  // 10 px up
  pointer.Release({100, 160});
  EXPECT_NEAR(model.transform().localScale.x, 1.1f, 1e-5f);
  EXPECT_NEAR(model.transform().localScale.z, 1.1f, 1e-5f);
}

TEST_F(ModelDragTest, ScaleSnapsToMinZoomAndTinyDragsStillTurnAndScale) {
  auto& manipulation = model.AddComponent<ModelsManipulation>();
  // From scale 1, −95 px would lead to 1 − 0.95 = 0.05, which is below the minimum and becomes
  // 0.1.
  manipulation.currentScrollDelta = {0, -95};
  manipulation.ZoomInOut();
  EXPECT_EQ(model.transform().localScale, (Vec3{0.1f, 0.1f, 0.1f}));
  manipulation.DeterminOrientation({0.5f, 0.5f});
  EXPECT_EQ(manipulation.currentDragOrientation, DragOrientation::Unknown);
  // The unknown orientation stops neither method. The sideways 0.5 turns the model by 0.5 × 0.1 =
  // 0.05°, and the upward 0.5 lifts the scale from 0.1 to 0.105.
  manipulation.currentScrollDelta = {0.5f, 0.5f};
  manipulation.RotateModel();
  manipulation.ZoomInOut();
  EXPECT_NEAR(model.transform().localScale.y, 0.105f, 1e-6f);
  EXPECT_NEAR(AngleBetween(model.transform().rotation(), Quat{}), 0.05f, 1e-3f);
}

TEST(ModelEffects, BillboardFacesAwayFromItsTargetAndKeepsItsTurnWhenTheTargetIsOverhead) {
  Engine engine;
  GameObject& eye = GameObject::Create("Eye");
  eye.transform().localPosition = {0, 0, -5};
  GameObject& sign = GameObject::Create("Sign");
  auto& billboard = sign.AddComponent<Billboard>();
  billboard.TargetTransform = &eye.transform();
  billboard.PivotAxis = PivotAxis::Y;
  engine.Step(Engine::kDefaultStep);
  const Vec3 forward = sign.transform().forward();
  EXPECT_NEAR(forward.z, 1, 1e-4f);  // front face towards the eye
  // Straight above the sign, the eye has no horizontal offset. A turn about Y alone then has no
  // direction to aim at, so the last rotation must stay.
  eye.transform().localPosition = {0, 3, 0};
  const Quat before = sign.transform().rotation();
  engine.Step(Engine::kDefaultStep);
  EXPECT_EQ(sign.transform().rotation(), before);
}

TEST(ModelEffects, LoopMovementTurnsByItsRateEveryFrame) {
  Engine engine;
  GameObject& spinner = GameObject::Create("Spinner");
  auto& loop = spinner.AddComponent<LoopMovement>();
  loop.canRotateSelf = true;
  loop.rotateSelf = {0, 2, 0};
  // Ten frames of 2° give 20°. A rate per second would give 10° over these five seconds.
  engine.StepFrames(10, 0.5f);  // the frame length does not matter
  EXPECT_NEAR(spinner.transform().localEulerAngles().y, 20, 0.01f);
}

TEST(ModelEffects, LookAtWeightEasesInAndTheHeadTurnsTowardsTheTarget) {
  Engine engine;
  GameObject& character = GameObject::Create("Character");
  GameObject& head = GameObject::Create("Head", &character);
  auto& animator = character.AddComponent<Animator>();
  // The head only follows through the animator, which therefore gets its IK pass switched on, a
  // head bone and a state to play.
  animator.ikPass = true;
  animator.headBone = &head.transform();
  animator.states = {AnimatorState{.name = "Idle", .loop = true}};
  GameObject& ball = GameObject::Create("Ball");
  ball.transform().localPosition = {5, 0, 0};
  auto& follow = character.AddComponent<IKFaceFollow>();
  follow.lookObj = &ball.transform();
  engine.Step(Engine::kDefaultStep);
  follow.PlayIKFolow(true);
  // After 30 frames the weight is still on its way; 60 more bring it to exactly 1, and the head
  // then points along +x at the ball.
  engine.StepFrames(30);
  EXPECT_GT(follow.ikValue, 0.4f);
  EXPECT_LT(follow.ikValue, 1.0f);
  engine.StepFrames(60);
  EXPECT_FLOAT_EQ(follow.ikValue, 1.0f);
  EXPECT_FLOAT_EQ(animator.lookAtWeight(), 1.0f);
  EXPECT_NEAR(head.transform().forward().x, 1, 1e-3f);
  // Stopping with false does not ease out as the start eased in: two frames are enough to give the
  // head its own pose back.
  follow.StopIKFolow(false);
  engine.StepFrames(2);
  EXPECT_FALSE(follow.ikActive);
  EXPECT_NEAR(head.transform().forward().z, 1, 1e-3f);  // back to its own pose
}

}  // namespace
}  // namespace pelko
