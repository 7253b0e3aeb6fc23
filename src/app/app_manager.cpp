#include "app/app_manager.h"

#include <optional>
#include <utility>

#include "accounts/account_manager.h"
#include "accounts/persistent_session.h"
#include "accounts/wp_accounts_manager.h"
#include "platform/anim/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/store/platform_info.h"
#include "platform/store/record_json.h"
#include "services/service_manager.h"
#include "shell/debug_log_manager.h"

namespace pelko {

namespace {

void SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* found = object.Get()) found->SetActive(shown);
}

// Where the social SDKs' desktop short cuts run: no WordPress token sign-in follows them.
bool IsDesktopPlatform(RuntimePlatform platform) {
  return IsWindowsOrMac(platform) || platform == RuntimePlatform::LinuxPlayer ||
         platform == RuntimePlatform::LinuxEditor;
}

// Both answers that end a WordPress sign-in, read for the keys the session needs: the
// plain sign-in answers `user_email` and `token` (and the profile's names and avatar), the
// token providers `email` and `accesstoken`.
struct SessionKeysOfAnswer {
  std::string user_email;
  std::string token;
  std::string first_name;
  std::string last_name;
  std::string get_avatar_url;
  std::string email;
  std::string accesstoken;
};
BOOST_DESCRIBE_STRUCT(SessionKeysOfAnswer, (),
                      (user_email, token, first_name, last_name, get_avatar_url, email,
                       accesstoken))

}  // namespace

void AppManager::Start() {
  CheckPersistentAuth();
  SectionsSetup();
  if (AccountManager* account = AccountManager::Instance.Get()) {
    account->OnLogOutResultCallback.Add(this, &AppManager::OnLogOutResultCallback);
    listensToLogOut_ = true;
  }
  if (openMainMenuOnPersistentAuth && hadPersistentAuth) {
    OpenMainMenu();
  } else if (showStartScreenOnInit) {
    ShowStartScreen();
  }
}

void AppManager::OnDestroy() {
  AccountManager* account = AccountManager::Instance.Get();
  if (!account) return;
  while (account->OnLoginResultCallback.Contains(this, &AppManager::OnLoginResultCallback)) {
    account->OnLoginResultCallback.Remove(this, &AppManager::OnLoginResultCallback);
  }
  if (listensToLogOut_) {
    account->OnLogOutResultCallback.Remove(this, &AppManager::OnLogOutResultCallback);
  }
}

void AppManager::CheckPersistentAuth() {
  if (!usePersistentAuth) return;
  if (resetPersistentAuthDataOnInit) ResetSession(kSessionNoData);
  std::optional<PersistentAuthStructure> saved = LoadSession<PersistentAuthStructure>();
  if (!saved) return;
  AccountManager* account = AccountManager::Instance.Get();
  if (!account) {
    Log::Error("Need AccountManager in the Scene");
    return;
  }
  account->currentUserId = saved->currentUserId;
  account->currentUserName = saved->currentUserName;
  account->currentUserFirstName = saved->currentUserFirstName;
  account->currentUserLastName = saved->currentUserLastName;
  account->currentUserEmail = saved->currentUserEmail;
  account->currentUserToken = saved->currentUserToken;
  account->currentUserImage = saved->currentUserImage;
  hadPersistentAuth = true;
}

void AppManager::SavePersistentAuth() {
  AccountManager* account = AccountManager::Instance.Get();
  if (!account) {
    Log::Error("Need AccountManager in the Scene");
    return;
  }
  const PersistentAuthStructure record{account->currentUserId,        account->currentUserName,
                                       account->currentUserFirstName, account->currentUserLastName,
                                       account->currentUserEmail,     account->currentUserToken,
                                       account->currentUserImage};
  if (Status saved = SaveSession(record); !saved) {
    Log::Error("{}", saved.error());
    return;
  }
  Log::Info("Saved Data");
}

void AppManager::SectionsSetup() {
  if (!resetSectionsOnInit) return;
  SetShown(mainScreen, false);
  SetShown(bodySections, false);
  SetShown(header, false);
  SetShown(footer, false);
}

void AppManager::OpenMainMenu() {
  if (GameObject* screen = mainScreen.Get(); screen && screen->activeSelf()) {
    if (auto* animator = screen->GetComponent<Animator>()) animator->SetTrigger("Hide");
  }
  SetShown(bodySections, true);
  SetShown(header, true);
  SetShown(footer, true);
}

void AppManager::ShowStartScreen() {
  SetShown(bodySections, false);
  SetShown(header, false);
  SetShown(footer, false);
  SetShown(mainScreen, true);
  SetShown(signInButtons, true);
  onStartScreenShown.Invoke();
}

void AppManager::RegisterForResult() {
  if (AccountManager* account = AccountManager::Instance.Get()) {
    account->OnLoginResultCallback.Add(this, &AppManager::OnLoginResultCallback);
  } else {
    Log::Error("Need AccountManager in the Scene");
  }
}

void AppManager::SetTokenProvider(int provider) {
  if (WPAccountsManager* wordpress = WPAccountsManager::Instance.Get()) {
    wordpress->currentAuthTokenProvider = static_cast<WPAuthTokenProvider>(provider);
  } else {
    Log::Error("Need WPAccountsManager in the Scene");
  }
}

void AppManager::RequestGoogleSignIn() {
  RegisterForResult();
  if (AccountManager* account = AccountManager::Instance.Get()) {
    account->RequestSignIn(AuthProviderType::GoogleSignIn, true);
  }
}

void AppManager::RequestFacebookSignIn() {
  RegisterForResult();
  if (AccountManager* account = AccountManager::Instance.Get()) {
    account->RequestSignIn(AuthProviderType::Facebook, true);
  }
}

void AppManager::RequestWordpressSignIn() {
  RegisterForResult();
  SetTokenProvider(static_cast<int>(WPAuthTokenProvider::None));
  if (AccountManager* account = AccountManager::Instance.Get()) {
    account->RequestSignIn(AuthProviderType::Wordpress, true);
  }
}

void AppManager::RequestQuorvelSignIn() {
  RegisterForResult();
  SetTokenProvider(static_cast<int>(WPAuthTokenProvider::QuorvelSignIn));
  if (AccountManager* account = AccountManager::Instance.Get()) {
    account->RequestSignIn(AuthProviderType::Wordpress, true);
  }
}

void AppManager::RequestWordpressSignUp() {
  if (AccountManager* account = AccountManager::Instance.Get()) {
    account->currentAuthProviderType = AuthProviderType::Wordpress;
    account->currentAuthRequested = AuthRequested::SignUp;
  }
  RequestSignIn();
}

void AppManager::RequestSignIn() {
  if (AccountManager* account = AccountManager::Instance.Get()) account->waitForHideLoader = true;
  RegisterForResult();
}

void AppManager::OnLoginResultCallback() {
  AccountManager* account = AccountManager::Instance.Get();
  if (!account) return;
  account->OnLoginResultCallback.Remove(this, &AppManager::OnLoginResultCallback);
  const AuthRequested requested = account->currentAuthRequested;
  switch (account->currentAuthResult) {
    case AuthResult::Fail:
      if (requested == AuthRequested::SignIn || requested == AuthRequested::SignUp) {
        LogToConsole("SignUp Fail");
      }
      SetShown(signInButtons, true);
      account->currentAuthProviderType = AuthProviderType::Unknown;
      account->currentAuthRequested = AuthRequested::Unknown;
      account->waitForHideLoader = false;
      account->HideLoader();
      return;
    case AuthResult::Success:
      if (requested == AuthRequested::SignUp) {
        LogToConsole("SignUp Success");
        // The reader goes on to sign in: the loader the sign-up left open would cover the
        // screen for the rest of the run.
        account->waitForHideLoader = false;
        account->HideLoader();
        onSignUpSuccess.Invoke();
      } else if (requested == AuthRequested::SignIn) {
        LogToConsole("SignIn Success");
        OnSignInSuccess();
      }
      return;
    case AuthResult::Unknown:
      return;
  }
}

void AppManager::OnSignInSuccess() {
  AccountManager& account = *AccountManager::Instance;
  switch (account.currentAuthProviderType) {
    case AuthProviderType::GoogleSignIn:
    case AuthProviderType::Facebook: {
      if (IsDesktopPlatform(PlatformInfo::Current().platform)) {
        OpenMainMenu();
        account.HideLoader();
        return;
      }
      // On the phones the social identity becomes a WordPress account through the site.
      RegisterForResult();
      const bool google = account.currentAuthProviderType == AuthProviderType::GoogleSignIn;
      SetTokenProvider(static_cast<int>(google ? WPAuthTokenProvider::GoogleSignIn
                                               : WPAuthTokenProvider::Facebook));
      account.RequestSignIn(AuthProviderType::Wordpress, true);
      return;
    }
    case AuthProviderType::Wordpress:
      account.waitForHideLoader = false;
      account.HideLoader();
      TakeSessionFromAnswer();
      SavePersistentAuth();
      OpenMainMenu();
      return;
    default:
      return;
  }
}

void AppManager::TakeSessionFromAnswer() {
  ServiceManager* service = ServiceManager::Instance.Get();
  WPAccountsManager* wordpress = WPAccountsManager::Instance.Get();
  if (!service || !wordpress) {
    Log::Error("Need ServiceManager and WPAccountsManager in the Scene");
    return;
  }
  SessionKeysOfAnswer answer;
  // The answer carries the token: what was wrong with it is not logged, only that it was.
  if (Status parsed = ParseInto(service->serviceResult, answer); !parsed) {
    Log::Warning("sign-in answer is not the site's JSON record; session e-mail and token kept");
    return;
  }
  // An answer without the keys (not the sign-in's own) leaves what the back end copied.
  AccountManager& account = *AccountManager::Instance;
  const bool plain = wordpress->currentAuthTokenProvider == WPAuthTokenProvider::None;
  std::string& email = plain ? answer.user_email : answer.email;
  std::string& token = plain ? answer.token : answer.accesstoken;
  if (!email.empty()) account.currentUserEmail = std::move(email);
  if (token.empty()) return;
  account.currentUserToken = std::move(token);
  // The profile fields outlive a log-out: a plain sign-in replaces the previous reader's
  // names and avatar with its own (empty ones included) instead of saving them with hers.
  if (plain) {
    account.currentUserFirstName = std::move(answer.first_name);
    account.currentUserLastName = std::move(answer.last_name);
    account.currentUserImage = std::move(answer.get_avatar_url);
  }
}

void AppManager::OnLogOutResultCallback() {
  ShowStartScreen();
}

}  // namespace pelko
