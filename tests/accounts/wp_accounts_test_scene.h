#pragma once
// The account pieces of the start screen for the WordPress back end's tests: a message
// box and loader box, the service runner, the account manager, the validation manager
// with its code panel, the WordPress back end and the sign-in and sign-up inputs. Settings
// (site address, sign-up token, SMTP relay) are given before the managers wake. Frames are
// stepped on the fixed clock while real sockets (and a real mail thread) do their work.
//
//   testing::AccountTestStore store;
//   WPAccountsScene scene(store, engine, SiteSettings(url));
//   scene.signInUser->SetText("lectora");
//   scene.RequestSignIn(WPAuthTokenProvider::None);
//   ASSERT_TRUE(scene.RunUntil([&] { return scene.results > 0; }));

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "account_test_store.h"
#include "accounts/account_manager.h"
#include "accounts/validation_manager.h"
#include "accounts/wp_accounts_manager.h"
#include "mail_code_validation.h"
#include "platform/engine/engine.h"
#include "platform/widgets/button.h"
#include "platform/widgets/input_field.h"
#include "services/service_test_scene.h"
#include "support/mail_sink.h"

namespace pelko::testing {

// Settings naming the site and its sign-up token.
inline Settings SiteSettings(const std::string& baseUrl, const std::string& siteToken) {
  Settings settings(Settings::FixedEnvironment({}));
  settings.Set("site.base_url", baseUrl);
  if (!siteToken.empty()) settings.Set("site.user_token", siteToken);
  return settings;
}

class WPAccountsScene {
 public:
  WPAccountsScene(AccountTestStore& store, Engine& engine, Settings settings,
                  bool withValidation = true)
      : engine_(engine) {
    store.UseBuild(false, "LinuxPlayer", std::move(settings));
    services.emplace(engine);
    service = &services->Add<ServiceManager>("Service");
    service->reTryingWaitTime = 0.1f;
    account = &services->Add<AccountManager>("Accounts");
    account->OnLoginResultCallback.Add([this] { ++results; });
    if (withValidation) AddValidation();
    wordpress = &GameObject::Create("Wordpress").AddComponent<WPAccountsManager>();
    GameObject& form = GameObject::Create("Forms");
    auto field = [&](const char* name) {
      return &GameObject::Create(name, &form).AddComponent<InputField>();
    };
    signInUser = field("SignInUser");
    signInPassword = field("SignInPassword");
    signUpUser = field("SignUpUser");
    signUpPassword = field("SignUpPassword");
    signUpEmail = field("SignUpEmail");
    wordpress->signInUserNameField = signInUser;
    wordpress->signInPasswordField = signInPassword;
    wordpress->signUpUserNameField = signUpUser;
    wordpress->signUpPasswordField = signUpPassword;
    wordpress->signUpEmailField = signUpEmail;
    engine_.Step(Engine::kDefaultStep);  // the back end subscribes
  }

  // An optional sign-up input, wired to `slot`.
  InputField& AddField(Ref<InputField> WPAccountsManager::*slot, const std::string& text) {
    InputField& input = GameObject::Create("Extra").AddComponent<InputField>();
    input.SetText(text);
    wordpress->*slot = &input;
    return input;
  }

  void RequestSignIn(WPAuthTokenProvider provider) {
    wordpress->currentAuthTokenProvider = provider;
    account->RequestSignIn(AuthProviderType::Wordpress, true);
  }
  void RequestSignUp() {
    account->SetLoginType(static_cast<int>(AuthProviderType::Wordpress));
    account->RequestSignUp();
  }

  // Steps frames until `done` holds; a mail under way is waited for in real time first,
  // so that the runner's per-second mail checks do not run out while it travels.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 60) {
    return services->RunUntil(
        *service,
        [&] {
          if (service->mailSendPending()) (void)ServiceScene::WaitForMail(*service);
          return done();
        },
        maxSeconds);
  }
  // Until the account manager is free again after a request.
  bool RunUntilFree(double maxSeconds = 60) {
    engine_.StepFrames(2);
    return RunUntil(
        [&] { return account->currentAuthRequestState == AuthRequestState::FreeForUse; },
        maxSeconds);
  }
  // Until the account manager is free, dismissing and noting each alert on the way
  // ("Title: text").
  std::vector<std::string> AlertsUntilFree() {
    std::vector<std::string> alerts;
    engine_.StepFrames(2);
    EXPECT_TRUE(RunUntil([&] {
      if (services->BoxOpen()) {
        alerts.push_back(services->BoxTitle() + ": " + services->BoxText());
        services->box->YesButton();
      }
      return account->currentAuthRequestState == AuthRequestState::FreeForUse;
    }));
    return alerts;
  }
  // Until the code panel takes input (the code mail is out).
  bool RunUntilCodeAsked() {
    return RunUntil([&] { return codeSubmit->interactable; });
  }
  // Types `code` into the panel and submits it.
  void TypeCode(int code) {
    codeInput->SetText(std::to_string(code));
    validation->ValidateCode();
  }

  std::optional<ServiceScene> services;
  ServiceManager* service = nullptr;
  AccountManager* account = nullptr;
  ValidationManager* validation = nullptr;
  WPAccountsManager* wordpress = nullptr;
  InputField* signInUser = nullptr;
  InputField* signInPassword = nullptr;
  InputField* signUpUser = nullptr;
  InputField* signUpPassword = nullptr;
  InputField* signUpEmail = nullptr;
  InputField* codeInput = nullptr;
  Button* codeSubmit = nullptr;
  int results = 0;  // OnLoginResultCallback calls

 private:
  void AddValidation() {
    const MailCodePanel panel = AddMailCodeValidation();
    validation = panel.validation;
    codeInput = panel.input;
    codeSubmit = panel.submit;
  }

  Engine& engine_;
};

}  // namespace pelko::testing
