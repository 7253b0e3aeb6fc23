/*
 * Checks what a share button hands to the share sheet, and then the desktop sheet itself. The
 * trigger joins its text with the store link of the running platform, adds the image path and
 * passes both on; a recorder takes the sheet's place and can return a notice, which ends up in the
 * message box. The last test uses the real desktop sheet, with a recorder only for the folder it
 * opens.
 */
#include "bridges/share_button_trigger.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../support/running_platform.h"
#include "../support/temp_folder.h"
#include "platform/engine/log.h"
#include "platform/native/share_sheet.h"
#include "platform/native/url_opener.h"
#include "platform/store/platform_info.h"
#include "platform/widgets/button.h"
#include "platform/widgets/label.h"
#include "shell/message_box_manager.h"

namespace pelko {
namespace {

using testing::RunAs;

struct ShareTest : ::testing::Test {
  Engine engine;
  ShareSheet::Recorder sheet;
  ShareButtonTrigger* trigger = nullptr;

  ShareTest() {
    GameObject& object = GameObject::Create("Share");
    object.AddComponent<Button>();
    trigger = &object.AddComponent<ShareButtonTrigger>();
    trigger->shareUrlAndroid = "https://play.example/pelko";
    trigger->shareUrlIOS = "https://apps.example/pelko";
    // One frame runs before any test presses the button or calls the trigger.
    engine.Step(1 / 60.f);
  }
};

TEST_F(ShareTest, TextCarriesTheLinkOfTheRunningPlatformOnly) {
  struct Case {
    RuntimePlatform platform;
    std::string expected;
  };
  // On the two phone platforms the link follows the text after one blank. Elsewhere the text goes
  // out unchanged, with no blank left at its end.
  for (const Case& c : {Case{RuntimePlatform::Android, "Mi foto https://play.example/pelko"},
                        Case{RuntimePlatform::IPhonePlayer, "Mi foto https://apps.example/pelko"},
                        Case{RuntimePlatform::LinuxPlayer, "Mi foto"},
                        Case{RuntimePlatform::WindowsEditor, "Mi foto"}}) {
    RunAs(c.platform);
    trigger->shareText = "Mi foto";
    trigger->thisButton->Press();
    ASSERT_FALSE(sheet.shared.empty());
    EXPECT_EQ(sheet.shared.back().text, c.expected) << PlatformName(c.platform);
    EXPECT_EQ(sheet.shared.back().filePath, "");
  }
}

TEST_F(ShareTest, NothingToShareDoesNothingAndAFileAloneGoesWithoutText) {
  RunAs(RuntimePlatform::Android);
  // Android has a link set, yet nothing is shared: a link alone does not count as content. With
  // only an image the link is left out as well, so the text stays empty.
  trigger->InitShare();
  EXPECT_TRUE(sheet.shared.empty());
  trigger->shareImageUrl = "/album/photo_1.jpg";
  trigger->InitShare();
  ASSERT_EQ(sheet.shared.size(), 1u);
  EXPECT_EQ(sheet.shared[0].filePath, "/album/photo_1.jpg");
  EXPECT_EQ(sheet.shared[0].text, "");
}

TEST_F(ShareTest, EditorWritesCompletionAndTheSheetsNoticeReachesTheMessageBox) {
  // The box is created after the trigger's first frame, and the sheet's notice still has to reach
  // it.
  GameObject& root = GameObject::Create("MessageBox");
  auto& box = root.AddComponent<MessageBoxManager>();
  box.messageBox = &GameObject::Create("Panel", &root);
  box.title = &GameObject::Create("Title", &root).AddComponent<Label>();
  box.alertContent = &GameObject::Create("Text", &root).AddComponent<Label>();
  engine.Step(1 / 60.f);
  RunAs(RuntimePlatform::LinuxEditor);
  sheet.notice = "El texto se copió al portapapeles.";
  Log::Capture log;
  trigger->shareText = "Hola";
  trigger->InitShare();
  EXPECT_TRUE(log.Contains("ShareButtonTrigger complete!"));
  EXPECT_EQ(box.title->GetText(), "Compartir");
  EXPECT_EQ(box.alertContent->GetText(), "El texto se copió al portapapeles.");
}

TEST(DesktopShareSheet, OpensTheImagesFolderAndRefusesAMissingFile) {
  testing::TempFolder temp;
  // The blank in the folder's name is there to show that the opened address is percent-encoded.
  const auto folder = temp.path() / "mi album";
  std::filesystem::create_directories(folder);
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before it is shared.
  std::ofstream(folder / "foto 1.jpg") << "jpeg";
  UrlOpener::Recorder opener;
  DesktopShareSheet sheet;

  // The sheet opens the folder, not the picture, so the notice has to name the file for the user
  // to find it.
  Result<ShareOutcome> shared = sheet.Share({"", (folder / "foto 1.jpg").string()});
  ASSERT_TRUE(shared.ok()) << shared.error();
  ASSERT_EQ(opener.opened.size(), 1u);
  EXPECT_EQ(opener.opened[0].rfind("file://", 0), 0u);
  EXPECT_NE(opener.opened[0].find("/mi%20album"), std::string::npos) << opener.opened[0];
  EXPECT_NE(shared->notice.find("foto 1.jpg"), std::string::npos);

  // Without a video subsystem there is no clipboard, and the notice says so.
  Result<ShareOutcome> text = sheet.Share({"Hola", ""});
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text->notice, "No se pudo copiar el texto al portapapeles.");

  // A missing file fails the whole share even though there is a text, and no second folder is
  // opened.
  Result<ShareOutcome> missing = sheet.Share({"Hola", (folder / "otra.jpg").string()});
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("otra.jpg"), std::string::npos);
  EXPECT_EQ(opener.opened.size(), 1u);
}

}  // namespace
}  // namespace pelko
