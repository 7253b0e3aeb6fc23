#pragma once
// A rating control made of a row of toggles (stars): pressing the n-th star sets the
// rating to n and lights stars 1 to n. Code sets a rating at once or star by star (one
// every 0.25 s), and an optional rich-text label shows the number. With canTouch off the
// control is read-only: a pressed star flips straight back.
//
// The stars are the active children of thisToggleGroup's object that carry a toggle, in
// child order; they must not be exclusive (not members of that toggle group), since
// several are on at once. Stars set from code are set silently, so only the user's
// presses come back through CheckToggle.
//
//   rating.SetRating(4, true);   // lights four stars one after another

#include <boost/describe.hpp>
#include <vector>

#include "platform/engine/engine.h"

namespace pelko {

class RichLabel;
class Toggle;
class ToggleGroup;

class ToggleRating : public Behaviour {
 public:
  static constexpr float kStarDelay = 0.25f;
  static constexpr float kRevertHold = 0.25f;

  Ref<ToggleGroup> thisToggleGroup;
  int currentRating = 0;
  std::vector<Ref<Toggle>> togglesSelected;
  bool canTouch = true;
  bool forceChangeIsOn = false;
  bool isChanging = false;
  bool animateOnEnable = false;
  Ref<RichLabel> ratingNumber;

  void Setup();
  void SetRating(int rating, bool animate);
  // A collected, interactive star changed (by the user).
  void CheckToggle(bool isOn, Toggle* toggle);
  Routine AnimateRating();
  Routine ResetForceChangeIsOn();

  BOOST_DESCRIBE_CLASS(ToggleRating, (),
                       (thisToggleGroup, currentRating, canTouch, animateOnEnable, ratingNumber,
                        Setup),
                       (), ())

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void RestartAnimation();
  void ShowNumber(int value);
  void SetAllOff();

  RoutineHandle animation_;
  RoutineHandle revertHold_;
};

}  // namespace pelko
