// The shell showcase scene, driven the way a person would: clicks on the widgets, the back
// key, and the dialogs' own buttons.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/component_registration.h"
#include "app_scene_driver.h"
#include "pelko_program.h"
#include "platform/engine/scene_loader.h"
#include "platform/widgets/label.h"
#include "platform/widgets/toggle.h"
#include "platform/widgets/widget_test_support.h"
#include "shell/message_box_manager.h"
#include "shell/navigate_sections_manager.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

struct ShellShowcaseTest : ::testing::Test, testing::AppSceneDriver {
  ShellShowcaseTest() : AppSceneDriver("shell_showcase") {}

  // Long enough for a section change and its animations.
  void Settle(double seconds = 2.5) { AppSceneDriver::Settle(seconds); }
  void PressBack() {
    InputFeed::SetKey(KeyCode::Escape, true);
    pointer.Step();
    InputFeed::SetKey(KeyCode::Escape, false);
    Settle();
  }
  std::string TextOf(const std::string& path) { return At(path).GetComponent<Label>()->text; }
};

TEST_F(ShellShowcaseTest, TabsCustomBackStepAndBackKeyWalkTheSections) {
  ASSERT_TRUE(scene);
  auto& navigation = *NavigateSectionsManager::Instance;
  ClickOn("Canvas/Footer/TabAlbum");
  Settle();
  EXPECT_TRUE(At("Canvas/Footer/TabAlbum").GetComponent<Toggle>()->isOn);
  EXPECT_FALSE(At("Canvas/Footer/TabNoticias").GetComponent<Toggle>()->isOn);
  EXPECT_EQ(navigation.currentSection, 1);
  EXPECT_TRUE(At("Canvas/Body/Album").activeSelf());
  EXPECT_FALSE(At("Canvas/Body/Noticias").activeSelf());
  EXPECT_EQ(TextOf("Canvas/Header/Title"), "Álbum");

  ClickOn("Canvas/Body/Album/OpenPanel");
  EXPECT_TRUE(At("Canvas/Body/Album/Panel").activeSelf());
  PressBack();  // the custom back step closes the panel and stays in the section
  EXPECT_FALSE(At("Canvas/Body/Album/Panel").activeSelf());
  EXPECT_EQ(navigation.currentSection, 1);
  ClickOn("Canvas/Body/Album/Back");
  Settle();
  EXPECT_EQ(navigation.currentSection, 0);
  EXPECT_TRUE(navigation.historySections.empty());
}

TEST_F(ShellShowcaseTest, DialogsOpenFromTheirButtonsAndReportTheAnswer) {
  ASSERT_TRUE(scene);
  GameObject& box = At("Canvas/MessageBox/Panel");
  EXPECT_FALSE(box.activeSelf());
  ClickOn("Canvas/Body/Noticias/Alert");
  EXPECT_TRUE(box.activeSelf());
  EXPECT_EQ(TextOf("Canvas/MessageBox/Panel/Title"), "Aviso");
  EXPECT_FALSE(At("Canvas/MessageBox/Panel/Buttons/No").activeSelf());
  ClickOn("Canvas/MessageBox/Panel/Buttons/Yes");
  EXPECT_FALSE(box.activeSelf());

  ClickOn("Canvas/Body/Noticias/Question");
  ClickOn("Canvas/MessageBox/Panel/Buttons/No");
  EXPECT_EQ(TextOf("Canvas/Body/Noticias/Answer"), "Respuesta: no");

  ClickOn("Canvas/Body/Noticias/Amount");
  ClickOn("Canvas/MessageBox/Panel/Amount/Plus");
  ClickOn("Canvas/MessageBox/Panel/Amount/Plus");
  ClickOn("Canvas/MessageBox/Panel/Buttons/Yes");
  EXPECT_EQ(TextOf("Canvas/Body/Noticias/Answer"), "Cantidad: 3");

  ClickOn("Canvas/Body/Noticias/Loader");
  EXPECT_TRUE(At("Canvas/Loader/Overlay").activeSelf());
  Settle(3);
  EXPECT_FALSE(At("Canvas/Loader/Overlay").activeSelf());  // its "Hide" animation ended
}

// A question asked while the loader is up must be answerable: the box lies over the loader.
TEST_F(ShellShowcaseTest, AQuestionOpenedOverTheLoaderTakesTheClick) {
  ASSERT_TRUE(scene);
  ClickOn("Canvas/Body/Noticias/Loader");
  ASSERT_TRUE(At("Canvas/Loader/Overlay").activeSelf());
  MessageBoxManager& box = *MessageBoxManager::Instance;
  box.ShowConfirmCancelMessage("Aviso", "¿Seguimos?");
  Settle(1);  // the box takes input back after half a second
  ASSERT_TRUE(At("Canvas/Loader/Overlay").activeSelf());
  ClickOn(*box.noButton.Get());
  Settle(0.2);
  EXPECT_EQ(box.currentMessageBoxState, CurrentMessageBoxState::No);
}

}  // namespace
}  // namespace pelko

namespace pelko {
namespace {

// The same scene through the built program and its tour, as the demo plays it.
TEST(ShellShowcaseTour, PlaysHeadlessAndCapturesEveryStep) {
  testing::TempFolder temp;
  const std::filesystem::path out = temp.path() / "captures";
  const testing::PelkoRun run = testing::RunPelko(
      {"--headless", "--scene", PELKO_SOURCE_DIR "/scenes/shell_showcase.json", "--tour",
       PELKO_SOURCE_DIR "/tours/shell_showcase.tour", "--out", out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const char* name : {"shell_01_noticias.png", "shell_02_album.png", "shell_03_alert.png",
                           "shell_04_amount.png", "shell_05_loader.png", "shell_06_console.png"}) {
    EXPECT_GT(std::filesystem::file_size(out / name), 10'000u) << name;
  }
}

}  // namespace
}  // namespace pelko
