#pragma once
// A toggle whose label changes colour with it: `textColorSelected` when on,
// `textColorNormal` when off, either at once or in a fade of about a second from the other
// colour (`textColorAnimate`). The label is scene content; without one nothing changes.

#include <boost/describe.hpp>

#include "platform/engine/engine.h"

namespace pelko {

class RichLabel;
class Toggle;

class UITogglePlus : public Behaviour {
 public:
  static constexpr float kFadeEnd = 1.01f;

  Ref<Toggle> toggle;
  Ref<RichLabel> text;
  Color textColorNormal{1, 1, 1, 1};
  Color textColorSelected{1, 1, 1, 1};
  bool textColorAnimate = true;

  void OnToggleValueChanged(bool isOn);
  Routine AnimateTextColor(bool isOn);

  BOOST_DESCRIBE_CLASS(UITogglePlus, (),
                       (toggle, text, textColorNormal, textColorSelected, textColorAnimate,
                        OnToggleValueChanged),
                       (), ())

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  RoutineHandle fade_;
};

}  // namespace pelko
