/*
 * Checks two small readouts by stepping the engine: a frame rate counter, whose text stays empty
 * until its first measuring period is over, and a component that appends the platform version to a
 * label. Their fields are assigned while the objects are inactive, so the components wake already
 * configured.
 */
#include <gtest/gtest.h>

#include "platform/store/platform_info.h"
#include "platform/widgets/label.h"
#include "platform/widgets/screen_size.h"
#include "shell/mobile_fps.h"
#include "shell/version_print.h"

namespace pelko {
namespace {

TEST(MobileFps, ShowsNothingUntilTheFirstPeriodThenFramesPerRealSecond) {
  struct Row {
    float step;
    float frequency;
    std::string shown;
  };
  for (const Row& row :
       {Row{1 / 60.f, 1, "FPS: 60"}, Row{1 / 30.f, 1, "FPS: 30"}, Row{0.1f, 0.5f, "FPS: 10"},
        // One frame in two seconds: 0.5 rounds to the even 0.
        Row{2.0f, 1.5f, "FPS: 0"}}) {
    SCOPED_TRACE(row.shown);
    Engine engine;
    GameObject& object = GameObject::Create("Fps");
    object.SetActive(false);
    auto& counter = object.AddComponent<MobileFps>();
    counter.frequency = row.frequency;
    object.SetActive(true);
    // Nine tenths of the period, such as 0.9 s of 1 s, must not be enough for a first reading.
    engine.RunFor(row.frequency * 0.9, row.step);
    EXPECT_EQ(counter.fps, "");
    ASSERT_TRUE(engine.RunUntil([&] { return !counter.fps.empty(); }, 2.0, row.step));
    EXPECT_GE(engine.clock().realtimeSinceStartup, row.frequency - 1e-4);
    EXPECT_EQ(counter.fps, row.shown);
  }
}

TEST(MobileFps, LabelSitsNearTheTopRightCorner) {
  Screen::SetResolution(1080, 1920);
  const Rect rect = MobileFps::LabelRect();
  // The left edge is 980 on a screen 1080 wide, which is 100 pixels in from the right.
  EXPECT_EQ(rect.x, 980);
  EXPECT_EQ(rect.y, 10);
  EXPECT_EQ(rect.width, 150);
  EXPECT_EQ(rect.height, 20);
}

TEST(VersionPrint, AppendsTheVersionToItsOwnLabelOrTheOneItIsGiven) {
  PlatformInfo info;
  info.version = "1.4.2";
  PlatformInfo::SetCurrent(info);
  Engine engine;
  GameObject& own = GameObject::Create("Own");
  own.SetActive(false);
  own.AddComponent<Label>().text = "Versión";
  // versionText stays unset here, so the component falls back to the label on its own object.
  own.AddComponent<VersionPrint>();
  own.SetActive(true);

  Label& elsewhere = GameObject::Create("Footer").AddComponent<Label>();
  elsewhere.text = "v";
  GameObject& pointing = GameObject::Create("Pointing");
  pointing.SetActive(false);
  pointing.AddComponent<VersionPrint>().versionText = &elsewhere;
  pointing.SetActive(true);

  engine.Step(Engine::kDefaultStep);
  EXPECT_EQ(own.GetComponent<Label>()->text, "Versión 1.4.2");
  EXPECT_EQ(elsewhere.text, "v 1.4.2");
}

}  // namespace
}  // namespace pelko
