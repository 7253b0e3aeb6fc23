/*
 * Plays music, announcer and effect sounds through three AudioSource references and sets loudness
 * through named mixer parameters. Music changes run as coroutines that can fade the player to 0
 * before stopping it, then set its volume again. Start reads the mixer's levels into the current
 * volume fields, and the TurnOnOff methods use those fields to bring sound back after silence.
 */
#include "shell/audio_manager.h"

#include <algorithm>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"

namespace pelko {

namespace {

// Above 1, so the last step of a fade lands exactly on its end value; Blend clamps the excess.
// FadeMusicOut thus lasts about 1.1 s at speed 1 and 0.55 s at speed 2.
constexpr float kFadeEnd = 1.1f;

float Blend(float from, float to, float t) {
  return from + (to - from) * std::clamp(t, 0.f, 1.f);
}

}  // namespace

void AudioManager::Start() {
  Setup();
  Volume_Start();
}

void AudioManager::Setup() {
  AudioSource* music = musicAudioSource.Get();
  if (playOnAwake && music && music->clip) music->Play();
}

void AudioManager::Volume_Start() {
  currentGlobalVolume = ReadLevel("GlobalVolume", currentGlobalVolume);
  currentMusicVolume = ReadLevel("MusicVolume", currentMusicVolume);
  currentSFXVolume = ReadLevel("SFXVolume", currentSFXVolume);
}

AudioSource* AudioManager::Music() {
  AudioSource* music = musicAudioSource.Get();
  if (!music) Log::Warning("AudioManager: no music player set");
  return music;
}

void AudioManager::PlayMusic() {
  AudioSource* music = Music();
  if (music && music->clip) music->Play();
}

void AudioManager::PlayMusic(bool reduceAudio, SoundClipPtr newMusic, float volume,
                             bool isOneShot) {
  if (!Music()) return;
  StartRoutine(PlayMusicProcess(reduceAudio, std::move(newMusic), volume, isOneShot));
}

Routine AudioManager::PlayMusicProcess(bool reduceAudio, SoundClipPtr newMusic, float volume,
                                       bool isOneShot) {
  AudioSource* music = Music();
  if (!music) co_return;
  // A volume of 0 or less keeps the player's present volume, read here because the fade below
  // leaves it at 0.
  const float target = volume > 0.f ? volume : music->volume;
  if (reduceAudio) co_await FadeMusicOut(target, 2.f);
  // The player may be gone after the frames spent fading, so it is looked up again.
  music = Music();
  if (!music) co_return;
  music->Stop();
  if (isOneShot) {
    music->PlayOneShot(newMusic);
    music->SetLoop(false);
  } else {
    music->clip = std::move(newMusic);
    music->loop = true;
    music->Play();
  }
  // Brings the volume back after the fade, or applies the requested one.
  music->SetVolume(target);
}

void AudioManager::StopMusic(bool reduceAudio) {
  if (stoppingMusic || !Music()) return;
  StartRoutine(StopMusicProcess(reduceAudio));
}

Routine AudioManager::StopMusicProcess(bool reduceAudio) {
  AudioSource* music = Music();
  if (!music) co_return;
  const float remembered = music->volume;
  if (reduceAudio) co_await FadeMusicOut(remembered, 1.f);
  music = Music();
  if (!music) co_return;
  // Stopping first keeps the restored volume from being heard on the old track.
  music->Stop();
  music->SetVolume(remembered);
}

Routine AudioManager::FadeMusicOut(float from, float speed) {
  float timer = 0.f;
  while (timer < kFadeEnd) {
    timer += speed * Time::deltaTime();
    AudioSource* music = musicAudioSource.Get();
    if (!music) co_return;
    music->SetVolume(Blend(from, 0.f, timer));
    co_await NextFrame();
  }
}

void AudioManager::PlayAnnouncer(SoundClipPtr audio) {
  if (AudioSource* voice = announcerAudioSource.Get()) voice->PlayOneShot(std::move(audio));
}

void AudioManager::PlaySFX(SoundClipPtr audio) {
  if (AudioSource* effects = sfxAudioSource.Get()) effects->PlayOneShot(std::move(audio));
}

void AudioManager::SetLevel(const char* parameter, float volume) {
  if (AudioMixer* mixer = audioMixer.Get()) {
    (void)mixer->SetFloat(parameter, volume);
  } else {
    Log::Warning("AudioManager: no mixer set for {}", parameter);
  }
}

float AudioManager::ReadLevel(const char* parameter, float fallback) {
  AudioMixer* mixer = audioMixer.Get();
  if (!mixer) {
    Log::Warning("AudioManager: no mixer set for {}", parameter);
    return fallback;
  }
  // A parameter the mixer cannot give yields the fallback, so in Volume_Start the field keeps its
  // earlier value.
  return mixer->GetFloat(parameter).value_or(fallback);
}

void AudioManager::SetGlobalVolume(float volume) {
  SetLevel("GlobalVolume", volume);
}
void AudioManager::SetMusicVolume(float volume) {
  SetLevel("MusicVolume", volume);
}
void AudioManager::SetSFXVolume(float volume) {
  SetLevel("SFXVolume", volume);
}

void AudioManager::TurnOnOffGlobalVolume(bool on) {
  // Silencing changes only the mixer parameter; the players are not stopped.
  SetLevel("GlobalVolume", on ? currentGlobalVolume : kSilentDecibels);
}

void AudioManager::TurnOnOffMusicVolume(bool on) {
  musicOn = on;
  SetLevel("MusicVolume", on ? currentMusicVolume : kSilentDecibels);
}

void AudioManager::TurnOnOffSFXVolume(bool on) {
  sfxOn = on;
  SetLevel("SFXVolume", on ? currentSFXVolume : kSilentDecibels);
}

}  // namespace pelko
