#include "ui/ui_toggle_plus.h"

#include <algorithm>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/widgets/label.h"
#include "platform/widgets/toggle.h"

namespace pelko {

void UITogglePlus::Start() {
  if (!toggle) toggle = gameObject().GetComponent<Toggle>();
  Toggle* own = toggle.Get();
  if (!own) return;
  own->onValueChanged.AddListener(this, &UITogglePlus::OnToggleValueChanged);
  if (own->isOn) OnToggleValueChanged(true);
}

void UITogglePlus::OnDestroy() {
  if (Toggle* own = toggle.Get()) {
    own->onValueChanged.RemoveListener(this, &UITogglePlus::OnToggleValueChanged);
  }
}

void UITogglePlus::OnToggleValueChanged(bool isOn) {
  RichLabel* label = text.Get();
  if (!label) return;
  if (!textColorAnimate) {
    label->color = isOn ? textColorSelected : textColorNormal;
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("UITogglePlus on '{}' could not start its colour fade: the object is inactive",
                 gameObject().name());
    return;
  }
  // A new press takes over from a fade still running, so two never fight over the colour.
  StopRoutine(fade_);
  fade_ = StartRoutine(AnimateTextColor(isOn));
}

Routine UITogglePlus::AnimateTextColor(bool isOn) {
  const Color from = isOn ? textColorNormal : textColorSelected;
  const Color to = isOn ? textColorSelected : textColorNormal;
  for (float t = 0; t < kFadeEnd; t += Time::deltaTime()) {
    if (RichLabel* label = text.Get()) label->color = Lerp(from, to, std::min(t, 1.0f));
    co_await NextFrame();
  }
  // Summed frame times can stop a hair short of 1: the fade ends on the target itself.
  if (RichLabel* label = text.Get()) label->color = to;
}

}  // namespace pelko
