// The main scene's one-line messages read in full on the phone-sized screen: none is cut
// off by a box too small for its text.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "accounts/account_test_store.h"
#include "app/app_scene_driver.h"
#include "platform/screen/screen_display.h"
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

}  // namespace
}  // namespace pelko
