/*
 * Steps the engine once with a panel carrying DevelopmentOnly, under app.development set to
 * "true", set to "false" and not set at all, and checks that the panel stays active in the first
 * case alone.
 */
#include "shell/development_only.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/store/settings.h"

namespace pelko {
namespace {

TEST(DevelopmentOnly, TheObjectStaysOnlyInADevelopmentBuild) {
  for (const char* development : {"true", "false", ""}) {
    SCOPED_TRACE(development);
    Settings settings(Settings::FixedEnvironment({}));
    if (*development) settings.Set("app.development", development);
    Settings::SetCurrent(std::move(settings));
    Engine engine;
    GameObject& panel = GameObject::Create("TestPanel");
    panel.AddComponent<DevelopmentOnly>();
    engine.Step(Engine::kDefaultStep);
    EXPECT_EQ(panel.activeSelf(), std::string(development) == "true");
  }
}

}  // namespace
}  // namespace pelko
