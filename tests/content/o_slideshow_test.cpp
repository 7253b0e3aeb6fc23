/*
 * Runs OSlideshow in a stepped engine and checks its slides, strip position, controls and events.
 * SlideshowTest builds an inactive slideshow; a test sets its options, activates it, hands it
 * images and waits for the refresh to finish before moving between slides. AlbumSlideshowTest adds
 * a photo folder on disk and a confirmation box, and WebSlideshowTest adds a local HTTP server.
 * Positions are read from the strip's anchored x, which falls by one slide width for each step
 * forward.
 */
#include "content/o_slideshow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/component_registration.h"
#include "content/o_slideshow_item.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/media/image_codec.h"
#include "platform/native/share_sheet.h"
#include "platform/native/url_opener.h"
#include "platform/net/downloads.h"
#include "platform/store/platform_info.h"
#include "platform/store/preferences.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "services/save_and_load_manager.h"
#include "shell/message_box_manager.h"
#include "support/album_files.h"
#include "support/http_test_server.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

// The view and the slides share this width, so slide n is in view when the strip's x is -n × 400.
constexpr float kSlideWidth = 400;

RectTransform& AddRect(GameObject& object, Vec2 size) {
  auto& rect = object.AddComponent<RectTransform>();
  rect.sizeDelta = size;
  return rect;
}

// A horizontal slideshow with a 400 × 300 view; slides come from a hidden template with a
// picture view. Tests add what else they need before calling Start().
struct SlideshowTest : ::testing::Test {
  // Members are built in the order they are declared, so the engine exists before
  // GameObject::Create runs for the ones below.
  Engine engine;
  GameObject& root = GameObject::Create("Slideshow");
  GameObject& view = GameObject::Create("View", &root);
  GameObject& strip = GameObject::Create("Strip", &view);
  GameObject& slideTemplate = GameObject::Create("SlideTemplate");
  OSlideshow* slideshow = nullptr;
  ScrollRect* scroll = nullptr;
  Button* back = nullptr;
  Button* next = nullptr;
  Button* remove = nullptr;
  Button* share = nullptr;

  SlideshowTest() {
    RegisterAllComponents();
    // Kept inactive while the parts are wired, so a test can still change options before
    // activating the root.
    root.SetActive(false);
    AddRect(root, {kSlideWidth, 300});
    auto& viewRect = AddRect(view, {kSlideWidth, 300});
    auto& stripRect = AddRect(strip, {0, 0});
    // With anchor and pivot both at the left middle, an anchored x of 0 puts the strip's left edge
    // on the view's left edge.
    stripRect.anchorMin = stripRect.anchorMax = {0, 0.5f};
    stripRect.pivot = {0, 0.5f};
    scroll = &view.AddComponent<ScrollRect>();
    scroll->content = &stripRect;
    // Some tests leave the strip beyond its first or last slide, for example at +400, and a scroll
    // view that limits movement would pull it back.
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    slideTemplate.SetActive(false);
    AddRect(slideTemplate, {kSlideWidth, 300});
    slideTemplate.AddComponent<RawImage>();

    slideshow = &root.AddComponent<OSlideshow>();
    slideshow->viewportContainer = &viewRect;
    slideshow->dataContainer = &stripRect;
    slideshow->_scrollRect = scroll;
    slideshow->newImagePrefab = &slideTemplate;
    back = &ButtonNamed("Back");
    next = &ButtonNamed("Next");
    remove = &ButtonNamed("Delete");
    share = &ButtonNamed("Share");
    slideshow->backButton = back;
    slideshow->nextButton = next;
    slideshow->deleteButton = remove;
    slideshow->shareButton = share;
  }

  Button& ButtonNamed(const std::string& name) {
    GameObject& object = GameObject::Create(name, &root);
    AddRect(object, {50, 50});
    return object.AddComponent<Button>();
  }

  // Shows the slideshow with `count` slides built from images and lets the refresh finish.
  void StartWith(int count) {
    // The root is activated before the images are handed over, so options have to be set before
    // this call. It can be called again within a test, since a new list replaces the slides
    // already there.
    root.SetActive(true);
    engine.StepFrames(2);
    std::vector<ImageFile> images(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      images[static_cast<std::size_t>(i)].id = i;
      images[static_cast<std::size_t>(i)].name = "Photo" + std::to_string(i);
    }
    // The last argument decides whether image paths are fetched right away: the web tests see
    // downloads with true and no request with false.
    slideshow->AddImagesAndUpdate(std::move(images), false, false);
    Settle();
  }

  void Settle() {
    // A failed ASSERT returns from this helper alone and the calling test carries on, so later
    // failures in that test may stem from this one.
    ASSERT_TRUE(engine.RunUntil([&] { return !slideshow->refreshing(); }, 1));
    engine.StepFrames(3);
    ASSERT_FALSE(slideshow->updatingSlideshow);
  }

  float StripX() { return slideshow->dataContainer->anchoredPosition.x; }

  // Steps until the running move has ended; the seconds it took.
  double FinishMove() {
    const double start = Time::time();
    EXPECT_TRUE(engine.RunUntil([&] { return !slideshow->animatingSlide; }, 3));
    return Time::time() - start;
  }

  // The counter is captured by reference, so it has to outlive each event call that may reach this
  // entry.
  static PersistentCall<> Counting(Object& target, int& count) {
    return {&target, "Counter", [&count](Object&) { ++count; }};
  }
};

TEST_F(SlideshowTest, ImagesBecomeNamedSlidesAndTheStripFitsThemAll) {
  StartWith(3);
  EXPECT_EQ(slideshow->maxSlides, 3);
  ASSERT_EQ(strip.ChildCount(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(strip.Child(i).name(), "Photo" + std::to_string(i));
    EXPECT_TRUE(strip.Child(i).activeSelf());
    // Each entry keeps a link to the slide made from it, in the same order as the strip's
    // children.
    EXPECT_EQ(slideshow->imagesForShow[i].gameObject.Get(), &strip.Child(i));
  }
  EXPECT_FLOAT_EQ(slideshow->dataContainer->sizeDelta.x, 3 * kSlideWidth);
  EXPECT_FALSE(back->interactable);
  EXPECT_TRUE(next->interactable);
  EXPECT_TRUE(remove->interactable);
  EXPECT_TRUE(share->interactable);
}

TEST_F(SlideshowTest, FewerSlidesThanTheDragLimitSwitchDraggingOff) {
  for (const auto& [count, dragging] : {std::pair{3, false}, std::pair{4, true}}) {
    // Both directions are switched on again before each round, as the round with three slides
    // turns them off. For four slides the check therefore shows that the slideshow left them
    // alone.
    scroll->horizontal = scroll->vertical = true;
    StartWith(count);
    EXPECT_EQ(scroll->horizontal, dragging) << count << " slides";
    EXPECT_EQ(scroll->vertical, dragging) << count << " slides";
  }
}

TEST_F(SlideshowTest, EmptyListLeavesNoSlidesAndEveryButtonOff) {
  StartWith(0);
  // An empty list takes the same route through StartWith as a full one, refresh included.
  EXPECT_EQ(slideshow->maxSlides, 0);
  EXPECT_EQ(strip.ChildCount(), 0u);
  EXPECT_FALSE(remove->interactable);
  EXPECT_FALSE(share->interactable);
  EXPECT_FALSE(back->interactable);
  EXPECT_FALSE(next->interactable);
}

TEST_F(SlideshowTest, NextMovesOneWidthInAboutASecondWithControlsOffMeanwhile) {
  StartWith(4);
  slideshow->NextButton();
  EXPECT_TRUE(slideshow->animatingSlide);
  // The slide number changes when the move starts, not when the strip arrives, and the buttons
  // stay off in between.
  EXPECT_EQ(slideshow->currentSlide, 1);
  EXPECT_FALSE(next->interactable);
  EXPECT_FALSE(back->interactable);
  engine.Step(1 / 60.f);
  EXPECT_LT(StripX(), 0);
  EXPECT_GT(StripX(), -kSlideWidth);

  slideshow->NextButton();  // dropped: a move is running
  const double took = FinishMove();
  // The tolerance is two frames of 1/60 second, because the end of a move can be seen only at a
  // frame boundary.
  EXPECT_NEAR(took, 1.01, 2.0 / 60);
  EXPECT_FLOAT_EQ(StripX(), -kSlideWidth);
  EXPECT_EQ(slideshow->currentSlide, 1);
  EXPECT_TRUE(next->interactable);
  EXPECT_TRUE(back->interactable);

  slideshow->BackButton();
  FinishMove();
  EXPECT_FLOAT_EQ(StripX(), 0);
  EXPECT_EQ(slideshow->currentSlide, 0);
  EXPECT_FALSE(back->interactable);
}

TEST_F(SlideshowTest, JumpLandsOnTheSlideWhateverThePositionBefore) {
  StartWith(5);
  slideshow->NextButton();
  FinishMove();
  // With the second argument true, the third is the target slide. From slide 1 at -400 the strip
  // must end at 3 × -400 = -1200, not at that distance added to where it stood.
  slideshow->SlideMode(false, true, 3);
  FinishMove();
  EXPECT_FLOAT_EQ(StripX(), -3 * kSlideWidth);
  EXPECT_EQ(slideshow->currentSlide, 3);
}

TEST_F(SlideshowTest, EndEventsFireAtTheLastSlidesAndAnEndEntryStopsTheMove) {
  int beforeEnd = 0;
  int end = 0;
  slideshow->OnBeforeEndSlideshow.AddPersistent(Counting(root, beforeEnd));
  StartWith(3);
  slideshow->SlideMode(false, true, 1);  // from slide 0 of 3: not yet
  FinishMove();
  EXPECT_EQ(beforeEnd, 0);
  // Leaving the last but one of three slides for the last raises the event, and the step with
  // NextButton below does the same, bringing the count to 2.
  slideshow->SlideMode(false, true, 2);  // a jump from the last-but-one
  FinishMove();
  EXPECT_EQ(beforeEnd, 1);
  slideshow->BackButton();
  FinishMove();
  slideshow->NextButton();  // a step from the last-but-one
  FinishMove();
  EXPECT_EQ(beforeEnd, 2);
  EXPECT_EQ(slideshow->currentSlide, 2);

  // Without entries at the end the strip moves one more width.
  slideshow->SlideMode(false, false, 1);
  FinishMove();
  EXPECT_FLOAT_EQ(StripX(), -3 * kSlideWidth);

  // Returns to the last slide before the end entry is added, so the next step forward starts from
  // -800 again.
  slideshow->SlideMode(false, true, 2);
  FinishMove();
  slideshow->OnEndSlideshow.AddPersistent(Counting(root, end));
  slideshow->SlideMode(false, false, 1);
  // The entry runs inside SlideMode, before another frame, and its presence keeps the strip at
  // -800 with no move begun.
  EXPECT_EQ(end, 1);
  EXPECT_FALSE(slideshow->animatingSlide);
  EXPECT_FLOAT_EQ(StripX(), -2 * kSlideWidth);
}

TEST_F(SlideshowTest, AutoAdvanceWaitsItsPeriodOfIdleTimeAndControlsRestartIt) {
  slideshow->useAutoSlide = true;
  slideshow->autoSlideEvery = 3;
  StartWith(5);
  std::vector<double> starts;
  bool wasMoving = false;
  const double begin = Time::time();
  // Nine seconds of frames hold exactly two starts: one at 3 seconds, one at 3 + 1.01 + 3 = 7.01,
  // while a third would come at about 11.02.
  for (int i = 0; i < 60 * 9; ++i) {
    engine.Step(1 / 60.f);
    // Records a start when the flag goes from off to on, so the many frames of one move count
    // once.
    if (slideshow->animatingSlide && !wasMoving) starts.push_back(Time::time() - begin);
    wasMoving = slideshow->animatingSlide;
  }
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_NEAR(starts[0], 3, 0.1);
  EXPECT_NEAR(starts[1] - starts[0], 3 + 1.01, 0.1);  // the move's own time is not counted

  FinishMove();
  // Uses up most of the current waiting period, so a count that the button failed to restart would
  // run out during the 2.5 seconds below.
  engine.RunFor(2);
  slideshow->BackButton();
  FinishMove();
  const int slide = slideshow->currentSlide;
  engine.RunFor(2.5);
  EXPECT_EQ(slideshow->currentSlide, slide);  // the button restarted the count
  // Now 3.5 seconds have passed since the move back ended, more than the period of 3, and the
  // slide number rises as soon as the automatic move starts.
  engine.RunFor(1);
  EXPECT_EQ(slideshow->currentSlide, slide + 1);
}

TEST_F(SlideshowTest, ArrowKeysAndClicksMoveEvenPastTheEnds) {
  slideshow->useArrows = true;
  slideshow->useClickMode = true;
  StartWith(3);
  // The key is down for a single frame and released before the move is waited for, so one press
  // gives one step. The mouse clicks below work the same way, but go back.
  InputFeed::SetKey(KeyCode::RightArrow, true);
  engine.Step(1 / 60.f);
  InputFeed::SetKey(KeyCode::RightArrow, false);
  FinishMove();
  EXPECT_EQ(slideshow->currentSlide, 1);

  InputFeed::SetMouseButton(0, true);
  engine.Step(1 / 60.f);
  InputFeed::SetMouseButton(0, false);
  FinishMove();
  EXPECT_EQ(slideshow->currentSlide, 0);
  InputFeed::SetMouseButton(0, true);
  engine.Step(1 / 60.f);
  InputFeed::SetMouseButton(0, false);
  FinishMove();
  // Going back from slide 0 isn't stopped here: the number drops to -1 and the strip moves one
  // width to the right, to +400.
  EXPECT_EQ(slideshow->currentSlide, -1);
  EXPECT_FLOAT_EQ(StripX(), kSlideWidth);
  slideshow->ShareCurrentImage();  // out of range: nothing to share
}

TEST_F(SlideshowTest, BulletsFollowTheSlidesAndJumpWhenPressed) {
  GameObject& bullets = GameObject::Create("Bullets", &root);
  AddRect(bullets, {200, 20});
  bullets.AddComponent<ToggleGroup>();
  GameObject& bulletTemplate = GameObject::Create("Bullet");
  bulletTemplate.SetActive(false);
  AddRect(bulletTemplate, {10, 10});
  bulletTemplate.AddComponent<Toggle>();
  slideshow->useBullets = true;
  slideshow->bulletToggleContainer = &bullets;
  slideshow->bulletTogglePrefab = &bulletTemplate;
  StartWith(4);

  ASSERT_EQ(slideshow->bullets().size(), 4u);
  // Bullet names count from 1 while the list counts from 0, so index 3 is "Bullet 4".
  EXPECT_EQ(&slideshow->bullets()[3]->gameObject(), bullets.Find("Bullet 4"));
  auto isOn = [&] {
    std::vector<bool> on;
    for (const auto& bullet : slideshow->bullets()) on.push_back(bullet->isOn);
    return on;
  };
  EXPECT_EQ(isOn(), (std::vector<bool>{true, false, false, false}));

  slideshow->NextButton();
  // The lit bullet changes when the move starts, along with the slide number, while the bullets
  // can't be used until it ends.
  EXPECT_EQ(isOn(), (std::vector<bool>{false, true, false, false}));
  EXPECT_FALSE(slideshow->bullets()[3]->interactable);
  FinishMove();
  EXPECT_TRUE(slideshow->bullets()[3]->interactable);

  // Switching a bullet on from code acts like pressing it: it starts a jump to the slide with the
  // same index.
  slideshow->bullets()[3]->SetIsOn(true);
  EXPECT_TRUE(slideshow->animatingSlide);
  FinishMove();
  EXPECT_EQ(slideshow->currentSlide, 3);
  EXPECT_FLOAT_EQ(StripX(), -3 * kSlideWidth);

  // A refresh rebuilds them for the new count.
  slideshow->AddImagesAndUpdate(std::vector<ImageFile>(2), false, false);
  Settle();
  EXPECT_EQ(slideshow->bullets().size(), 2u);
  // The container's child count shows that the four old bullets are gone from the scene and not
  // just from the list.
  EXPECT_EQ(bullets.ChildCount(), 2u);
}

TEST_F(SlideshowTest, DepthEffectSqueezesTheOthersAndGrowsTheCurrentOneIn055Seconds) {
  // No images are given here: the slides are placed in the strip beforehand, and the slideshow
  // builds its image list from those children.
  for (int i = 0; i < 3; ++i) {
    GameObject& placed = GameObject::Create("Placed" + std::to_string(i), &strip);
    AddRect(placed, {kSlideWidth, 300});
  }
  slideshow->reduceDepthIfNotCurrent = true;
  root.SetActive(true);
  engine.Step(1 / 60.f);
  Settle();
  ASSERT_EQ(slideshow->imagesForShow.size(), 3u);
  EXPECT_EQ(slideshow->imagesForShow[1].name, "Placed1");
  EXPECT_FLOAT_EQ(strip.Child(0).transform().localScale.y, 1);
  EXPECT_FLOAT_EQ(strip.Child(1).transform().localScale.y, 0.95f);

  slideshow->NextButton();
  // 0.3 seconds falls inside the 0.55 second effect, so both scales must lie strictly between 0.95
  // and 1. The second run brings the total to 0.6, past its end.
  engine.RunFor(0.3);
  const float growing = strip.Child(1).transform().localScale.y;
  const float shrinking = strip.Child(0).transform().localScale.y;
  EXPECT_GT(growing, 0.95f);
  EXPECT_LT(growing, 1);
  EXPECT_LT(shrinking, 1);
  EXPECT_GT(shrinking, 0.95f);
  engine.RunFor(0.3);
  EXPECT_FLOAT_EQ(strip.Child(1).transform().localScale.y, 1);
  EXPECT_FLOAT_EQ(strip.Child(0).transform().localScale.y, 0.95f);
  EXPECT_FLOAT_EQ(strip.Child(2).transform().localScale.y, 0.95f);
}

TEST_F(SlideshowTest, EndlessLoopWrapsBothWaysAndRecyclesSlidesIntoTheWindow) {
  for (int i = 0; i < 5; ++i) {
    GameObject& placed = GameObject::Create("Placed" + std::to_string(i), &strip);
    auto& rect = AddRect(placed, {kSlideWidth, 300});
    rect.anchorMin = rect.anchorMax = {0, 0.5f};
    rect.pivot = {0, 0.5f};
    // The slides are laid side by side by hand, at 0, 400, 800, 1200 and 1600.
    rect.anchoredPosition = {kSlideWidth * static_cast<float>(i), 0};
  }
  slideshow->canLoop = true;
  root.SetActive(true);
  engine.Step(1 / 60.f);
  Settle();
  ASSERT_TRUE(slideshow->loopIsInitialized);
  EXPECT_TRUE(back->interactable);  // looping: the first slide can go back

  auto inWindow = [&] {
    // A slide's x is measured in the view's space and must lie between -margin and margin plus the
    // threshold. With five slides the margin is 400 × 5 × 0.5 = 1000.
    const float margin = slideshow->_disableMarginX;
    for (const auto& item : slideshow->loopItems) {
      item->SyncChain();
      const float x = InverseTransformPoint(view.transform(), item->transform().position()).x;
      if (x > margin + slideshow->_treshold || x < -margin) return false;
    }
    return true;
  };

  slideshow->BackButton();
  FinishMove();
  engine.StepFrames(2);
  // The number wraps from 0 to 4, but the strip just moves one width to the right, to +400.
  // Recycled slides fill the gap, so it needn't run back across the whole row.
  EXPECT_EQ(slideshow->currentSlide, 4);
  EXPECT_FLOAT_EQ(StripX(), kSlideWidth);
  EXPECT_FLOAT_EQ(slideshow->_recordOffsetX, kSlideWidth);
  EXPECT_FLOAT_EQ(slideshow->_disableMarginX, kSlideWidth * 5 * 0.5f);
  EXPECT_TRUE(inWindow());
  EXPECT_NE(strip.Child(0).name(), "Placed0");  // a recycled slide moved to the front

  slideshow->NextButton();
  FinishMove();
  EXPECT_EQ(slideshow->currentSlide, 0);
  for (int i = 0; i < 6; ++i) {
    slideshow->NextButton();
    FinishMove();
    engine.StepFrames(2);
    EXPECT_TRUE(inWindow()) << "after move " << i;
  }
  // Six steps forward from slide 0 over five slides pass the start once and end on slide 1.
  EXPECT_EQ(slideshow->currentSlide, 1);
}

TEST_F(SlideshowTest, LoopWithoutAScrollViewLogsAndStaysOff) {
  slideshow->_scrollRect = nullptr;
  slideshow->canLoop = true;
  // Capturing begins before StartWith, because the message is logged while the slideshow starts
  // up.
  Log::Capture capture;
  StartWith(4);
  EXPECT_FALSE(slideshow->loopIsInitialized);
  EXPECT_TRUE(capture.Contains("no ScrollRect"));
}

TEST_F(SlideshowTest, SlideItemsShowTheirCaptionAndStopLoadingOnceSetUp) {
  // The item sits on the template, so each slide gets its own copy. The different captions checked
  // below also show that a copy's references lead to its own children, not to the template's.
  auto& item = slideTemplate.AddComponent<OSlideshowItem>();
  item.image = slideTemplate.GetComponent<RawImage>();
  GameObject& caption = GameObject::Create("Caption", &slideTemplate);
  AddRect(caption, {100, 20});
  item.tittle = &caption.AddComponent<Label>();
  GameObject& standIn = GameObject::Create("Placeholder", &slideTemplate);
  AddRect(standIn, {100, 100});
  item.placeholder = &standIn;
  item.placeholderText = &standIn.AddComponent<Label>();
  root.SetActive(true);
  engine.Step(1 / 60.f);
  std::vector<ImageFile> images(2);
  images[0].title = "Portada";
  images[0].texture = std::make_shared<Texture>(2, 2, PixelFormat::RGB24);
  images[1].title = "Sin foto";
  images[1].id = 7;
  slideshow->AddImagesAndUpdate(images, false, false);
  Settle();
  auto* first = strip.Child(0).GetComponent<OSlideshowItem>();
  auto* second = strip.Child(1).GetComponent<OSlideshowItem>();
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->setupFinished);
  EXPECT_EQ(first->image->texture, images[0].texture);
  EXPECT_EQ(first->tittle->GetText(), "Portada");
  EXPECT_EQ(second->itemID, 7);
  EXPECT_EQ(second->image->texture, nullptr);
  EXPECT_EQ(second->tittle->GetText(), "Sin foto");
  // The slide without a picture shows the caption's initials until one arrives.
  EXPECT_FALSE(first->placeholder->activeSelf());
  ASSERT_TRUE(second->placeholder->activeSelf());
  EXPECT_EQ(second->placeholderText->GetText(), "SF");
  // A picture that arrives after set-up hides the placeholder at once, with no frame in between.
  second->SetImage(std::make_shared<Texture>(2, 2, PixelFormat::RGB24));
  EXPECT_FALSE(second->placeholder->activeSelf());
}

TEST(SlideInitials, AreTheCapitalsOfTheFirstAndLastWords) {
  // "sofía de alcorta" gives SA, as middle words are skipped, and a single word gives one letter.
  // "ángel ñandú" needs capitals beyond ASCII, whose letters take more than one byte in UTF-8.
  for (const auto& [name, initials] :
       std::vector<std::pair<std::string, std::string>>{{"Lucía Ferrer", "LF"},
                                                        {"sofía de alcorta", "SA"},
                                                        {"  Tomás  ", "T"},
                                                        {"ángel ñandú", "ÁÑ"},
                                                        {"", ""}}) {
    EXPECT_EQ(Initials(name), initials) << name;
  }
}

TEST_F(SlideshowTest, SocialLinksFollowTheSlideAndAnEmptyAddressDisablesItsButton) {
  UrlOpener::Recorder opened;
  Button& web = ButtonNamed("Web");
  Button& facebook = ButtonNamed("Facebook");
  slideshow->useSocialLinks = true;
  // Entry i belongs to slide i. Both entries use the same two buttons, so what a button opens
  // depends on the slide in view.
  slideshow->socialLinksList.resize(2);
  slideshow->socialLinksList[0].webButton = &web;
  slideshow->socialLinksList[0].webUrl = "https://example.org/uno";
  slideshow->socialLinksList[0].facebookButton = &facebook;
  slideshow->socialLinksList[1].webButton = &web;
  slideshow->socialLinksList[1].webUrl = "https://example.org/dos";
  slideshow->socialLinksList[1].facebookButton = &facebook;
  StartWith(2);
  EXPECT_TRUE(web.interactable);
  EXPECT_FALSE(facebook.interactable);
  web.Press();
  slideshow->NextButton();
  FinishMove();
  web.Press();
  // One address per press: after the move, the button opens the second slide's address and no
  // longer the first one's.
  EXPECT_EQ(opened.opened,
            (std::vector<std::string>{"https://example.org/uno", "https://example.org/dos"}));
}

TEST_F(SlideshowTest, ShareSendsThePathOfTheSlideInViewWithTheText) {
  ShareSheet::Recorder sheet;
  slideshow->shareContent = "Mira";
  // Starts with no slides because StartWith gives its images no paths, and sharing needs them.
  StartWith(0);
  std::vector<ImageFile> images(2);
  images[0].path = "/album/a.jpg";
  images[1].path = "/album/b.jpg";
  slideshow->AddImagesAndUpdate(images, false, false);
  Settle();
  slideshow->NextButton();
  FinishMove();
  slideshow->ShareCurrentImage();
  ASSERT_EQ(sheet.shared.size(), 1u);
  EXPECT_EQ(sheet.shared[0].filePath, "/album/b.jpg");
  EXPECT_EQ(sheet.shared[0].text, "Mira");
}

}  // namespace
}  // namespace pelko

namespace pelko {
namespace {

using testing::TempFolder;

// A slideshow over the album "Fotos" of a store whose folders live in a fresh temp folder,
// with a confirmation box for deletes.
struct AlbumSlideshowTest : SlideshowTest {
  // Declared before the other members here, so the folder is removed after they are gone.
  TempFolder temp;
  SaveAndLoadManager* store = nullptr;
  MessageBoxManager* box = nullptr;
  std::filesystem::path album;

  AlbumSlideshowTest() {
    AppFolders folders;
    folders.persistentData = temp.path() / "persistent";
    folders.data = temp.path() / "app";
    folders.streamingAssets = temp.path() / "app" / "Streaming";
    folders.resources = temp.path() / "resources";
    folders.temporaryCache = temp.path() / "cache";
    folders.config = temp.path() / "config";
    PlatformInfo info;
    info.platform = RuntimePlatform::Android;
    info.folders = folders;
    // The folders must be in force before the store is made and AlbumFolder is asked, as the
    // album's path is derived from them and has to lie inside the temp folder.
    PlatformInfo::SetCurrent(info);
    Preferences::UseSharedFolder(folders.config);
    store = &GameObject::Create("Store").AddComponent<SaveAndLoadManager>();
    album = *SaveAndLoadManager::AlbumFolder("Fotos");
    std::filesystem::create_directories(album);
    slideshow->autoLoadImagesFromGalleryFolder = "Fotos";

    GameObject& boxRoot = GameObject::Create("MessageBox");
    // The box is wired while inactive and activated at the end, once its labels, buttons and panel
    // are assigned.
    boxRoot.SetActive(false);
    box = &boxRoot.AddComponent<MessageBoxManager>();
    GameObject& panel = GameObject::Create("Panel", &boxRoot);
    box->messageBox = &panel;
    box->contentView = &GameObject::Create("Content", &panel);
    box->title = &GameObject::Create("Title", &panel).AddComponent<Label>();
    box->alertContent = &GameObject::Create("Text", &panel).AddComponent<Label>();
    box->yesButton = &GameObject::Create("Yes", &panel);
    box->noButton = &GameObject::Create("No", &panel);
    boxRoot.SetActive(true);
  }

  void ShowAlbum() {
    root.SetActive(true);
    WaitForAlbum();
  }
  void WaitForAlbum() {
    // Waits twice because a load or refresh can begin in the three frames between; a single wait
    // might stop in the gap before it.
    ASSERT_TRUE(engine.RunUntil(
        [&] { return !slideshow->loadingImagesFromGallery && !slideshow->refreshing(); }, 2));
    engine.StepFrames(3);
    ASSERT_TRUE(engine.RunUntil(
        [&] { return !slideshow->loadingImagesFromGallery && !slideshow->refreshing(); }, 2));
  }
  std::vector<std::string> SlideNames() const {
    std::vector<std::string> names;
    for (const ImageFile& image : slideshow->imagesForShow) names.push_back(image.name);
    return names;
  }
};

TEST_F(AlbumSlideshowTest, AlbumShowsTheNewestPhotosUpToTheLimit) {
  std::vector<std::string> files;
  for (int i = 0; i < 12; ++i) files.push_back("foto" + std::to_string(i) + ".jpg");
  testing::WriteInCreationOrder(album, files);
  ShowAlbum();
  EXPECT_EQ(slideshow->maxSlides, 10);
  // Twelve files against a limit of ten: the reversed list runs from foto11 to foto2, leaving out
  // the two oldest.
  std::vector<std::string> newestFirst(files.rbegin(), files.rbegin() + 10);
  EXPECT_EQ(SlideNames(), newestFirst);
  const auto* shown = strip.Child(0).GetComponent<RawImage>();
  ASSERT_TRUE(shown && shown->texture);
  // The pictures' widths grow with their place in the list, from 4 for the first file to 4 + 11 =
  // 15 for the last, so the width tells which file was loaded.
  EXPECT_EQ(shown->texture->width(), 4 + 11);  // the newest file's picture
}

TEST_F(AlbumSlideshowTest, MissingAlbumOrStoreLeavesTheSlidesItHas) {
  // This album's folder is never created, unlike the one the fixture prepares.
  slideshow->autoLoadImagesFromGalleryFolder = "NoExiste";
  ShowAlbum();
  EXPECT_EQ(slideshow->maxSlides, 0);
  EXPECT_FALSE(share->interactable);
}

TEST_F(AlbumSlideshowTest, DeletingOneOfSeveralReloadsTheAlbumAtTheFirstSlide) {
  testing::WriteInCreationOrder(album, {"a.jpg", "b.jpg", "c.jpg"});
  ShowAlbum();
  ASSERT_EQ(SlideNames(), (std::vector<std::string>{"c.jpg", "b.jpg", "a.jpg"}));
  // Slide 0 is c.jpg, so one step brings b.jpg into view, and that is the file the delete must
  // remove.
  slideshow->NextButton();
  FinishMove();

  slideshow->DeleteCurrentImage();
  EXPECT_EQ(box->title->GetText(), "Borrar imagen");
  EXPECT_EQ(box->alertContent->GetText(), "¿Está seguro que desea borrar esta imagen?");
  box->YesButton();
  WaitForAlbum();
  EXPECT_FALSE(std::filesystem::exists(album / "b.jpg"));
  EXPECT_EQ(SlideNames(), (std::vector<std::string>{"c.jpg", "a.jpg"}));
  // The reload doesn't keep the place: the slideshow was on slide 1 and returns to slide 0, with
  // the strip back at x 0.
  EXPECT_EQ(slideshow->currentSlide, 0);
  EXPECT_FLOAT_EQ(StripX(), 0);
}

TEST_F(AlbumSlideshowTest, DeletingTheOnlyPhotoEmptiesTheSlideshowAndItsButtons) {
  testing::WriteInCreationOrder(album, {"solo.jpg"});
  ShowAlbum();
  ASSERT_EQ(slideshow->maxSlides, 1);
  ASSERT_TRUE(remove->interactable);
  slideshow->DeleteCurrentImage();
  box->YesButton();
  WaitForAlbum();
  EXPECT_FALSE(std::filesystem::exists(album / "solo.jpg"));
  EXPECT_EQ(slideshow->maxSlides, 0);
  EXPECT_EQ(strip.ChildCount(), 0u);
  EXPECT_FALSE(remove->interactable);
  EXPECT_FALSE(share->interactable);
}

TEST_F(AlbumSlideshowTest, AnsweringNoKeepsThePhotoAndForgetsTheQuestion) {
  testing::WriteInCreationOrder(album, {"a.jpg", "b.jpg"});
  ShowAlbum();
  slideshow->DeleteCurrentImage();
  box->NoButton();
  // A "No" has to drop the pending delete. If its callback stayed registered, the "Yes" to this
  // unrelated question would remove a photo.
  box->ShowConfirmCancelMessage("Otra", "¿Seguro?");
  box->YesButton();  // a later box's yes is not a delete
  WaitForAlbum();
  EXPECT_TRUE(std::filesystem::exists(album / "a.jpg"));
  EXPECT_TRUE(std::filesystem::exists(album / "b.jpg"));
  EXPECT_EQ(slideshow->maxSlides, 2);
  EXPECT_EQ(box->OnTwoOptionsMessageCallback.size(), 0u);
}

TEST_F(AlbumSlideshowTest, SharingTellsTheReaderThroughTheBoxWhereThePhotoWent) {
  testing::WriteInCreationOrder(album, {"a.jpg", "b.jpg"});
  ShowAlbum();
  ShareSheet::Recorder sheet;
  // The recorder stands in for the system's share sheet. A notice set on it comes back to the
  // slideshow, which shows it in the box under its own title.
  sheet.notice = "La imagen b.jpg está en la carpeta que se acaba de abrir.";
  slideshow->ShareCurrentImage();
  ASSERT_EQ(sheet.shared.size(), 1u);
  // b.jpg was written last and is therefore slide 0, the one in view without any move.
  EXPECT_EQ(sheet.shared[0].filePath, (album / "b.jpg").string());
  EXPECT_TRUE(box->messageBox->activeSelf());
  EXPECT_EQ(box->title->GetText(), "Compartir");
  EXPECT_EQ(box->alertContent->GetText(), sheet.notice);
}

// Web images, served one at a time: the server notes how many requests overlap.
struct WebSlideshowTest : SlideshowTest {
  // The server's handlers run on other threads than the test, hence the atomics here and the mutex
  // around `order`.
  std::atomic<int> inFlight{0};
  std::atomic<int> mostInFlight{0};
  std::mutex orderMutex;
  std::vector<std::string> order;
  // Declared last so that it's destroyed first: its handlers use the counters, the mutex and the
  // list above, which have to exist for as long as a request may be served.
  testing::HttpTestServer server{[this](httplib::Server& s) {
    auto serve = [this](std::string type, std::vector<std::uint8_t> bytes) {
      // Type and bytes are captured by copy, since the handler is kept by the server long after
      // `serve` has returned.
      return [this, type, bytes](const httplib::Request& request, httplib::Response& response) {
        const int now = ++inFlight;
        // Raises the recorded maximum to `now` if that is higher. When another thread changes it
        // first, the failed exchange reloads `seen` and the test is made again, so a higher value
        // is never overwritten by a lower one.
        for (int seen = mostInFlight;
             now > seen && !mostInFlight.compare_exchange_weak(seen, now);) {
        }
        {
          std::lock_guard lock(orderMutex);
          order.push_back(request.path);
        }
        // Holding each request open for 30 milliseconds gives a second one time to overlap and
        // show up in the maximum.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the server's side
        response.set_content(std::string(bytes.begin(), bytes.end()), type);
        --inFlight;
      };
    };
    Texture png(3, 2, PixelFormat::RGB24);
    s.Get("/a.jpg", serve("image/jpeg", testing::JpegOf(5, 4)));
    s.Get("/b.png", serve("image/png", *EncodePng(png)));
    // A successful response whose four bytes are no JPEG, so here the decoding fails and not the
    // request.
    s.Get("/broken.jpg", serve("image/jpeg", {'n', 'o', 'p', 'e'}));
  }};

  bool RunUntilLoaded() {
    return engine.RunUntil(
        [&] {
          // The engine's clock can run much faster than the real server. Waiting up to a
          // millisecond for the network on each check keeps the 30 engine seconds from running out
          // before the replies arrive.
          Downloads::Of(Engine::Current()).client().Wait(std::chrono::milliseconds(1));
          // textureLoaded means that the attempt is over, not that it worked: broken and missing
          // images set it too and leave their texture null.
          return std::all_of(slideshow->imagesForShow.begin(), slideshow->imagesForShow.end(),
                             [](const ImageFile& image) { return image.textureLoaded; });
        },
        30);
  }
};

TEST_F(WebSlideshowTest, DownloadsOneAfterAnotherAndABrokenImageLeavesItsSlideEmpty) {
  root.SetActive(true);
  engine.StepFrames(2);
  std::vector<ImageFile> images(4);
  images[0].path = server.Url("/a.jpg");
  images[1].path = server.Url("/broken.jpg");
  images[2].path = server.Url("/b.png");
  images[3].path = server.Url("/missing.jpg");
  slideshow->AddImagesAndUpdate(images, false, true);
  ASSERT_TRUE(RunUntilLoaded());
  EXPECT_EQ(mostInFlight.load(), 1);
  {
    std::lock_guard lock(orderMutex);
    // /missing.jpg has no handler, so the server answers it without adding it to the list.
    EXPECT_EQ(order, (std::vector<std::string>{"/a.jpg", "/broken.jpg", "/b.png"}));
  }
  const auto& shown = slideshow->imagesForShow;
  ASSERT_TRUE(shown[0].texture);
  EXPECT_EQ(shown[0].texture->width(), 5);
  EXPECT_EQ(shown[1].texture, nullptr);
  ASSERT_TRUE(shown[2].texture);
  EXPECT_EQ(shown[2].texture->width(), 3);
  EXPECT_EQ(shown[3].texture, nullptr);
  for (const ImageFile& image : shown) {
    // The slide's picture view must match its list entry in every case, null for null where the
    // download failed.
    EXPECT_EQ(image.gameObject->GetComponent<RawImage>()->texture, image.texture);
  }
  EXPECT_FALSE(slideshow->loadingImagesFromUrl());
}

TEST_F(WebSlideshowTest, PendingImagesLoadWhenEnabledAndDisablingStopsTheLoader) {
  root.SetActive(true);
  engine.StepFrames(2);
  std::vector<ImageFile> images(2);
  images[0].path = server.Url("/a.jpg");
  images[1].path = server.Url("/b.png");
  // Marking an image doesn't fetch it by itself. With false as the last argument below, nothing is
  // requested until the slideshow is enabled again.
  images[1].needLoadTexture = true;
  slideshow->AddImagesAndUpdate(images, false, false);
  engine.StepFrames(3);
  EXPECT_EQ(server.requestsSeen(), 0);

  // Switching off and on makes the slideshow look for marked images again, so b.png is requested
  // and the unmarked a.jpg is not.
  root.SetActive(false);
  root.SetActive(true);  // only the marked image is fetched
  ASSERT_TRUE(engine.RunUntil(
      [&] {
        Downloads::Of(Engine::Current()).client().Wait(std::chrono::milliseconds(1));
        return slideshow->imagesForShow[1].textureLoaded;
      },
      30));
  EXPECT_FALSE(slideshow->imagesForShow[0].textureLoaded);
  EXPECT_EQ(server.requestsSeen(), 1);

  slideshow->imagesForShow[0].needLoadTexture = true;
  root.SetActive(false);
  root.SetActive(true);
  // Checked without a step in between: enabling starts the loader at once, and disabling ends it
  // at once even though the image hasn't arrived.
  EXPECT_TRUE(slideshow->loadingImagesFromUrl());
  root.SetActive(false);
  EXPECT_FALSE(slideshow->loadingImagesFromUrl());
}

}  // namespace
}  // namespace pelko
