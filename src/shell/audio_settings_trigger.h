#pragma once
// Connects a settings toggle to the music or effects switch of AudioManager. Placed on the
// toggle's own object; the toggle's onValueChanged is bound in the scene to TurnOnOffMusic
// or TurnOnOffSFX. When started it shows the switch's present position.
//
//   {"type": "AudioSettingsTrigger", "fields": {"currenAudioTriggerAudioType": "Music"}}
//   toggle onValueChanged -> {"target": {"ref": "."}, "operation": "TurnOnOffMusic"}

#include <boost/describe.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace pelko {

class Button;
class Toggle;

enum class AudioTriggerType { Button = 0, Toggle = 1, Slider = 2 };
BOOST_DESCRIBE_ENUM(AudioTriggerType, Button, Toggle, Slider)

enum class AudioTriggerAudioType { Unknown = 0, Global = 1, Music = 2, SFX = 3 };
BOOST_DESCRIBE_ENUM(AudioTriggerAudioType, Unknown, Global, Music, SFX)

class AudioSettingsTrigger : public Behaviour {
 public:
  Ref<Button> thisButton;
  Ref<Toggle> thisToggle;
  AudioTriggerType currenAudioTriggerType = AudioTriggerType::Toggle;
  AudioTriggerAudioType currenAudioTriggerAudioType = AudioTriggerAudioType::Unknown;

  void CheckAudio();
  void TurnOnOffMusic();
  void TurnOnOffSFX();

 protected:
  void Start() override;

 public:
  BOOST_DESCRIBE_CLASS(AudioSettingsTrigger, (),
                       (thisButton, thisToggle, currenAudioTriggerType, currenAudioTriggerAudioType,
                        CheckAudio, TurnOnOffMusic, TurnOnOffSFX),
                       (), ())
};

}  // namespace pelko
