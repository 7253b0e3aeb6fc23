/*
 * Runs small scenes through the engine one frame at a time and checks what the physics reports.
 * Contact tests build objects with Make, move or change them, and compare the calls logged during
 * the next Frame with an exact ordered list. Ray tests query the world directly, without stepping
 * it first. The last test sends pointer input through the event system to a 3D object, then puts a
 * UI panel in front of it.
 */
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_raycaster.h"
#include "platform/render3d/camera.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/image.h"
#include "platform/widgets/screen_size.h"
#include "platform/widgets/widget_test_support.h"

namespace pelko {
namespace {

// Notes each contact call as "<own name>.<call>(<other name>)".
class ContactLog : public Behaviour, public ContactListener {
 public:
  // Make sets this before any frame runs, and Note uses it without a check. All objects share one
  // log, so the order of calls between them is visible too.
  std::vector<std::string>* log = nullptr;
  void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
  void OnTriggerStay(Collider& other) override { Note("TriggerStay", other); }
  void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
  void OnCollisionEnter(Collider& other) override { Note("CollisionEnter", other); }
  void OnCollisionStay(Collider& other) override { Note("CollisionStay", other); }
  void OnCollisionExit(Collider& other) override { Note("CollisionExit", other); }

 private:
  void Note(const char* call, Collider& other) {
    log->push_back(gameObject().name() + "." + call + "(" + other.gameObject().name() + ")");
  }
};

// Each test gets a fresh engine and an empty log, so no object or contact carries over from
// another test.
class PhysicsWorldTest : public ::testing::Test {
 protected:
  template <typename Shape>
  Shape& Make(const char* name, Vec3 position, bool trigger = false) {
    GameObject& object = GameObject::Create(name);
    object.transform().localPosition = position;
    auto& collider = object.AddComponent<Shape>();
    collider.isTrigger = trigger;
    // Every object logs for itself, so one touching pair shows up as two entries, one from each
    // side.
    object.AddComponent<ContactLog>().log = &log;
    return collider;
  }
  // Clears the log before the step, so the result holds the calls of this frame alone. It is
  // returned as a copy that the next frame cannot change.
  std::vector<std::string> Frame() {
    log.clear();
    engine.Step(Engine::kDefaultStep);
    return log;
  }

  Engine engine;
  std::vector<std::string> log;
};

using Calls = std::vector<std::string>;

TEST_F(PhysicsWorldTest, TriggerEntersStaysAndExitsOnBothSidesFrameByFrame) {
  Make<SphereCollider>("Ball", {0, 0, 0});
  // At x = 3 the unit box begins at 2.5, well clear of the ball, which ends at 0.5. Moved to 0.8
  // it begins at 0.3 and overlaps.
  BoxCollider& zone = Make<BoxCollider>("Zone", {3, 0, 0}, true);
  EXPECT_EQ(Frame(), Calls{});
  zone.transform().localPosition = {0.8f, 0, 0};  // overlaps the ball's 0.5 radius
  EXPECT_EQ(Frame(), (Calls{"Ball.TriggerEnter(Zone)", "Zone.TriggerEnter(Ball)"}));
  EXPECT_EQ(Frame(), (Calls{"Ball.TriggerStay(Zone)", "Zone.TriggerStay(Ball)"}));
  zone.transform().localPosition = {3, 0, 0};
  // The exit comes once, in the first frame after they part; the frame after that is silent.
  EXPECT_EQ(Frame(), (Calls{"Ball.TriggerExit(Zone)", "Zone.TriggerExit(Ball)"}));
  EXPECT_EQ(Frame(), Calls{});
}

TEST_F(PhysicsWorldTest, SolidPairsCollideAndIgnoredLayersPassThrough) {
  BoxCollider& a = Make<BoxCollider>("A", {0, 0, 0});
  // The boxes overlap by a tenth: A ends at 0.5 and B begins at 0.4.
  BoxCollider& b = Make<BoxCollider>("B", {0.9f, 0, 0});
  EXPECT_EQ(Frame(), (Calls{"A.CollisionEnter(B)", "B.CollisionEnter(A)"}));
  a.gameObject().layer = 8;
  b.gameObject().layer = 9;
  Physics::IgnoreLayerCollision(8, 9);
  // Set as 8 and 9 but asked as 9 and 8, because the rule belongs to the pair and not to an order.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  // Neither box has moved; ignoring a pair that already touches ends the contact with exit calls.
  EXPECT_EQ(Frame(), (Calls{"A.CollisionExit(B)", "B.CollisionExit(A)"}));
  Physics::IgnoreLayerCollision(8, 9, false);
  // Lifting the rule starts a new contact, so the calls are Enter and not Stay.
  EXPECT_EQ(Frame(), (Calls{"A.CollisionEnter(B)", "B.CollisionEnter(A)"}));
}

TEST_F(PhysicsWorldTest, DisabledOrDestroyedCollidersLeaveWithoutExitCalls) {
  Make<SphereCollider>("Ball", {0, 0, 0});
  BoxCollider& box = Make<BoxCollider>("Box", {0.5f, 0, 0}, true);
  SphereCollider& other = Make<SphereCollider>("Other", {-0.5f, 0, 0}, true);
  // Lets the contacts begin, since otherwise there would be nothing to leave. The calls of this
  // frame are not checked.
  Frame();
  box.SetEnabled(false);
  Destroy(other.gameObject());
  // Even the ball, which is still there, hears nothing about the two that went.
  EXPECT_EQ(Frame(), Calls{});
  // A disabled collider is not counted either, which leaves the ball.
  EXPECT_EQ(Physics::colliderCount(), 1u);
}

TEST_F(PhysicsWorldTest, FlatBoxesMeetOnlyEachOtherWhateverTheirDepth) {
  Make<BoxCollider2D>("Card", {0, 0, 0});
  // Forty units of depth separate the cards, yet they collide. The cube shares the first card's
  // place and touches neither, since flat and solid shapes do not mix.
  Make<BoxCollider2D>("Other Card", {0.5f, 0.5f, 40});
  Make<BoxCollider>("Cube", {0, 0, 0});
  EXPECT_EQ(Frame(), (Calls{"Card.CollisionEnter(Other Card)", "Other Card.CollisionEnter(Card)"}));
}

TEST_F(PhysicsWorldTest, RaycastFindsTheNearestColliderOnTheMaskedLayers) {
  BoxCollider& near = Make<BoxCollider>("Near", {0, 0, 5});
  Make<SphereCollider>("Far", {0, 0, 10}).radius = 2;
  // Stands first in the ray's way, but a 3D ray passes through flat colliders.
  Make<BoxCollider2D>("Flat", {0, 0, 2});
  near.gameObject().layer = 3;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, &near);
  // The front face of a unit box centred at 5 lies at 4.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  // The mask has every bit set but bit 3, so the near box is skipped. The sphere behind it,
  // centred at 10 with radius 2, is hit at 8.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, ~(1 << 3)));
  EXPECT_EQ(hit.collider->gameObject().name(), "Far");
  EXPECT_NEAR(hit.distance, 8, 1e-3f);
  // A reach of 4 ends just before the box at 4.5.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit));
}

// Records the pointer events a 3D object hears.
class DragLog : public Behaviour,
                public IPointerDownHandler,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler,
                public IPointerClickHandler {
 public:
  std::vector<std::string> calls;
  Vec2 dragged;
  void OnPointerDown(PointerEventData&) override { calls.push_back("down"); }
  void OnBeginDrag(PointerEventData&) override { calls.push_back("begin"); }
  void OnDrag(PointerEventData& data) override {
    // A run of drag calls becomes one entry, so the expected list does not depend on how many
    // moves were sent. Reading the last entry needs an earlier call, which the down and begin
    // events provide.
    if (calls.back() != "drag") calls.push_back("drag");
    dragged = dragged + data.delta;
  }
  void OnEndDrag(PointerEventData&) override { calls.push_back("end"); }
  void OnPointerClick(PointerEventData&) override { calls.push_back("click"); }
};

TEST_F(PhysicsWorldTest, PointerEventsReachA3dObjectUnlessTheUiIsInFront) {
  // Makes (100, 150) the centre of the screen, where the model straight ahead of the camera is
  // seen.
  Screen::SetResolution(200, 300);
  GameObject::Create("EventSystem").AddComponent<EventSystem>();
  auto& camera = GameObject::Create("Main Camera").AddComponent<Camera>();
  camera.gameObject().tag = "MainCamera";
  camera.gameObject().AddComponent<PhysicsRaycaster>();
  GameObject& model = GameObject::Create("Model");
  model.transform().localPosition = {0, 0, 5};
  GameObject& part = GameObject::Create("Part", &model);  // the collider sits on a child
  part.AddComponent<BoxCollider>();
  // The handler sits on the parent while the collider is on the child, so an event has to climb
  // from the object hit to the one that listens.
  auto& drags = model.AddComponent<DragLog>();
  testing::Pointer pointer(engine);

  pointer.Click({100, 150});
  EXPECT_EQ(drags.calls, (std::vector<std::string>{"down", "click"}));
  drags.calls.clear();
  pointer.DragTo({100, 150}, {160, 150}, 3);
  pointer.Release({160, 150});
  // A press that turned into a drag gives no click on release.
  EXPECT_EQ(drags.calls, (std::vector<std::string>{"down", "begin", "drag", "end"}));
  // The deltas add up to the whole way from 100 to 160, however it was split into steps.
  EXPECT_NEAR(drags.dragged.x, 60, 1e-3f);

  // A panel over the model takes the pointer instead.
  GameObject& canvas = testing::MakeCanvas("Canvas");
  // Covers the whole 200 by 300 screen, so the same click now lands on the panel.
  testing::MakeImageRect("Panel", canvas, {0, 0, 200, 300});
  drags.calls.clear();
  pointer.Click({100, 150});
  EXPECT_TRUE(drags.calls.empty());
}

}  // namespace
}  // namespace pelko
