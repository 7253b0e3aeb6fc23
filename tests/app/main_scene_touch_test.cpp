// The main scene's touch pieces: a tap leaves a ripple with a click, the account section's
// "Ajustes" button opens and closes the settings, and the home section's entries come in one
// after another.

#include <gtest/gtest.h>

#include "accounts/account_test_store.h"
#include "app/component_registration.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/scene_loader.h"
#include "platform/input/input.h"
#include "platform/widgets/button.h"
#include "shell/click_touch_vfx_manager.h"
#include "shell/mobile_inputs_manager.h"

namespace pelko {
namespace {

struct MainSceneTouchTest : ::testing::Test {
  testing::AccountTestStore store;
  Engine engine;
  Scene* scene = nullptr;

  void SetUp() override {
    InputFeed::Reset();
    RegisterAllComponents();
    SceneLoader loader(engine, PELKO_SOURCE_DIR "/scenes");
    Result<Scene*> loaded = loader.LoadScene("main", LoadSceneMode::Single);
    ASSERT_TRUE(loaded) << loaded.error();
    scene = *loaded;
    engine.StepFrames(2);
  }
  void TearDown() override { InputFeed::Reset(); }

  [[nodiscard]] GameObject& Object(std::string_view path) const {
    GameObject* found = scene->Find(path);
    EXPECT_NE(found, nullptr) << path;
    return *found;
  }
  // The section as the navigation shows it, once signed in.
  void Show(GameObject& section) {
    for (GameObject* shown = &section; shown; shown = shown->parent()) shown->SetActive(true);
  }
};

TEST_F(MainSceneTouchTest, APressLeavesOneRippleWithAClickThatGoesAfterPointEightSeconds) {
  ASSERT_NE(MobileInputsManager::Instance.Get(), nullptr);
  ClickTouchVFXManager* manager = ClickTouchVFXManager::Instance.Get();
  ASSERT_NE(manager, nullptr);
  GameObject& effects = Object("Canvas/TapEffects");
  ASSERT_EQ(effects.ChildCount(), 1u);  // the hidden template
  InputFeed::SetMousePosition({300, 700});
  InputFeed::SetMouseButton(1, true);  // the secondary button: no widget takes it
  engine.Step(Engine::kDefaultStep);
  InputFeed::EndFrame();
  InputFeed::SetMouseButton(1, false);
  engine.Step(Engine::kDefaultStep);
  ASSERT_EQ(effects.ChildCount(), 2u);
  GameObject& ripple = effects.Child(1);
  EXPECT_TRUE(ripple.activeSelf());
  EXPECT_EQ(ripple.transform().position().x, 300);
  AudioSource* tap = manager->SfxAudioSource.Get();
  ASSERT_NE(tap, nullptr);
  EXPECT_TRUE(tap->clip && tap->isPlaying());
  engine.RunFor(0.85);
  EXPECT_EQ(effects.ChildCount(), 1u);
}

TEST_F(MainSceneTouchTest, TheSettingsButtonOpensAndClosesTheSettingsWithALockOut) {
  GameObject& account = Object("Canvas/Body/Cuenta");
  Show(account);
  engine.StepFrames(1);
  GameObject& music = Object("Canvas/Body/Cuenta/Musica");
  GameObject& effects = Object("Canvas/Body/Cuenta/Efectos");
  EXPECT_FALSE(music.activeSelf());
  EXPECT_FALSE(effects.activeSelf());
  auto* button = Object("Canvas/Body/Cuenta/Ajustes").GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  button->Press();
  engine.StepFrames(1);
  EXPECT_TRUE(music.activeSelf());
  EXPECT_TRUE(effects.activeSelf());
  button->Press();  // within the transition: ignored
  engine.StepFrames(1);
  EXPECT_TRUE(music.activeSelf());
  engine.RunFor(0.5);
  button->Press();  // closes: they fade out, then hide
  engine.StepFrames(1);
  EXPECT_TRUE(music.activeSelf());
  engine.RunFor(0.35);
  EXPECT_FALSE(music.activeSelf());
  EXPECT_FALSE(effects.activeSelf());
  account.SetActive(false);  // shown again, the section starts with the settings closed
  account.SetActive(true);
  engine.StepFrames(1);
  EXPECT_FALSE(music.activeSelf());
}

TEST_F(MainSceneTouchTest, TheHomeEntriesComeInOneAfterAnother) {
  GameObject& home = Object("Canvas/Body/Inicio");
  home.SetActive(false);
  Show(home);
  const auto shown = [&home] {
    std::size_t count = 0;
    for (const auto& child : home.children()) count += child->activeSelf() ? 1 : 0;
    return count;
  };
  ASSERT_GE(home.ChildCount(), 3u);
  EXPECT_EQ(shown(), 0u);
  engine.RunFor(0.35);
  EXPECT_EQ(shown(), 1u);
  engine.RunFor(0.15);
  EXPECT_EQ(shown(), 2u);
  engine.RunFor(0.15 * static_cast<double>(home.ChildCount()));
  // Every entry but the one for development builds, which stays hidden.
  EXPECT_EQ(shown(), home.ChildCount() - 1);
  EXPECT_FALSE(Object("Canvas/Body/Inicio/ToDeveloper").activeSelf());
  home.SetActive(false);  // shown a second time: still not the developers' entry
  home.SetActive(true);
  engine.RunFor(0.3 + 0.15 * static_cast<double>(home.ChildCount()));
  EXPECT_EQ(shown(), home.ChildCount() - 1);
  EXPECT_FALSE(Object("Canvas/Body/Inicio/ToDeveloper").activeSelf());
}

}  // namespace
}  // namespace pelko
