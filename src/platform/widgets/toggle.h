#pragma once
// An on/off widget and the group that makes toggles exclusive. A click flips `isOn` and
// invokes `onValueChanged(isOn)`; SetIsOn does the same from code and
// SetIsOnWithoutNotify changes the value silently. Writing `isOn` directly is the silent
// form too (scene content sets it that way). The check mark `graphic` is shown while on
// (its alphaMultiplier is 1, else 0).
//
// In a ToggleGroup, switching one toggle on switches the others off (each notified); a
// group without `allowSwitchOff` keeps one toggle on: switching the last one off turns it
// back on, and its onValueChanged still hears `true`.
//
//   toggle.SetGroup(&answers);
//   toggle.onValueChanged.AddListener([](bool on) { ... });
//   toggle.SetIsOn(true);

#include <boost/describe.hpp>
#include <vector>

#include "platform/engine/event_list.h"
#include "platform/widgets/selectable.h"

namespace pelko {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  bool isOn = false;
  Ref<Graphic> graphic;
  Ref<ToggleGroup> group;
  EventList<bool> onValueChanged;

  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  // Leaves the old group and joins the new one (null: none).
  void SetGroup(ToggleGroup* newGroup);

  void OnPointerClick(PointerEventData& data) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void JoinGroup(ToggleGroup* newGroup, bool setField);
  void ShowGraphic();

  BOOST_DESCRIBE_CLASS(Toggle, (Selectable),
                       (isOn, graphic, group, onValueChanged, SetIsOn, SetIsOnWithoutNotify,
                        SetGroup),
                       (), ())
};

class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;

  // Switches every other member off; `notify` decides whether they hear about it.
  void NotifyToggleOn(Toggle& toggle, bool notify = true);
  void RegisterToggle(Toggle& toggle);
  void UnregisterToggle(Toggle& toggle);
  [[nodiscard]] bool AnyTogglesOn() const;
  [[nodiscard]] std::vector<Toggle*> ActiveToggles() const;
  [[nodiscard]] Toggle* GetFirstActiveToggle() const;
  void SetAllTogglesOff(bool notify = true);
  // Without allowSwitchOff, at most one and (when there are members) at least one is on.
  void EnsureValidState();

 protected:
  void Start() override { EnsureValidState(); }
  void OnEnable() override { EnsureValidState(); }

 private:
  std::vector<Ref<Toggle>> toggles_;

  BOOST_DESCRIBE_CLASS(ToggleGroup, (), (allowSwitchOff, SetAllTogglesOff, EnsureValidState), (),
                       ())
};

}  // namespace pelko
