/*
 * Checks that a like button opens the right store page, and only after its own press has passed
 * the parental gate. A protected press waits for the gate's callback, which the tests invoke
 * directly with true or false in place of a solved captcha. All buttons listen to the same gate,
 * so each must remember whether it was the one pressed.
 */
#include "bridges/app_like.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/running_platform.h"
#include "accounts/parental_protection_manager.h"
#include "platform/native/url_opener.h"
#include "platform/store/platform_info.h"
#include "platform/store/settings.h"

namespace pelko {
namespace {

using testing::RunAs;

struct AppLikeTest : ::testing::Test {
  Engine engine;
  // Collects opened addresses for as long as it lives, without being handed to the button.
  UrlOpener::Recorder opener;
  ParentalProtectionManager* gate = nullptr;
  AppLike* like = nullptr;

  AppLikeTest() {
    Settings settings(Settings::FixedEnvironment({}));
    settings.Set("store.desktop_url", "https://example.org/pelko");
    Settings::SetCurrent(std::move(settings));
    GameObject& gateRoot = GameObject::Create("Gate");
    gate = &gateRoot.AddComponent<ParentalProtectionManager>();
    like = &GameObject::Create("Like").AddComponent<AppLike>();
    like->googlePlayStoreUrl = "https://play.example/pelko";
    like->appleStoreUrl = "https://apps.example/pelko";
    like->useParentalProtection = true;
    // Runs the components' start, so that the button is listening to the gate before a test
    // invokes it.
    engine.Step(1 / 60.f);
  }
};

TEST_F(AppLikeTest, ProtectedLikeOpensNothingAloneAndTheStoreOfThePlatformAfterTheGate) {
  RunAs(RuntimePlatform::Android);
  like->RequestOpenUrl();
  EXPECT_TRUE(opener.opened.empty());
  // A refusal uses up the waiting press, so a later pass opens nothing until the button is pressed
  // again.
  gate->CloseButton();  // subscribers hear false
  EXPECT_TRUE(opener.opened.empty());
  gate->OnCaptchaCallback.Invoke(true);  // the press was answered by the close
  EXPECT_TRUE(opener.opened.empty());
  like->RequestOpenUrl();
  gate->OnCaptchaCallback.Invoke(true);
  RunAs(RuntimePlatform::IPhonePlayer);
  like->RequestOpenUrl();
  gate->OnCaptchaCallback.Invoke(true);
  RunAs(RuntimePlatform::OSXPlayer);
  like->RequestOpenUrl();
  gate->OnCaptchaCallback.Invoke(true);  // empty desktopUrl: the setting
  EXPECT_EQ(opener.opened,
            (std::vector<std::string>{"https://play.example/pelko", "https://apps.example/pelko",
                                      "https://example.org/pelko"}));
}

TEST_F(AppLikeTest, PassingTheGateForAnotherButtonOpensNoStorePage) {
  RunAs(RuntimePlatform::Android);
  AppLike& other = GameObject::Create("OtherLike").AddComponent<AppLike>();
  other.googlePlayStoreUrl = "https://play.example/other";
  other.useParentalProtection = true;
  engine.Step(1 / 60.f);
  gate->OnCaptchaCallback.Invoke(true);  // say, the gate passed to share a photo
  EXPECT_TRUE(opener.opened.empty());
  // Both buttons hear the next pass, but only this one has a press waiting, so the other's page
  // must not open.
  like->RequestOpenUrl();
  gate->OnCaptchaCallback.Invoke(true);
  gate->OnCaptchaCallback.Invoke(true);  // one pass per press
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://play.example/pelko"});
}

TEST_F(AppLikeTest, UnprotectedLikeOpensAtOnceAndADestroyedLikeHearsNoMore) {
  RunAs(RuntimePlatform::Android);
  like->useParentalProtection = false;
  like->RequestOpenUrl();
  EXPECT_EQ(opener.opened.size(), 1u);
  Destroy(like->gameObject());
  // The step lets the destruction finish before the gate calls its listeners.
  engine.Step(1 / 60.f);
  gate->OnCaptchaCallback.Invoke(true);
  EXPECT_EQ(opener.opened.size(), 1u);
}

}  // namespace
}  // namespace pelko
