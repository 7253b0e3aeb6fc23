// The main scene's sound: the manager reads the mixer levels it was given, the music bed
// loops from the start, and the account section's toggles switch the channels.

#include <gtest/gtest.h>

#include "accounts/account_test_store.h"
#include "app/component_registration.h"
#include "platform/engine/scene_loader.h"
#include "platform/widgets/button.h"
#include "platform/widgets/toggle.h"
#include "shell/audio_manager.h"

namespace pelko {
namespace {

TEST(MainSceneAudio, MusicLoopsAtTheSceneLevelsAndTheAccountTogglesSwitchChannels) {
  testing::AccountTestStore store;
  RegisterAllComponents();
  Engine engine;
  SceneLoader loader(engine, PELKO_SOURCE_DIR "/scenes");
  Result<Scene*> scene = loader.LoadScene("main", LoadSceneMode::Single);
  ASSERT_TRUE(scene) << scene.error();
  engine.StepFrames(2);
  AudioManager* manager = AudioManager::Instance.Get();
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->audioMixer && manager->musicAudioSource && manager->sfxAudioSource);
  EXPECT_EQ(manager->currentMusicVolume, -8.f);
  EXPECT_EQ(manager->currentSFXVolume, -3.f);
  AudioSource& music = *manager->musicAudioSource;
  ASSERT_TRUE(music.clip);
  EXPECT_GT(music.clip->length(), 1.f);
  EXPECT_TRUE(music.loop && music.isPlaying());

  GameObject* account = (*scene)->Find("Canvas")->Find("Body")->Find("Cuenta");
  ASSERT_NE(account, nullptr);
  // The section as the navigation shows it, once signed in.
  for (GameObject* shown = account; shown; shown = shown->parent()) shown->SetActive(true);
  engine.StepFrames(1);
  // The toggles sit in the settings group that "Ajustes" opens.
  Button* settings = account->Find("Ajustes")->GetComponent<Button>();
  ASSERT_NE(settings, nullptr);
  settings->Press();
  engine.StepFrames(1);
  Toggle* musicToggle = account->Find("Musica")->GetComponent<Toggle>();
  Toggle* effectsToggle = account->Find("Efectos")->GetComponent<Toggle>();
  ASSERT_TRUE(musicToggle && effectsToggle);
  EXPECT_TRUE(musicToggle->isOn && effectsToggle->isOn);
  ASSERT_TRUE(account->activeInHierarchy());

  musicToggle->SetIsOn(false);
  EXPECT_FALSE(manager->musicOn);
  EXPECT_EQ(manager->audioMixer->GetFloat("MusicVolume"), kSilentDecibels);
  EXPECT_TRUE(manager->sfxAudioSource->isPlaying());  // the click
  effectsToggle->SetIsOn(false);
  EXPECT_EQ(manager->audioMixer->GetFloat("SFXVolume"), kSilentDecibels);
  musicToggle->SetIsOn(true);
  EXPECT_EQ(manager->audioMixer->GetFloat("MusicVolume"), -8.f);
}

}  // namespace
}  // namespace pelko
