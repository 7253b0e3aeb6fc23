#pragma once
// One of the app's scene files loaded in process for a test, driven with the mouse on the
// fixed clock: find objects by path, click their centres, step until something holds.
// Settings a scene reads when it wakes must be current before the driver is made.
//
//   struct MyTest : ::testing::Test, testing::AppSceneDriver {
//     MyTest() : AppSceneDriver("shell_showcase") {}
//   };
//   ClickOn("Canvas/Footer/TabAlbum");
//   ASSERT_TRUE(RunUntil([&] { return At("Canvas/Body/Album").activeSelf(); }));

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "app/component_registration.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/widgets/widget_test_support.h"

namespace pelko::testing {

class AppSceneDriver {
 public:
  explicit AppSceneDriver(std::string_view sceneName) {
    RegisterAllComponents();
    auto loaded = loader.LoadScene(sceneName, LoadSceneMode::Single);
    EXPECT_TRUE(loaded) << loaded.error();
    scene = loaded ? *loaded : nullptr;
    pointer.Step();
  }

  GameObject& At(const std::string& path) {
    GameObject* found = scene->Find(path);
    EXPECT_NE(found, nullptr) << path;
    return *found;
  }
  static Vec2 CentreOf(GameObject& object) {
    const Rect area = RectOf(object).ScreenRect();
    return {area.x + area.width / 2, area.y + area.height / 2};
  }
  void ClickOn(GameObject& object) { pointer.Click(CentreOf(object)); }
  void ClickOn(const std::string& path) { ClickOn(At(path)); }
  // Steps frames until `done` holds or `seconds` of the fixed clock have passed.
  bool RunUntil(const std::function<bool()>& done, double seconds = 30) {
    for (double t = 0; t < seconds; t += Engine::kDefaultStep) {
      if (done()) return true;
      pointer.Step();
    }
    return done();
  }
  void Settle(double seconds) {
    RunUntil([] { return false; }, seconds);
  }

  Engine engine;
  SceneLoader loader{engine, PELKO_SOURCE_DIR "/scenes"};
  Pointer pointer{engine};
  Scene* scene = nullptr;
};

}  // namespace pelko::testing
