/*
 * Checks AudioManager's music fades, one-shot playback and channel switches, together with the
 * AudioSettingsTrigger toggles that show and drive those switches. Each test builds a mixer with a
 * Master group over Music and SFX; engine frames move the fades, and tests that judge the sound
 * itself pull samples from the mix bus. Build has to come first, since the other helpers use the
 * mixer and source it creates.
 */
#include "shell/audio_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/widgets/toggle.h"
#include "shell/audio_settings_trigger.h"

namespace pelko {
namespace {

struct AudioManagerTest : ::testing::Test {
  Engine engine;
  AudioMixer* mixer = nullptr;
  AudioSource* music = nullptr;
  AudioManager* manager = nullptr;
  // A constant clip makes a mixed sample predictable: 0.5 times the source volume times the group
  // gain. The new clip is ten times shorter, so a few hundred mixed frames reach its end.
  SoundClipPtr oldMusic = SoundClip::Constant(4800, 0.5f, 0.5f);
  SoundClipPtr newMusic = SoundClip::Constant(480, 0.5f, 0.5f);

  // A mixer whose Music group starts at `musicDecibels`; the manager is started by the
  // first frame.
  void Build(float musicDecibels = 0.f) {
    GameObject& audio = GameObject::Create("Audio");
    mixer = &audio.AddComponent<AudioMixer>();
    mixer->groups = {{"Master", "", "GlobalVolume", -2.f},
                     {"Music", "Master", "MusicVolume", musicDecibels},
                     {"SFX", "Master", "SFXVolume", -4.f}};
    music = &GameObject::Create("Music", &audio).AddComponent<AudioSource>();
    music->mixer = mixer;
    music->outputGroup = "Music";
    manager = &audio.AddComponent<AudioManager>();
    manager->audioMixer = mixer;
    manager->musicAudioSource = music;
    // The group levels must be in place before this frame, because the manager reads its start
    // levels from them.
    engine.StepFrames(1);
  }
  void PlayOld(float volume) {
    music->clip = oldMusic;
    music->loop = true;
    music->SetVolume(volume);
    music->Play();
  }
  float MusicGain() { return mixer->bus()->GroupGain(mixer->FindGroup("Music")); }
  std::vector<float> Mix(std::size_t frames) {
    std::vector<float> out(frames * kMixChannels, 0.f);
    mixer->bus()->Mix(out.data(), frames);
    return out;
  }
};

TEST_F(AudioManagerTest, PlayMusicWithoutAVolumeFadesOutThenLoopsTheNewClipAtTheOldVolume) {
  Build();
  PlayOld(0.6f);
  manager->PlayMusic(true, newMusic, 0.f, false);
  engine.StepFrames(15);  // a quarter of a second: half way down
  EXPECT_EQ(music->clip, oldMusic);
  EXPECT_GT(music->volume, 0.f);
  EXPECT_LT(music->volume, 0.4f);
  engine.StepFrames(15);  // half a second: nearly silent, the old music still on
  EXPECT_EQ(music->clip, oldMusic);
  EXPECT_LT(music->volume, 0.05f);
  engine.StepFrames(6);  // past 0.55 s
  EXPECT_EQ(music->clip, newMusic);
  EXPECT_TRUE(music->loop);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume, 0.6f);

  // Two clip lengths later it still sounds, at the kept volume.
  std::vector<float> out = Mix(newMusic->frames() * 2 + 10);
  // 970 frames of a 480-frame clip were mixed, so the last sample lies in the third pass; without
  // looping it would be silent.
  EXPECT_NEAR(out.back(), 0.5f * 0.6f * MusicGain(), 1e-5f);
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioManagerTest, PlayMusicAsOneShotWithAVolumeSwitchesLoopingOff) {
  Build();
  PlayOld(0.6f);
  manager->PlayMusic(false, newMusic, 0.3f, true);
  engine.StepFrames(1);
  EXPECT_FALSE(music->loop);
  EXPECT_FLOAT_EQ(music->volume, 0.3f);
  // A voice left over from the old clip would add to this sum and raise it.
  EXPECT_NEAR(Mix(1)[0], 0.5f * 0.3f * MusicGain(), 1e-5f);  // the old loop is gone
  (void)Mix(newMusic->frames());
  // One frame plus 480 more have been mixed, which is past the end of the 480-frame clip, so its
  // voice is gone.
  EXPECT_EQ(mixer->bus()->VoiceCount(), 0u);  // played once
}

TEST_F(AudioManagerTest, StopMusicFadesOverAboutOneSecondAndPutsTheVolumeBack) {
  Build();
  PlayOld(0.8f);
  manager->StopMusic(true);
  engine.StepFrames(30);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_NEAR(music->volume, 0.4f, 0.05f);
  // 70 frames in all make about 1.17 seconds, past the end of the fade; the volume is then back at
  // 0.8, so the next play does not start silent.
  engine.StepFrames(40);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume, 0.8f);

  PlayOld(0.8f);
  // While a stop is marked as under way, another call leaves the music playing; once the mark is
  // cleared, the same call stops it without a fade.
  manager->stoppingMusic = true;
  manager->StopMusic(false);
  EXPECT_TRUE(music->isPlaying());
  manager->stoppingMusic = false;
  manager->StopMusic(false);
  engine.StepFrames(1);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioManagerTest, SwitchingAChannelBackOnRestoresTheLevelReadAtStart) {
  Build(-10.f);
  AudioManager& audio = *manager;
  struct Case {
    const char* parameter;
    float startLevel;
    std::function<void(float)> set;
    std::function<void(bool)> turn;
    std::function<bool()> switchOn;  // empty for Global, which keeps no switch
  };
  const Case cases[] = {
      {"GlobalVolume", -2.f, [&](float v) { audio.SetGlobalVolume(v); },
       [&](bool on) { audio.TurnOnOffGlobalVolume(on); }, nullptr},
      {"MusicVolume", -10.f, [&](float v) { audio.SetMusicVolume(v); },
       [&](bool on) { audio.TurnOnOffMusicVolume(on); }, [&] { return audio.musicOn; }},
      {"SFXVolume", -4.f, [&](float v) { audio.SetSFXVolume(v); },
       [&](bool on) { audio.TurnOnOffSFXVolume(on); }, [&] { return audio.sfxOn; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    // -3 differs from all three start levels, so turning music back on, for example, must give -10
    // and not the -3 set last.
    c.set(-3.f);
    EXPECT_EQ(mixer->GetFloat(c.parameter), -3.f);
    c.turn(false);
    EXPECT_EQ(mixer->GetFloat(c.parameter), kSilentDecibels);
    if (c.switchOn) {
      EXPECT_FALSE(c.switchOn());
    }
    c.turn(true);
    EXPECT_EQ(mixer->GetFloat(c.parameter), c.startLevel);
    if (c.switchOn) {
      EXPECT_TRUE(c.switchOn());
    }
  }
  // Each case ends switched on, so a false here would mean that one case touched another's switch.
  EXPECT_TRUE(manager->musicOn && manager->sfxOn);
}

TEST_F(AudioManagerTest, SettingsTogglesShowTheSwitchesButLeaveAGlobalToggleAlone) {
  Build(-10.f);
  // Written straight to the field, so the mixer still has -10 for music while the switch says off.
  manager->musicOn = false;
  auto makeToggle = [](const char* name, AudioTriggerAudioType type) {
    GameObject& object = GameObject::Create(name);
    Toggle& toggle = object.AddComponent<Toggle>();
    toggle.isOn = true;
    object.AddComponent<AudioSettingsTrigger>().currenAudioTriggerAudioType = type;
    return &toggle;
  };
  Toggle* musicToggle = makeToggle("Musica", AudioTriggerAudioType::Music);
  Toggle* sfxToggle = makeToggle("Efectos", AudioTriggerAudioType::SFX);
  Toggle* globalToggle = makeToggle("Global", AudioTriggerAudioType::Global);
  // Off, while makeToggle leaves its toggles on, so a trigger that turned this one on would show.
  globalToggle->isOn = false;
  engine.StepFrames(1);
  EXPECT_FALSE(musicToggle->isOn);
  EXPECT_TRUE(sfxToggle->isOn);
  EXPECT_FALSE(globalToggle->isOn);
  EXPECT_EQ(mixer->GetFloat("MusicVolume"), -10.f);  // showing a switch does not switch it

  // Now the other direction: the handler carries the toggle's change to the manager's switch and
  // on to the mixer.
  sfxToggle->isOn = false;
  sfxToggle->gameObject().GetComponent<AudioSettingsTrigger>()->TurnOnOffSFX();
  EXPECT_FALSE(manager->sfxOn);
  EXPECT_EQ(mixer->GetFloat("SFXVolume"), kSilentDecibels);
  musicToggle->isOn = true;
  musicToggle->gameObject().GetComponent<AudioSettingsTrigger>()->TurnOnOffMusic();
  EXPECT_TRUE(manager->musicOn);
  EXPECT_EQ(mixer->GetFloat("MusicVolume"), -10.f);
}

}  // namespace
}  // namespace pelko
