/*
 * Turns requests from buttons, bullets, keys, clicks and the timer into one eased move of the
 * strip at a time. They meet in SlideMode, which drops a request while animatingSlide is set and
 * otherwise may start HorizontalMove. That updates currentSlide first, then the bullets and the
 * depth effect, and then shifts the strip frame by frame with the controls off until it ends. Only
 * the horizontal orientation moves.
 */
#include <algorithm>

#include "content/o_slideshow.h"
#include "content/o_slideshow_detail.h"
#include "platform/engine/clock.h"
#include "platform/input/input.h"

// Moving the strip one slide at a time, the depth effect, and the controls that ask for
// moves (buttons, bullets, arrow keys, clicks, the timer).

namespace pelko {

namespace {

constexpr Vec3 kFullDepth{1, 1, 1};
constexpr Vec3 kReducedDepth{1, 0.95f, 1};

Vec2 Lerp(Vec2 from, Vec2 to, float t) {
  return from + (to - from) * t;
}
Vec3 Lerp(Vec3 from, Vec3 to, float t) {
  return from + (to - from) * t;
}

}  // namespace

using slideshow_detail::SetInteractable;

void OSlideshow::SlideMode(bool toBack, bool moveTo, int moveSteps) {
  if (animatingSlide) return;
  // With five slides and persistent entries on both events, a request made on slide 3 fires the
  // before-end event and still moves; one made on slide 4 fires the end event and starts no move.
  if (maxSlides == currentSlide + 2 && OnBeforeEndSlideshow.HasPersistentEntries()) {
    OnBeforeEndSlideshow.Invoke();
  }
  if (maxSlides == currentSlide + 1 && OnEndSlideshow.HasPersistentEntries()) {
    OnEndSlideshow.Invoke();
    return;
  }
  if (currentOrientation == OSliderShowOrientation::Horizontal) {
    moving_ = StartRoutine(HorizontalMove(toBack, moveTo, moveSteps));
  }
}

Routine OSlideshow::HorizontalMove(bool toBack, bool moveTo, int moveSteps) {
  EnableDisableControls(false, -1);
  animatingSlide = true;
  if (canLoop && !moveTo) {
    // The index is set one step outside so that the step below lands on the other end: of five
    // slides, back from 0 goes to 5, then 4, and next from 4 goes to -1, then 0. The strip itself
    // still shifts by one slide width.
    if (toBack && currentSlide == 0) currentSlide = maxSlides;
    if (!toBack && maxSlides == currentSlide + 1) currentSlide = -1;
  }
  RectTransform* strip = dataContainer.Get();
  const int children = ChildCount();
  const float width = strip && children > 0 ? strip->sizeDelta.x / static_cast<float>(children) : 0;
  const Vec2 from = strip ? strip->anchoredPosition : Vec2{};
  Vec2 target;
  if (moveTo) {
    // A jump is absolute, counted from slide 0 at x = 0: a strip 4000 wide with five slides has
    // steps of 800, so slide 3 is at -2400.
    target.x = -width * static_cast<float>(moveSteps);
    currentSlide = moveSteps;
  } else if (toBack) {
    target.x = from.x + width;
    --currentSlide;
  } else {
    target.x = from.x - width;
    ++currentSlide;
  }
  if (useBullets && currentSlide >= 0 && currentSlide < static_cast<int>(bullets_.size())) {
    if (Toggle* bullet = bullets_[static_cast<std::size_t>(currentSlide)].Get()) {
      // Should this come back through OnBulletTogglePressed, animatingSlide is already set, so no
      // second move starts.
      bullet->SetIsOn(true);
    }
  }
  if (reduceDepthIfNotCurrent) {
    // An earlier run would write the same scales. The new one reads currentSlide, so it starts
    // after the index has changed.
    StopRoutine(depth_);
    depth_ = StartRoutine(ReduceDepthProcess());
  }

  // Each frame covers a growing share of what is left: fast at first, slowing down.
  float t = 0;
  while (t < 1.01f) {
    t += Time::deltaTime();
    if (RectTransform* moving = dataContainer.Get()) {
      // t is past 1 when the loop ends, so the last step covers all that is left and puts the
      // strip on the target.
      moving->anchoredPosition = Lerp(moving->anchoredPosition, target, std::min(t, 1.0f));
    }
    co_await NextFrame();
  }
  if (useSocialLinks) SetLinkButtons(currentSlide);
  animatingSlide = false;
  EnableDisableControls(true, currentSlide);
}

void OSlideshow::ReduceDepthIfNotCurrentSetup() {
  if (!reduceDepthIfNotCurrent) return;
  for (int i = 0, count = ChildCount(); i < count; ++i) {
    Slide(i)->transform().localScale = kReducedDepth;
  }
  if (GameObject* current = Slide(moveToSlideOnInit ? slideOnInitIndex : currentSlide)) {
    current->transform().localScale = kFullDepth;
  }
}

Routine OSlideshow::ReduceDepthProcess() {
  float t = 0;
  while (t < 1.1f) {
    // Twice the pace of the move: the full effect is reached after about half a second, before the
    // strip stops.
    t += 2 * Time::deltaTime();
    const float factor = std::min(t, 1.0f);
    for (int i = 0, count = ChildCount(); i < count; ++i) {
      Transform& slide = Slide(i)->transform();
      if (i == currentSlide) {
        slide.localScale = Lerp(kReducedDepth, kFullDepth, factor);
      } else if (slide.localScale.y > kReducedDepth.y) {
        slide.localScale = Lerp(kFullDepth, kReducedDepth, factor);
      }
    }
    co_await NextFrame();
  }
}

// Controls.

void OSlideshow::AutoSlide() {
  if (!dataContainer || !dataContainer->gameObject().activeInHierarchy()) return;
  // Moves and refreshes do not count towards the wait, so autoSlideEvery is the time a slide
  // stands still.
  if (!useAutoSlide || updatingSlideshow || animatingSlide) return;
  autoSlideTimer += Time::deltaTime();
  if (autoSlideTimer >= autoSlideEvery) {
    autoSlideTimer = 0;
    if (maxSlides > 1) SlideMode(false, false, 1);
  }
}

void OSlideshow::BackButton() {
  if (animatingSlide && !canLoop && currentSlide <= 0) return;
  if (currentOrientation == OSliderShowOrientation::Horizontal) SlideMode(true, false, 1);
  autoSlideTimer = 0;
}

void OSlideshow::NextButton() {
  if (animatingSlide && ((!canLoop && currentSlide >= ChildCount() - 1) || maxSlides == 0)) {
    return;
  }
  if (currentOrientation == OSliderShowOrientation::Horizontal) SlideMode(false, false, 1);
  autoSlideTimer = 0;
}

void OSlideshow::ClickMode() {
  if (Input::GetMouseButtonDown(0)) BackButton();
  if (Input::GetMouseButtonDown(1)) NextButton();
}

void OSlideshow::ArrowsMode() {
  if (Input::GetKeyDown(KeyCode::LeftArrow)) BackButton();
  if (Input::GetKeyDown(KeyCode::RightArrow)) NextButton();
}

void OSlideshow::Controls_Update() {
  if (useClickMode) ClickMode();
  if (useArrows) ArrowsMode();
}

void OSlideshow::OnBulletTogglePressed(int indexStep, Toggle* toggle) {
  if (toggle && toggle->isOn && !animatingSlide && !updatingSlideshow) {
    SlideMode(false, true, indexStep);
  }
  autoSlideTimer = 0;
}

// At the first and last slide the button leading outwards stays off unless the strip loops. With
// enable false everything goes off whatever the slide, which is why a move can pass -1.
void OSlideshow::EnableDisableControls(bool enable, int slide) {
  const bool atStart = slide <= 0;
  const bool atEnd = slide >= ChildCount() - 1;
  SetInteractable(backButton.Get(), atStart ? (canLoop && enable) : enable);
  SetInteractable(nextButton.Get(), atEnd ? (canLoop && enable) : enable);
  for (const Ref<Button>& button : buttonsForDisableOnSlidershowMove) {
    SetInteractable(button.Get(), enable);
  }
  if (useBullets) {
    for (const Ref<Toggle>& bullet : bullets_) SetInteractable(bullet.Get(), enable);
  }
}

void OSlideshow::ShareAndDeleteButtonsEnable(bool enable) {
  SetInteractable(deleteButton.Get(), enable);
  SetInteractable(shareButton.Get(), enable);
}

}  // namespace pelko
