/*
 * Drives a photo viewer through its list, zoom, pan and closing. Opening it activates the frame,
 * drops empty photos, fits the chosen one to the screen and adds a back step to the navigator.
 * Wheel and pinch change the same zoom, which bounds the pan and, while the photo is enlarged,
 * keeps the viewer from moving to another. Closing hides the frame, and Close also takes the back
 * step out of the navigator.
 */
#include "content/photo_viewer.h"

#include <gtest/gtest.h>

#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/widget_test_support.h"
#include "shell/navigate_sections_manager.h"
#include "support/fingers.h"

namespace pelko {
namespace {

TexturePtr Picture(int width, int height) {
  return std::make_shared<Texture>(width, height, PixelFormat::RGB24);
}

struct PhotoViewerTest : ::testing::Test {
  Engine engine;
  NavigateSectionsManager& navigator =
      GameObject::Create("Navigator").AddComponent<NavigateSectionsManager>();
  GameObject& events = GameObject::Create("EventSystem");
  EventSystem& system = events.AddComponent<EventSystem>();
  GameObject& canvas = testing::MakeCanvas();
  GameObject& frame = testing::MakeImageRect("Viewer", canvas, {0, 0, 1080, 1920});
  PhotoViewer& viewer = frame.AddComponent<PhotoViewer>();
  // Starts at 10 by 10, so the sizes checked later must come from the viewer.
  RawImage& photo = testing::MakeRect("Photo", frame, {0, 0, 10, 10}).AddComponent<RawImage>();
  Label& counter = testing::MakeRect("Counter", frame, {0, 0, 100, 50}).AddComponent<Label>();
  std::vector<TexturePtr> photos{Picture(400, 200), Picture(200, 400), Picture(300, 300)};

  PhotoViewerTest() {
    viewer.photo = &photo;
    viewer.counterText = &counter;
    frame.SetActive(false);
    engine.Step(Engine::kDefaultStep);
  }
  [[nodiscard]] Vec2 PhotoSize() const {
    return dynamic_cast<const RectTransform&>(photo.transform()).sizeDelta;
  }
};

TEST_F(PhotoViewerTest, OpensAtThePhotoAndStepsThroughTheListWithinItsEnds) {
  // Index 1 names the empty entry; what opens is the photo after it, second of the three that
  // remain.
  viewer.Open({photos[0], nullptr, photos[1], photos[2]}, 1);  // the empty one is left out
  EXPECT_TRUE(frame.activeSelf());
  EXPECT_EQ(photo.texture, photos[1]);
  EXPECT_EQ(counter.GetText(), "2 / 3");
  // A 200 by 400 photo could grow 5.4 times across or 4.8 times down; the smaller factor gives 960
  // by 1920.
  EXPECT_NEAR(PhotoSize().x, 960, 0.01f);  // fitted whole, its shape kept
  EXPECT_NEAR(PhotoSize().y, 1920, 0.01f);
  viewer.ShowNext();
  // Already on the last photo: the viewer stays there instead of wrapping to the first.
  viewer.ShowNext();
  EXPECT_EQ(counter.GetText(), "3 / 3");
  viewer.ShowPrevious();
  viewer.ShowPrevious();
  viewer.ShowPrevious();
  EXPECT_EQ(counter.GetText(), "1 / 3");
  EXPECT_NEAR(PhotoSize().x, 1080, 0.01f);
  EXPECT_NEAR(PhotoSize().y, 540, 0.01f);
}

TEST_F(PhotoViewerTest, TheWheelZoomsWithinItsLimitsAndADragPansNoFurtherThanTheEdges) {
  viewer.Open(photos, 2);  // 1080 × 1080 on a 1080 × 1920 screen
  PointerEventData wheel;
  wheel.scrollDelta = {0, 2};
  viewer.OnScroll(wheel);
  // Two wheel units give 1.25 × 1.25 = 1.5625.
  EXPECT_NEAR(viewer.zoom(), 1.5625f, 1e-4f);
  viewer.ShowNext();  // zoomed: a drag pans, so no swipe
  EXPECT_EQ(viewer.index(), 2);
  PointerEventData drag;
  drag.delta = {1000, 1000};
  viewer.OnDrag(drag);
  // 1687.5 wide: 303.75 of room each side; as high, it still fits the screen's height.
  EXPECT_NEAR(viewer.pan().x, 303.75f, 0.01f);
  EXPECT_EQ(viewer.pan().y, 0);
  wheel.scrollDelta = {0, 20};
  viewer.OnScroll(wheel);
  EXPECT_EQ(viewer.zoom(), viewer.maxZoom);
  wheel.scrollDelta = {0, -40};
  viewer.OnScroll(wheel);
  // Back at 1 the photo has no overhang, so the pan left by the drag must be gone too.
  EXPECT_EQ(viewer.zoom(), 1);
  EXPECT_EQ(viewer.pan(), (Vec2{0, 0}));
}

TEST_F(PhotoViewerTest, TwoFingersPinchTheZoomAndTheGestureIsNoSwipe) {
  viewer.Open(photos, 0);
  testing::Fingers fingers(engine);
  fingers.tracker().Down(0, {440, 960});
  fingers.tracker().Down(1, {640, 960});
  fingers.Step();
  // The step before this lets the viewer see the starting gap of 200; spreading it to 400 doubles
  // the zoom.
  fingers.tracker().Move(0, {340, 960});
  fingers.tracker().Move(1, {740, 960});
  fingers.Step();
  EXPECT_NEAR(viewer.zoom(), 2, 1e-4f);
  viewer.ShowNext();
  EXPECT_EQ(viewer.index(), 0);
}

TEST_F(PhotoViewerTest, TheBackKeyClosesItAndItsCloseButtonTakesItsBackStepAway) {
  viewer.Open(photos, 0);
  ASSERT_EQ(navigator.customHistoryBackEvents.size(), 1u);
  auto step = navigator.customHistoryBackEvents.back();
  navigator.customHistoryBackEvents.pop_back();
  step->Invoke();  // what the back key does with the newest step
  EXPECT_FALSE(frame.activeSelf());
  EXPECT_FALSE(viewer.isOpen());

  viewer.Open(photos, 0);
  viewer.Close();
  // A step left here would make a later back press act on a viewer already closed.
  EXPECT_TRUE(navigator.customHistoryBackEvents.empty());
  viewer.Open({nullptr}, 0);  // nothing to show
  EXPECT_FALSE(frame.activeSelf());
}

}  // namespace
}  // namespace pelko
