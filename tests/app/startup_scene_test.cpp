// The app's start-up scene: the loading screen with its bar, the main scene loaded behind
// it, and the start screen once the screen has gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "accounts/account_test_store.h"
#include "app/app_manager.h"
#include "app/component_registration.h"
#include "platform/engine/clock.h"
#include "platform/engine/scene_loader.h"
#include "platform/widgets/slider.h"
#include "shell/scene_loader_manager.h"

namespace pelko {
namespace {

TEST(StartupScene, LoadsTheMainSceneBehindTheLoadingScreenWithItsBar) {
  testing::AccountTestStore store;
  RegisterAllComponents();
  Engine engine;
  SceneLoader loader(engine, PELKO_SOURCE_DIR "/scenes");
  Result<Scene*> startup = loader.LoadScene("startup", LoadSceneMode::Single);
  ASSERT_TRUE(startup) << startup.error();
  engine.Step(Engine::kDefaultStep);
  SceneLoaderManager* manager = SceneLoaderManager::Instance.Get();
  ASSERT_NE(manager, nullptr);
  GameObject* screen = manager->loadingScreen.Get();
  Slider* bar = manager->loaderSlider.Get();
  ASSERT_TRUE(screen && bar);
  EXPECT_TRUE(manager->isShowing);
  EXPECT_TRUE(screen->activeInHierarchy());

  std::vector<float> barValues;
  double loadedAt = -1;
  const bool ready = engine.RunUntil(
      [&] {
        barValues.push_back(bar->value);
        const std::vector<Scene*> scenes = engine.LoadedScenes();
        const bool mainLoaded = std::any_of(scenes.begin(), scenes.end(),
                                            [](const Scene* s) { return s->name() == "Main"; });
        if (loadedAt < 0 && mainLoaded) loadedAt = Time::time();
        return manager->sceneLoadedReady;
      },
      60.0);
  ASSERT_TRUE(ready);
  EXPECT_GE(loadedAt, 2.0);  // the screen is up at least 2 s
  EXPECT_TRUE(std::is_sorted(barValues.begin(), barValues.end()));
  EXPECT_EQ(barValues.front(), 0.0f);
  EXPECT_EQ(barValues.back(), 1.0f);
  // The bar moves while the screen is up instead of jumping from empty to full: halfway
  // through the screen's two seconds it is about a quarter full, and it passes through
  // many values on the way.
  const auto frameAt = [](double seconds) {
    return static_cast<std::size_t>(seconds / Engine::kDefaultStep);
  };
  ASSERT_GT(barValues.size(), frameAt(2.0));
  EXPECT_NEAR(barValues[frameAt(1.0)], 0.25f, 0.05f);
  EXPECT_GT(std::set<float>(barValues.begin(), barValues.end()).size(), 60u);

  // The start-up scene is gone, the main scene is the active one, and once the screen's
  // "Hide" has played the start screen shows its sign-in buttons.
  engine.RunFor(1.0);
  EXPECT_EQ(engine.ActiveScene().name(), "Main");
  for (const Scene* scene : engine.LoadedScenes()) EXPECT_NE(scene->name(), "Startup");
  EXPECT_FALSE(screen->activeInHierarchy());
  GameObject* app = engine.ActiveScene().Find("App");
  ASSERT_NE(app, nullptr);
  AppManager* appManager = app->GetComponent<AppManager>();
  ASSERT_NE(appManager, nullptr);
  EXPECT_TRUE(appManager->signInButtons->activeInHierarchy());
  EXPECT_FALSE(appManager->bodySections->activeSelf());
}

}  // namespace
}  // namespace pelko
