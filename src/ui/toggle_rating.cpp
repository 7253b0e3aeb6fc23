/*
 * Keeps the stars in a list whose order gives each its rating. A user's press arrives in
 * CheckToggle, which passes the star's position to SetRating or, when read-only, flips the star
 * back. SetRating lights the stars at once or starts the animation, and both change them silently.
 * The isChanging flag makes CheckToggle ignore whatever arrives during a change or an animation.
 */
#include "ui/toggle_rating.h"

#include <algorithm>
#include <string>

#include "platform/widgets/label.h"
#include "platform/widgets/toggle.h"

namespace pelko {

void ToggleRating::Start() {
  if (!thisToggleGroup) thisToggleGroup = gameObject().GetComponent<ToggleGroup>();
  Setup();
}

void ToggleRating::OnEnable() {
  if (animateOnEnable) RestartAnimation();
}

// Hiding the stars mid-animation or mid-revert must not leave them blocked for good.
void ToggleRating::OnDisable() {
  StopRoutine(animation_);
  StopRoutine(revertHold_);
  // The stopped routines never reach their closing lines, so the flags those lines would clear are
  // cleared here.
  isChanging = false;
  forceChangeIsOn = false;
}

void ToggleRating::Setup() {
  // Without a toggle group the stars are this object's own children.
  const GameObject& row = thisToggleGroup ? thisToggleGroup->gameObject() : gameObject();
  for (const auto& child : row.children()) {
    if (!child->activeSelf()) continue;
    Toggle* toggle = child->GetComponent<Toggle>();
    if (!toggle) continue;
    // Collecting again (SetRating before Start) must not hear each star twice.
    if (std::any_of(togglesSelected.begin(), togglesSelected.end(),
                    [toggle](const Ref<Toggle>& t) { return t.Get() == toggle; })) {
      continue;
    }
    // A star that is not interactive gets no listener, but it is still collected, so it counts in
    // the numbering and lights up with the rest.
    if (toggle->interactable) {
      toggle->onValueChanged.AddListener([this, toggle](bool isOn) { CheckToggle(isOn, toggle); });
    }
    togglesSelected.emplace_back(toggle);
  }
}

void ToggleRating::CheckToggle(bool isOn, Toggle* toggle) {
  if (isChanging) return;
  isChanging = true;
  if (canTouch) {
    int rating = currentRating;
    // The third star sits at index 2 and gives a rating of 3. Pressing it while lit gives 3 as
    // well: isOn is not consulted on this path, and SetRating lights the star again.
    const auto found = std::find_if(togglesSelected.begin(), togglesSelected.end(),
                                    [toggle](const Ref<Toggle>& t) { return t.Get() == toggle; });
    if (found != togglesSelected.end()) {
      rating = static_cast<int>(found - togglesSelected.begin()) + 1;
    }
    SetRating(rating, false);
  } else {
    // Flipped back silently: a notified flip-back would come in here again, and a second
    // press during the hold would then be taken for that echo and kept.
    forceChangeIsOn = true;
    toggle->SetIsOnWithoutNotify(!isOn);
    if (gameObject().activeInHierarchy()) {
      // Ending the earlier hold first makes forceChangeIsOn last 0.25 s from the latest press, not
      // from the first.
      StopRoutine(revertHold_);
      revertHold_ = StartRoutine(ResetForceChangeIsOn());
    }
  }
  isChanging = false;
}

Routine ToggleRating::ResetForceChangeIsOn() {
  co_await WaitForSeconds(kRevertHold);
  forceChangeIsOn = false;
}

void ToggleRating::SetAllOff() {
  for (const Ref<Toggle>& toggle : togglesSelected) {
    if (toggle) toggle->SetIsOnWithoutNotify(false);
  }
}

void ToggleRating::ShowNumber(int value) {
  if (ratingNumber) ratingNumber->SetText(std::to_string(value));
}

void ToggleRating::SetRating(int rating, bool animate) {
  // The stars must be known before any can be lit; the Setup in Start then skips those already
  // collected.
  if (togglesSelected.empty()) Setup();
  currentRating = rating;
  if (animate) {
    RestartAnimation();
    return;
  }
  SetAllOff();
  if (rating <= 0) return;
  // Capped to the stars there are: a rating of 7 on five stars lights five, while currentRating
  // keeps the 7.
  const int lit = std::min(rating, static_cast<int>(togglesSelected.size()));
  for (int i = 0; i < lit; ++i) {
    if (Toggle* toggle = togglesSelected[static_cast<std::size_t>(i)].Get()) {
      toggle->SetIsOnWithoutNotify(true);
    }
  }
  ShowNumber(rating);
}

void ToggleRating::RestartAnimation() {
  StopRoutine(animation_);
  animation_ = StartRoutine(AnimateRating());
}

Routine ToggleRating::AnimateRating() {
  isChanging = true;
  co_await NextFrame();
  SetAllOff();
  co_await NextFrame();
  // Read after the two frames of waiting, so a rating changed in between is the one that gets lit.
  const int lit = std::min(currentRating, static_cast<int>(togglesSelected.size()));
  // A rating of 3 lights its stars at about 0, 0.25 and 0.5 s, and presses count again just after
  // 0.75 s.
  for (int i = 1; i <= lit; ++i) {
    if (Toggle* toggle = togglesSelected[static_cast<std::size_t>(i - 1)].Get()) {
      toggle->SetIsOnWithoutNotify(true);
    }
    ShowNumber(i);
    co_await WaitForSeconds(kStarDelay);
  }
  co_await NextFrame();
  isChanging = false;
  forceChangeIsOn = false;
}

}  // namespace pelko
