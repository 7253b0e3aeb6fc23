/*
 * Checks how waiting time and load progress become the value of the loader's bar, and how the
 * loading screen behaves through a scene change. The value functions are called directly with
 * tables of numbers. The other tests write a small scene folder, start a load and step the engine,
 * reading the manager's flags, the bar and the loaded scenes.
 */
#include "shell/scene_loader_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/engine/log.h"
#include "platform/engine/scene_loader.h"
#include "platform/widgets/slider.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

TEST(LoaderBarValue, JumpsToFullFromEightyNinePercent) {
  const struct {
    float progress, shown;
  } cases[] = {{0, 0}, {0.5f, 0.5f}, {0.88f, 0.88f}, {0.89f, 1}, {0.9f, 1}, {1, 1}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(LoaderBarValue(c.progress), c.shown) << c.progress;
}

TEST(LoaderBarValue, TheScreensMinimumTimeFillsTheFirstHalfAndTheLoadTheRest) {
  // The wait fills at most half the bar over 2 s, and progress fills the other half after the same
  // jump at 0.89. So 1 s gives 0.25, 5 s stays at 0.5, and 2 s with progress 0.4 gives 0.5 + 0.4 /
  // 2 = 0.7.
  const struct {
    float waited, progress, shown;
  } cases[] = {{0, 0, 0},       {1, 0, 0.25f}, {2, 0, 0.5f}, {5, 0, 0.5f},
               {2, 0.4f, 0.7f}, {2, 0.89f, 1}, {2, 1, 1}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(LoaderScreenBarValue(c.waited, c.progress), c.shown)
        << c.waited << " s, " << c.progress;
  }
}

struct SceneLoaderManagerTest : ::testing::Test {
  testing::TempFolder folder;
  Engine engine;
  // Optional because the loader is built only after the scene files have been written to its
  // folder.
  std::optional<SceneLoader> loader;
  SceneLoaderManager* manager = nullptr;
  Slider* bar = nullptr;
  int completes = 0;

  SceneLoaderManagerTest() {
    // The position in this list is the index given to StartSceneLoader, so 1 means Book.
    std::ofstream(folder.path() / "build.json") << R"({"scenes": ["Start", "Book"]})";
    std::ofstream(folder.path() / "Book.json")
        << R"({"name": "Book", "objects": [{"name": "Page"}]})";
    loader.emplace(engine, folder.path());
    GameObject& root = GameObject::Create("SceneLoader");
    manager = &root.AddComponent<SceneLoaderManager>();
    manager->uiContainer = &GameObject::Create("Overlay", &root);
    manager->loadingScreen = &GameObject::Create("Screen", manager->uiContainer.Get());
    bar = &GameObject::Create("Bar", manager->uiContainer.Get()).AddComponent<Slider>();
    // Starts away from zero so that the later check for 0 proves that starting a load resets the
    // bar.
    bar->value = 0.5f;
    manager->loaderSlider = bar;
    manager->onLoadCompleteEvent.AddListener([this] { ++completes; });
    engine.Step(Engine::kDefaultStep);
  }
  ~SceneLoaderManagerTest() override { loader.reset(); }

  // Steps frames while the loader's worker parses the scene file in real time.
  bool RunUntilLoaded() {
    // This limit is real time, not engine time, so a load that never completes fails the test
    // instead of hanging it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (completes == 0) {
      if (std::chrono::steady_clock::now() > end) return false;
      engine.Step(Engine::kDefaultStep);
      std::this_thread::yield();
    }
    return true;
  }
};

TEST_F(SceneLoaderManagerTest, AdditiveLoadShowsTheScreenTwoSecondsThenSwapsAndHides) {
  EXPECT_FALSE(manager->uiContainer->activeSelf());
  // Only the address of this scene is used after the load, because the scene itself has been
  // unloaded by then.
  Scene& start = engine.ActiveScene();
  manager->StartSceneLoader(1, LoadSceneMode::Additive, true, true);
  EXPECT_TRUE(manager->isShowing);
  EXPECT_TRUE(manager->uiContainer->activeSelf());
  EXPECT_FLOAT_EQ(bar->value, 0);
  engine.RunFor(1.95);
  EXPECT_EQ(engine.FindScene("Book"), nullptr);  // nothing loads before 2 s
  ASSERT_TRUE(RunUntilLoaded());
  EXPECT_GE(engine.clock().time, 2.0);
  EXPECT_FLOAT_EQ(bar->value, 1);
  EXPECT_EQ(engine.ActiveScene().name(), "Book");
  for (Scene* scene : engine.LoadedScenes()) EXPECT_NE(scene, &start);  // unloaded
  EXPECT_NE(SceneLoaderManager::Instance.Get(), nullptr);               // kept across
  EXPECT_FALSE(manager->sceneLoadedReady);
  engine.RunFor(0.6);
  EXPECT_TRUE(manager->sceneLoadedReady);
  EXPECT_FALSE(manager->isShowing);
}

TEST_F(SceneLoaderManagerTest, WithoutAutoHideTheScreenStaysUpUntilHideLoader) {
  manager->StartSceneLoader(1, LoadSceneMode::Additive, false, false);
  ASSERT_TRUE(RunUntilLoaded());
  EXPECT_NE(engine.FindScene("Main"), nullptr);  // not asked to unload
  engine.RunFor(5);
  EXPECT_TRUE(manager->isShowing);
  EXPECT_FALSE(manager->sceneLoadedReady);
  manager->HideLoader();
  // Hiding takes time: the manager is not ready after 0.4 s but is by 0.6 s, the same span the
  // automatic hide is given above.
  engine.RunFor(0.4);
  EXPECT_FALSE(manager->sceneLoadedReady);
  engine.RunFor(0.2);
  EXPECT_TRUE(manager->sceneLoadedReady);
  EXPECT_FALSE(manager->isShowing);
}

TEST_F(SceneLoaderManagerTest, SingleModeRemembersNoPreviousSceneToUnload) {
  Log::Capture log;
  // The flags are the same as in the first additive test, so the missing unload message comes from
  // the Single mode alone.
  manager->StartSceneLoader(1, LoadSceneMode::Single, true, true);
  ASSERT_TRUE(RunUntilLoaded());
  EXPECT_TRUE(log.Contains("Start Loading: Book Scene"));
  EXPECT_TRUE(log.Contains("Loading Scene Complete!"));
  EXPECT_FALSE(log.Contains("Unload Previous Scene Complete!"));
  EXPECT_EQ(engine.ActiveScene().name(), "Book");
}

}  // namespace
}  // namespace pelko
