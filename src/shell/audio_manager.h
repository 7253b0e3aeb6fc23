#pragma once
// The app's sound: three players (music, announcer voice, effects) and the mixer whose
// exposed levels "GlobalVolume", "MusicVolume" and "SFXVolume" (decibels) the settings
// switch. Music changes fade the old music out first; effects and voice play as
// overlapping one-shots. The levels read when started are the ones a switch restores.
// Scenes bind buttons and toggles to these operations; nothing in code calls them.
//
//   AudioManager::Instance->PlayMusic(true, bed, 0.f, false);   // fade out, loop `bed`
//   AudioManager::Instance->TurnOnOffMusicVolume(false);        // "MusicVolume" to -80 dB
//
// The manager owns no players or mixer: they are scene objects it refers to.

#include <boost/describe.hpp>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "shell/manager_singleton.h"

namespace pelko {

class AudioManager : public Manager<AudioManager> {
 public:
  Ref<AudioSource> musicAudioSource;
  bool playOnAwake = false;
  bool stoppingMusic = false;  // when set, StopMusic does nothing
  Ref<AudioSource> announcerAudioSource;
  Ref<AudioSource> sfxAudioSource;
  Ref<AudioMixer> audioMixer;
  float currentGlobalVolume = 0.f;
  float currentMusicVolume = 0.f;
  float currentSFXVolume = 0.f;
  bool musicOn = true;
  bool sfxOn = true;

  void Setup();
  void Volume_Start();
  void PlayMusic();
  void PlayMusic(bool reduceAudio, SoundClipPtr newMusic, float volume, bool isOneShot);
  void StopMusic(bool reduceAudio);
  void PlayAnnouncer(SoundClipPtr audio);
  void PlaySFX(SoundClipPtr audio);
  void SetGlobalVolume(float volume);
  void SetMusicVolume(float volume);
  void SetSFXVolume(float volume);
  void TurnOnOffGlobalVolume(bool on);
  void TurnOnOffMusicVolume(bool on);
  void TurnOnOffSFXVolume(bool on);

 protected:
  void Start() override;

 private:
  Routine PlayMusicProcess(bool reduceAudio, SoundClipPtr newMusic, float volume, bool isOneShot);
  Routine StopMusicProcess(bool reduceAudio);
  // Fades the music player from `from` to silence, `speed` timer units per second, until
  // the timer reaches 1.1.
  Routine FadeMusicOut(float from, float speed);
  [[nodiscard]] AudioSource* Music();
  void SetLevel(const char* parameter, float volume);
  [[nodiscard]] float ReadLevel(const char* parameter, float fallback);

 public:
  BOOST_DESCRIBE_CLASS(AudioManager, (),
                       (dontDestroyOnLoad, musicAudioSource, playOnAwake, stoppingMusic,
                        announcerAudioSource, sfxAudioSource, audioMixer, currentGlobalVolume,
                        currentMusicVolume, currentSFXVolume, musicOn, sfxOn, Setup, Volume_Start,
                        StopMusic, SetGlobalVolume, SetMusicVolume, SetSFXVolume,
                        TurnOnOffGlobalVolume, TurnOnOffMusicVolume, TurnOnOffSFXVolume),
                       (), ())
};

}  // namespace pelko
