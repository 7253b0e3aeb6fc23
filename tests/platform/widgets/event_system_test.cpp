/*
 * Feeds pointer, touch and scroll input through an engine frame by frame and checks which object
 * hears what. The fixture holds an engine, an event system, a canvas and a Pointer helper; the
 * tests put overlapping image rects on the canvas, move the input and then read a raycast result,
 * a click counter, the selection or the shared log. EventRecorder writes to that log as
 * "object.event", so comparing the whole log checks both the order of delivery and that nothing
 * extra arrived. Where a test needs a second action judged alone, it clears the log first.
 */
#include "platform/widgets/event_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/widgets/button.h"
#include "platform/widgets/ui_raycaster.h"
#include "widget_test_support.h"

namespace pelko {
namespace {

using testing::MakeCanvas;
using testing::MakeImageRect;
using testing::MakeRect;
using testing::Pointer;

// Notes every pointer event it hears, named after its object.
class EventRecorder : public Behaviour,
                      public IPointerEnterHandler,
                      public IPointerExitHandler,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler,
                      public IScrollHandler {
 public:
  // Record() sets this right after adding the component. Note() uses it without a null check, so a
  // recorder added some other way needs it set before its first event.
  std::vector<std::string>* log = nullptr;
  // The movement given to each OnDrag call, in order. Clearing the log does not clear this, so it
  // spans the earlier drags of a test too.
  std::vector<Vec2> dragDeltas;
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData& data) override {
    Note("drag");
    dragDeltas.push_back(data.delta);
  }
  void OnEndDrag(PointerEventData&) override { Note("end"); }
  void OnScroll(PointerEventData&) override { Note("scroll"); }

 private:
  // Builds lines such as "Pad.down". The tests compare these strings exactly, so a changed word or
  // separator here breaks their expectations.
  void Note(const char* what) { log->push_back(gameObject().name() + "." + what); }
};

class EventSystemTest : public ::testing::Test {
 protected:
  // Adds a recorder and ties it to the fixture's log. Several recorders share the one log, which
  // is what lets a test check the order of events between a parent and its child.
  EventRecorder& Record(GameObject& object) {
    auto& recorder = object.AddComponent<EventRecorder>();
    recorder.log = &log;
    return recorder;
  }
  // Matches a whole line anywhere in the log and says nothing of order or repeats. Tests that care
  // about those compare the full vector instead.
  [[nodiscard]] bool Logged(const std::string& line) const {
    return std::find(log.begin(), log.end(), line) != log.end();
  }

  std::vector<std::string> log;  // outlives the engine, whose teardown may still log
  // Members are built in the order they are declared, so the engine must stand above the members
  // that create objects and above the pointer that takes it.
  Engine engine;
  GameObject& events = GameObject::Create("EventSystem");
  EventSystem& system = events.AddComponent<EventSystem>();
  GameObject& canvas = MakeCanvas();
  Pointer pointer{engine};
};

TEST_F(EventSystemTest, TopmostGraphicWinsAcrossSiblingsChildrenAndCanvases) {
  // Back spans 0 to 200 on both axes, Child 50 to 100 and Front 150 to 250. So (10, 10) lies on
  // Back alone, (60, 60) on Back and Child, and (160, 160) on Back and Front.
  GameObject& back = MakeImageRect("Back", canvas, {0, 0, 200, 200});
  GameObject& child = MakeImageRect("Child", back, {50, 50, 50, 50});
  GameObject& front = MakeImageRect("Front", canvas, {150, 150, 100, 100});
  engine.Step(Engine::kDefaultStep);
  EXPECT_EQ(UiRaycaster::Raycast({10, 10}), &back);
  EXPECT_EQ(UiRaycaster::Raycast({60, 60}), &child);
  EXPECT_EQ(UiRaycaster::Raycast({160, 160}), &front);
  EXPECT_EQ(UiRaycaster::Raycast({500, 500}), nullptr);

  // A canvas made earlier but sorted higher is on top of the other one.
  GameObject& overlay = MakeCanvas("Overlay", 5);
  // Cover spans 0 to 100, so it takes (60, 60) from Child, while (160, 160) lies outside it and
  // still goes to Front.
  GameObject& cover = MakeImageRect("Cover", overlay, {0, 0, 100, 100});
  GameObject& lowCanvas = MakeCanvas("Low", -1);
  // Under fills the area of both probe points and is made last, but its canvas sorts at -1, so
  // being newest does not put it on top.
  MakeImageRect("Under", lowCanvas, {0, 0, 1080, 1920});
  engine.Step(Engine::kDefaultStep);
  EXPECT_EQ(UiRaycaster::Raycast({60, 60}), &cover);
  EXPECT_EQ(UiRaycaster::Raycast({160, 160}), &front);
}

// One way to make the upper image let hits through. The change runs after the test has seen that
// image take the hit; the name becomes the test's suffix and its printed value.
struct SeeThroughCase {
  const char* name;
  std::function<void(GameObject& top)> change;
};
// GoogleTest finds this by argument lookup and uses it to print the parameter. Without it a
// failure would show the struct as raw bytes.
void PrintTo(const SeeThroughCase& c, std::ostream* os) {
  *os << c.name;
}

// Each case runs on a fresh fixture, so a group or canvas added by one case cannot affect the
// next.
class SeeThrough : public EventSystemTest, public ::testing::WithParamInterface<SeeThroughCase> {};

TEST_P(SeeThrough, TheObjectBelowTakesTheHit) {
  GameObject& below = MakeImageRect("Below", canvas, {0, 0, 100, 100});
  GameObject& top = MakeImageRect("Top", canvas, {0, 0, 100, 100});
  engine.Step(Engine::kDefaultStep);
  // Top has to block first. Otherwise the last check could pass without the change having done
  // anything.
  ASSERT_EQ(UiRaycaster::Raycast({50, 50}), &top);
  GetParam().change(top);
  // The change is followed by a frame before the second raycast, so the cases do not show whether
  // it would count within the same frame.
  engine.Step(Engine::kDefaultStep);
  EXPECT_EQ(UiRaycaster::Raycast({50, 50}), &below);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeeThrough,
    ::testing::Values(
        SeeThroughCase{"HiddenObject", [](GameObject& top) { top.SetActive(false); }},
        SeeThroughCase{"RaycastTargetOff",
                       [](GameObject& top) { top.GetComponent<Image>()->raycastTarget = false; }},
        SeeThroughCase{"GraphicDisabled",
                       [](GameObject& top) { top.GetComponent<Image>()->SetEnabled(false); }},
        SeeThroughCase{"NestedCanvasDisabled",
                       [](GameObject& top) { top.AddComponent<UiCanvas>().SetEnabled(false); }},
        SeeThroughCase{
            "CanvasGroupNotBlocking",
            [](GameObject& top) { top.AddComponent<CanvasGroup>().blocksRaycasts = false; }},
        SeeThroughCase{
            "ParentCanvasGroupNotBlocking",
            [](GameObject& top) {
              // The parent of both images is the canvas, so this group would let hits fall through
              // Below as well as Top.
              top.parent()->AddComponent<CanvasGroup>().blocksRaycasts = false;
              // The one below shares the parent: keep it hittable.
              top.parent()->Find("Below")->AddComponent<CanvasGroup>().ignoreParentGroups = true;
            }}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(EventSystemTest, ClickReachesTheButtonAndANonInteractableButtonSwallowsIt) {
  GameObject& below = MakeImageRect("Below", canvas, {0, 0, 100, 100});
  auto& belowButton = below.AddComponent<Button>();
  GameObject& top = MakeImageRect("Top", canvas, {0, 0, 100, 100});
  auto& topButton = top.AddComponent<Button>();
  int belowClicks = 0, topClicks = 0;
  belowButton.onClick.AddListener([&] { ++belowClicks; });
  topButton.onClick.AddListener([&] { ++topClicks; });

  pointer.Click({50, 50});
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(belowClicks, 0);

  // The count of 1 for the top button shows that it ignores this click, and the 0 for the lower
  // one shows that it is still what the click hits.
  topButton.interactable = false;
  pointer.Click({50, 50});
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(belowClicks, 0);

  // The button's own flag goes back on below, so the group on the same object is what stops the
  // third click.
  top.AddComponent<CanvasGroup>().interactable = false;
  topButton.interactable = true;
  pointer.Click({50, 50});
  EXPECT_EQ(topClicks, 1);
}

TEST_F(EventSystemTest, ReleaseWithinTheDragThresholdClicksBeyondItDrags) {
  GameObject& pad = MakeImageRect("Pad", canvas, {0, 0, 300, 300});
  EventRecorder& recorder = Record(pad);
  engine.Step(Engine::kDefaultStep);

  pointer.DragTo({100, 100}, {106, 100}, 3);  // 6 px: below the 10 px threshold
  pointer.Release({106, 100});
  EXPECT_TRUE(Logged("Pad.click"));
  EXPECT_FALSE(Logged("Pad.begin"));

  log.clear();
  pointer.DragTo({100, 100}, {100, 130}, 3);  // 10 px per frame: drags from the first move
  pointer.Release({100, 130});
  // Three moves of 10 px give three drags, and a distance equal to the threshold already starts
  // one. Begin and the first drag share a frame, up comes before end, and no click follows.
  // "Pad.enter" is absent because the pointer was still on Pad when the log was cleared.
  EXPECT_EQ(log, (std::vector<std::string>{"Pad.down", "Pad.begin", "Pad.drag", "Pad.drag",
                                           "Pad.drag", "Pad.up", "Pad.end"}));
  // The frame that crosses the threshold already drags by that frame's movement.
  EXPECT_EQ(recorder.dragDeltas.back(), (Vec2{0, 10}));
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestAncestorThatHandlesThem) {
  GameObject& list = MakeImageRect("List", canvas, {0, 0, 300, 300});
  // List is the one object that records here. The Button on Row takes clicks, while drags and
  // scrolls that start on Row have to climb to List to be logged.
  Record(list);
  GameObject& row = MakeImageRect("Row", list, {0, 0, 300, 100});
  auto& rowButton = row.AddComponent<Button>();
  int rowClicks = 0;
  rowButton.onClick.AddListener([&] { ++rowClicks; });
  engine.Step(Engine::kDefaultStep);

  // 60 px over 3 frames is 20 px a frame, so the first move already passes the 10 px threshold.
  pointer.DragTo({50, 50}, {50, 110}, 3);
  pointer.Release({50, 110});
  EXPECT_TRUE(Logged("List.begin"));
  EXPECT_TRUE(Logged("List.end"));
  EXPECT_EQ(rowClicks, 0);  // a drag started on the row is no click of the row

  log.clear();
  pointer.Scroll({50, 50}, {0, -1});
  // The pointer returns from (50, 110) to (50, 50), both inside List, so no enter or exit joins
  // the scroll.
  EXPECT_EQ(log, (std::vector<std::string>{"List.scroll"}));
}

TEST_F(EventSystemTest, TouchesTapAndDragLikeThePointerAndLeaveOnRelease) {
  GameObject& pad = MakeImageRect("Pad", canvas, {0, 0, 300, 300});
  Record(pad);
  // Replaces the touch list with one finger in the given phase and runs a frame. The finger id
  // stays 3, so successive calls continue the same touch.
  const auto touch = [this](TouchPhase phase, Vec2 at) {
    Touch finger;
    finger.fingerId = 3;
    finger.position = at;
    finger.phase = phase;
    InputFeed::SetTouches({finger});
    pointer.Step();
  };
  touch(TouchPhase::Began, {100, 100});
  touch(TouchPhase::Ended, {100, 100});
  // The finger did not move, so the release clicks. The exit comes last because a lifted finger is
  // over nothing, whereas a released mouse pointer stays where it is.
  EXPECT_EQ(log,
            (std::vector<std::string>{"Pad.enter", "Pad.down", "Pad.up", "Pad.click", "Pad.exit"}));
  log.clear();
  touch(TouchPhase::Began, {100, 100});
  // This 20 px move passes the threshold, so it yields both begin and the first drag; the second
  // move adds just a drag.
  touch(TouchPhase::Moved, {100, 120});
  touch(TouchPhase::Moved, {100, 140});
  touch(TouchPhase::Ended, {100, 140});
  InputFeed::SetTouches({});
  EXPECT_EQ(log, (std::vector<std::string>{"Pad.enter", "Pad.down", "Pad.begin", "Pad.drag",
                                           "Pad.drag", "Pad.up", "Pad.end", "Pad.exit"}));
  // No frame has run since the feed was emptied, so it was the Ended frame that dropped the data
  // of finger 3.
  EXPECT_EQ(system.Pointer(3), nullptr);
}

TEST_F(EventSystemTest, HoverEntersAndExitsTheChainOfObjectsUnderThePointer) {
  GameObject& panel = MakeImageRect("Panel", canvas, {0, 0, 300, 300});
  Record(panel);
  GameObject& inner = MakeImageRect("Inner", panel, {0, 0, 100, 100});
  Record(inner);
  pointer.MoveTo({50, 50});
  // The point lies in both rects. The deepest object hears its enter first, then its parent.
  EXPECT_EQ(log, (std::vector<std::string>{"Inner.enter", "Panel.enter"}));
  log.clear();
  pointer.MoveTo({200, 200});
  // The pointer left Inner but is still on Panel, so Panel hears neither an exit nor a second
  // enter.
  EXPECT_EQ(log, (std::vector<std::string>{"Inner.exit"}));
  log.clear();
  pointer.MoveTo({900, 900});
  EXPECT_EQ(log, (std::vector<std::string>{"Panel.exit"}));
}

TEST_F(EventSystemTest, HiddenEventSystemDeliversNothingButStaysCurrent) {
  GameObject& target = MakeImageRect("Target", canvas, {0, 0, 100, 100});
  auto& button = target.AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  events.SetActive(false);
  pointer.Click({50, 50});
  EXPECT_EQ(clicks, 0);
  // With no other event system present, hiding this one does not clear Current(), though its
  // clicks go nowhere.
  EXPECT_EQ(EventSystem::Current(), &system);
  events.SetActive(true);
  pointer.Click({50, 50});
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, HidingTheEventSystemEndsADragAndClearsTheSelection) {
  GameObject& pad = MakeImageRect("Pad", canvas, {0, 0, 300, 300});
  Record(pad);
  GameObject& other = MakeImageRect("Other", canvas, {400, 400, 10, 10});
  auto& button = other.AddComponent<Button>();
  // Two moves of 25 px with no release, so the drag is still running when the event system is
  // hidden.
  pointer.DragTo({100, 100}, {100, 150}, 2);
  // Selected by a call, since a press on Other would need the pointer that is busy dragging Pad.
  system.SetSelectedGameObject(&other);
  ASSERT_TRUE(button.hasSelection());
  events.SetActive(false);
  // No frame runs after SetActive(false), so the drag's end and the lost selection must happen
  // inside that call.
  EXPECT_TRUE(Logged("Pad.end"));
  EXPECT_EQ(system.currentSelectedGameObject(), nullptr);
  EXPECT_FALSE(button.hasSelection());
}

TEST_F(EventSystemTest, ClickThatHidesTheEventSystemEndsThePressCleanly) {
  GameObject& target = MakeImageRect("Target", canvas, {0, 0, 100, 100});
  auto& button = target.AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] {
    ++clicks;
    // This runs while the click is still being delivered, so the event system has to cope with
    // being hidden in the middle of its own dispatch.
    events.SetActive(false);
  });
  pointer.Click({50, 50});
  EXPECT_EQ(clicks, 1);
  // The mouse entry is gone after the hide, so no half-finished press is left for the next click,
  // which counts normally once the system is shown again.
  EXPECT_EQ(system.Pointer(PointerEventData::kMousePointerId), nullptr);
  events.SetActive(true);
  pointer.Click({50, 50});
  EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, CurrentIsTheMostRecentlyEnabledEventSystem) {
  GameObject& second = GameObject::Create("Second");
  auto& other = second.AddComponent<EventSystem>();
  EXPECT_EQ(EventSystem::Current(), &other);
  // Hiding and showing counts as enabling anew, which moves this system ahead of the newer one.
  events.SetActive(false);
  events.SetActive(true);
  EXPECT_EQ(EventSystem::Current(), &system);
  // Destroying the current system hands the role back to the other, and the check sees that
  // without a frame in between.
  Destroy(events);
  EXPECT_EQ(EventSystem::Current(), &other);
}

TEST_F(EventSystemTest, PressSelectsAWidgetAndPressingElsewhereClearsTheSelection) {
  GameObject& target = MakeImageRect("Target", canvas, {0, 0, 100, 100});
  auto& button = target.AddComponent<Button>();
  // Backdrop has an image but no widget, so pressing it hits an object and still clears the
  // selection.
  MakeImageRect("Backdrop", canvas, {200, 200, 300, 300});
  pointer.Click({50, 50});
  EXPECT_EQ(system.currentSelectedGameObject(), &target);
  EXPECT_EQ(button.currentSelectionState(), Selectable::SelectionState::Selected);

  pointer.Click({300, 300});
  EXPECT_EQ(system.currentSelectedGameObject(), nullptr);
  EXPECT_EQ(button.currentSelectionState(), Selectable::SelectionState::Normal);

  system.SetSelectedGameObject(&target);
  EXPECT_TRUE(button.hasSelection());
  system.SetSelectedGameObject(nullptr);
  EXPECT_FALSE(button.hasSelection());
}

TEST_F(EventSystemTest, ColourTintShowsThePressedAndDisabledStates) {
  GameObject& target = MakeImageRect("Target", canvas, {0, 0, 100, 100});
  auto& button = target.AddComponent<Button>();
  auto& image = *target.GetComponent<Image>();
  button.colors.pressedColor = {1, 0, 0, 1};
  button.colors.disabledColor = {0, 0, 1, 0.5f};
  // Pressed without a release, because the pressed colour has to be read while the button is held.
  pointer.Press({50, 50});
  EXPECT_EQ(image.tint, (Color{1, 0, 0, 1}));
  pointer.Release({50, 50});
  // This is a plain field write, so a frame runs before the colour is read.
  button.interactable = false;
  pointer.Step();
  EXPECT_EQ(image.EffectiveColor(), (Color{0, 0, 1, 0.5f}));
}

}  // namespace
}  // namespace pelko
