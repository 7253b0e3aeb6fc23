/*
 * Keeps a settings toggle and the audio manager's on/off flags in step. Data flows from manager to
 * toggle when the component starts or CheckAudio is called, and from toggle to manager through the
 * two TurnOnOff operations. Both directions need the toggle reference that Start looks up first.
 */
#include "shell/audio_settings_trigger.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/widgets/button.h"
#include "platform/widgets/toggle.h"
#include "shell/audio_manager.h"

namespace pelko {

namespace {

// Looks the manager up on each use, because Instance reads empty once the manager is destroyed.
// Callers must test the result for null.
AudioManager* RequireManager() {
  AudioManager* manager = AudioManager::Instance.Get();
  if (!manager) Log::Warning("Need AudioManager in the Scene");
  return manager;
}

}  // namespace

void AudioSettingsTrigger::Start() {
  if (currenAudioTriggerType == AudioTriggerType::Toggle) {
    thisToggle = gameObject().GetComponent<Toggle>();
  } else if (currenAudioTriggerType == AudioTriggerType::Button) {
    thisButton = gameObject().GetComponent<Button>();
  }
  CheckAudio();
}

void AudioSettingsTrigger::CheckAudio() {
  if (currenAudioTriggerType != AudioTriggerType::Toggle) return;
  // Only music and effects have a flag to show here; Global and Unknown leave the toggle as it is.
  if (currenAudioTriggerAudioType != AudioTriggerAudioType::Music &&
      currenAudioTriggerAudioType != AudioTriggerAudioType::SFX) {
    return;
  }
  Toggle* toggle = thisToggle.Get();
  AudioManager* manager = RequireManager();
  if (!toggle || !manager) return;
  // Silently: showing the switch must not switch it again (at start that would write a
  // level the manager has not read from the mixer yet).
  toggle->SetIsOnWithoutNotify(currenAudioTriggerAudioType == AudioTriggerAudioType::Music
                                   ? manager->musicOn
                                   : manager->sfxOn);
}

void AudioSettingsTrigger::TurnOnOffMusic() {
  if (currenAudioTriggerType != AudioTriggerType::Toggle) return;
  Toggle* toggle = thisToggle.Get();
  AudioManager* manager = RequireManager();
  // Passes the toggle's position at the time of the call, not a flip of musicOn, so a repeated
  // call asks for the same state.
  if (toggle && manager) manager->TurnOnOffMusicVolume(toggle->isOn);
}

void AudioSettingsTrigger::TurnOnOffSFX() {
  if (currenAudioTriggerType != AudioTriggerType::Toggle) return;
  Toggle* toggle = thisToggle.Get();
  AudioManager* manager = RequireManager();
  if (toggle && manager) manager->TurnOnOffSFXVolume(toggle->isOn);
}

}  // namespace pelko
