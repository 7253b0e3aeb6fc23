// The app's own main scene signing in against a site that cannot be reached, driven with
// the mouse: the service runner's question, asked while the sign-in loader is up, must take
// the click, and the app must be ready for the next try.

#include <gtest/gtest.h>

#include <string>

#include "accounts/account_manager.h"
#include "accounts/account_test_store.h"
#include "app_scene_driver.h"
#include "platform/widgets/button.h"
#include "platform/widgets/input_field.h"
#include "services/service_manager.h"
#include "shell/loader_box.h"
#include "shell/message_box_manager.h"
#include "support/http_test_server.h"

namespace pelko {
namespace {

constexpr const char* kForm = "Canvas/StartScreen/SignInForm";

// The settings name a site on a closed port before the scene wakes (a base before the driver).
struct UnreachableSite {
  UnreachableSite() {
    Settings settings(Settings::FixedEnvironment({}));
    settings.Set("site.base_url", "http://127.0.0.1:" + std::to_string(testing::ClosedPort()));
    settings.Set("network.ping_host", "127.0.0.1");
    store.UseBuild(false, "LinuxPlayer", std::move(settings));
  }
  testing::AccountTestStore store;
};

struct SignInFlowTest : ::testing::Test, UnreachableSite, testing::AppSceneDriver {
  SignInFlowTest() : AppSceneDriver("main") {}

  bool QuestionAsked() {
    const MessageBoxManager* box = MessageBoxManager::Instance.Get();
    return box && box->currentMessageBoxState == CurrentMessageBoxState::Waiting;
  }
};

TEST_F(SignInFlowTest, QuestionOverTheLoaderTakesTheClickAndTheReaderCanSignInAgain) {
  ASSERT_TRUE(scene);
  ASSERT_TRUE(RunUntil([&] { return At("Canvas/StartScreen/SignInButtons").activeInHierarchy(); }));
  ClickOn("Canvas/StartScreen/SignInButtons/SignIn");
  ASSERT_TRUE(RunUntil([&] { return At(kForm).activeInHierarchy(); }));
  At(std::string(kForm) + "/UserName").GetComponent<InputField>()->SetText("lectora");
  At(std::string(kForm) + "/Password").GetComponent<InputField>()->SetText("Lectura-2024");
  AccountManager& account = *AccountManager::Instance;
  ServiceManager& runner = *ServiceManager::Instance;
  LoaderBox& loader = *LoaderBox::Instance;
  MessageBoxManager& box = *MessageBoxManager::Instance;

  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    Settle(0.5);
    ClickOn(std::string(kForm) + "/Submit");
    ASSERT_TRUE(RunUntil([&] { return QuestionAsked(); })) << "the runner asks to retry";
    EXPECT_EQ(loader.currentLoaderBoxState, CurrentLoaderBoxState::Loading);
    Settle(1);  // the box takes input back after half a second
    ClickOn(*box.noButton.Get());
    ASSERT_TRUE(RunUntil([&] { return !QuestionAsked(); }, 2)) << "the click reached the box";
    ASSERT_TRUE(RunUntil([&] {
      return account.currentAuthRequestState == AuthRequestState::FreeForUse &&
             runner.currentServiceState == ConsultServiceState::FreeForUse;
    }));
    EXPECT_EQ(account.currentAuthResult, AuthResult::Fail);
    EXPECT_NE(loader.currentLoaderBoxState, CurrentLoaderBoxState::Loading);
    EXPECT_TRUE(At(std::string(kForm) + "/Submit").GetComponent<Button>()->interactable);
  }
}

}  // namespace
}  // namespace pelko
