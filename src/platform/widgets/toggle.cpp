/*
 * Keeps a toggle's value, its check mark and its group in step. Clicks and code changes go through
 * Toggle::Set, which stores the value, lets the group switch the other members off, and calls the
 * listeners last. The group holds only toggles that registered while active and enabled, and it
 * calls back into Set on them, so the two classes recurse into each other.
 */
#include "platform/widgets/toggle.h"

#include <algorithm>

#include "platform/widgets/graphic.h"

namespace pelko {

void Toggle::Set(bool value, bool notify) {
  if (isOn == value) return;
  // Stored before the group is told. When B goes on, A's nested Set(false) finds B already on and
  // stays off; otherwise A would count as the last one and switch itself back on.
  isOn = value;
  ToggleGroup* inGroup = group.Get();
  if (inGroup && inGroup->isActiveAndEnabled() && isActiveAndEnabled()) {
    // Switching off the only lit toggle of a strict group ends here with isOn true again, and the
    // listeners below receive that final value.
    if (isOn || (!inGroup->AnyTogglesOn() && !inGroup->allowSwitchOff)) {
      isOn = true;
      inGroup->NotifyToggleOn(*this, notify);
    }
  }
  ShowGraphic();
  if (notify) onValueChanged.Invoke(isOn);
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
  JoinGroup(newGroup, true);
}

void Toggle::JoinGroup(ToggleGroup* newGroup, bool setField) {
  // Leaving comes before the field is written, because the old group is read from that field.
  if (ToggleGroup* old = group.Get()) old->UnregisterToggle(*this);
  if (setField) group = newGroup;
  // An inactive toggle only keeps the field; OnEnable calls this again to register it.
  if (!newGroup || !isActiveAndEnabled()) return;
  newGroup->RegisterToggle(*this);
  // A toggle that joins while on wins: the members already there are switched off and notified.
  if (isOn) newGroup->NotifyToggleOn(*this);
}

void Toggle::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn);
}

void Toggle::OnEnable() {
  JoinGroup(group.Get(), false);
  ShowGraphic();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  // The `group` field stays set, so enabling the toggle again rejoins the same group.
  if (ToggleGroup* old = group.Get()) old->UnregisterToggle(*this);
}

void Toggle::LateUpdate() {
  Selectable::LateUpdate();
  ShowGraphic();  // `isOn` may have been written directly
}

void Toggle::ShowGraphic() {
  if (Graphic* mark = graphic.Get()) mark->alphaMultiplier = isOn ? 1.0f : 0.0f;
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
  if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) {
    toggles_.emplace_back(&toggle);
  }
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
  std::erase_if(toggles_, [&toggle](const Ref<Toggle>& ref) {
    // Also sweeps out references that no longer resolve, whichever toggle is leaving.
    return ref.Target() == &toggle || !ref.Get();
  });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  const std::vector<Ref<Toggle>> members = toggles_;  // handlers may leave the group
  for (const Ref<Toggle>& ref : members) {
    Toggle* other = ref.Get();
    if (!other || other == &toggle) continue;
    if (notify) {
      other->SetIsOn(false);
    } else {
      other->SetIsOnWithoutNotify(false);
    }
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return GetFirstActiveToggle() != nullptr;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (const Ref<Toggle>& ref : toggles_) {
    if (Toggle* toggle = ref.Get(); toggle && toggle->isOn) on.push_back(toggle);
  }
  return on;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  const auto on = ActiveToggles();
  return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool allowed = allowSwitchOff;
  // Raised for the length of the loop, since Set would otherwise turn the last toggle back on.
  // Listeners called meanwhile see it as true.
  allowSwitchOff = true;
  const std::vector<Ref<Toggle>> members = toggles_;
  for (const Ref<Toggle>& ref : members) {
    if (Toggle* toggle = ref.Get()) toggle->Set(false, notify);
  }
  allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState() {
  if (allowSwitchOff) return;
  std::vector<Toggle*> on = ActiveToggles();
  if (on.empty()) {
    for (const Ref<Toggle>& ref : toggles_) {
      if (Toggle* first = ref.Get()) {
        // Goes through Set, so the chosen toggle's listeners are notified.
        first->SetIsOn(true);
        return;
      }
    }
    return;
  }
  // The earliest registered lit toggle stays on. With A, B and C lit, B and C go off, and A being
  // on keeps Set from reverting them.
  for (std::size_t i = 1; i < on.size(); ++i) on[i]->SetIsOn(false);
}

}  // namespace pelko
