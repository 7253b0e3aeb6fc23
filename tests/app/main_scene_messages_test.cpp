// The main scene as the reader sees it on the phone-sized screen: one-line messages read in
// full (none is cut off by a box too small for its text), and switches show their state.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "accounts/account_test_store.h"
#include "app/app_scene_driver.h"
#include "platform/screen/screen_display.h"
#include "platform/widgets/button.h"
#include "platform/widgets/toggle.h"
#include "shell/loader_box.h"

namespace pelko {
namespace {

struct MainSceneMessagesTest : ::testing::Test {
  testing::AccountTestStore store;
  testing::AppSceneDriver app{"main"};
  ScreenDisplay display{app.engine, 1080, 1920};

  // Whether some label shows all of `text` on lines wholly in view.
  bool Readable(const std::string& text) {
    const std::string wanted = CollapseWhiteSpace(text);
    const auto& shown = display.VisibleTextsNow();
    return std::any_of(shown.begin(), shown.end(), [&](const VisibleText& t) {
      return std::any_of(t.readable.begin(), t.readable.end(),
                         [&](const std::string& s) { return s.find(wanted) != std::string::npos; });
    });
  }
};

TEST_F(MainSceneMessagesTest, TheSignUpNoticeAndTheSendingCodeTitleReadInFull) {
  app.Settle(1);
  app.At("Canvas/StartScreen/SignInForm").SetActive(true);  // as after a sign-up
  GameObject& notice = app.At("Canvas/StartScreen/SignInForm/Notice");
  notice.SetActive(true);
  app.Settle(0.5);
  EXPECT_TRUE(Readable("¡Cuenta creada! Ya puedes iniciar sesión."));
  notice.SetActive(false);

  LoaderBox* loader = LoaderBox::Instance.Get();
  ASSERT_NE(loader, nullptr);
  loader->OpenLoaderBox("Enviando el código a tu correo...");
  app.Settle(5);  // the title is typed in
  EXPECT_TRUE(Readable("Enviando el código a tu correo..."));
}

// A switched-off setting still shows its box: the reader must see there is something to tick.
TEST_F(MainSceneMessagesTest, AnUncheckedToggleOfTheAccountShowsItsBox) {
  GameObject& account = app.At("Canvas/Body/Cuenta");
  app.At("Canvas/StartScreen").SetActive(false);  // as once signed in
  for (GameObject* shown = &account; shown; shown = shown->parent()) shown->SetActive(true);
  app.Settle(0.5);
  app.At("Canvas/Body/Cuenta/Ajustes").GetComponent<Button>()->Press();  // the settings open
  app.Settle(0.5);
  for (const char* row : {"Musica", "Efectos"}) {
    SCOPED_TRACE(row);
    GameObject& setting = *account.Find(row);
    setting.GetComponent<Toggle>()->SetIsOnWithoutNotify(false);
    app.Settle(0.2);
    const TexturePtr shot = display.CaptureNow();
    const auto colourAt = [&](Vec2 at) {  // screen points count y from the bottom
      const auto index = (static_cast<std::size_t>(shot->height() - 1 - static_cast<int>(at.y)) *
                              static_cast<std::size_t>(shot->width()) +
                          static_cast<std::size_t>(at.x)) *
                         3;
      return std::array{shot->pixels()[index], shot->pixels()[index + 1],
                        shot->pixels()[index + 2]};
    };
    const Rect rowArea = testing::RectOf(setting).ScreenRect();
    const Rect mark = testing::RectOf(*setting.Find("Mark")).ScreenRect();
    const Vec2 rowEnd{rowArea.x + rowArea.width - 4, rowArea.y + rowArea.height / 2};
    // The box's edge, just outside where the mark would be, against the bare row.
    const Vec2 boxEdge{mark.x - 9, mark.y + mark.height / 2};
    EXPECT_NE(colourAt(boxEdge), colourAt(rowEnd));
  }
}

}  // namespace
}  // namespace pelko
