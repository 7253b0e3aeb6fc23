/*
 * Takes the reader from start-up or a button press to the main menu by way of one shared account
 * manager. A sign-in button registers for the answer before it asks, and OnLoginResultCallback
 * then reads outcome, request kind and provider back from that manager, since it gets no
 * arguments. A Google or Facebook success normally starts a second request, to WordPress, and the
 * success of that one saves the session and opens the menu.
 */
#include "app/app_manager.h"

#include <optional>
#include <utility>

#include "accounts/account_manager.h"
#include "accounts/persistent_session.h"
#include "accounts/social_back_end.h"
#include "accounts/wp_accounts_manager.h"
#include "platform/anim/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "shell/debug_log_manager.h"
#include "shell/navigate_sections_manager.h"

namespace pelko {

namespace {

// A reference that yields no object is skipped, so a scene may leave out screens it does not have.
void SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* found = object.Get()) found->SetActive(shown);
}

}  // namespace

void AppManager::Start() {
  CheckPersistentAuth();
  // The start state comes before the choice below: run later, it would hide the menu or start
  // screen just shown. With neither flag set, the state left here stays on show.
  SectionsSetup();
  if (AccountManager* account = AccountManager::Instance.Get()) {
    account->OnLogOutResultCallback.Add(this, &AppManager::OnLogOutResultCallback);
    // Remembered because the account manager may be absent here; OnDestroy takes the log-out
    // handler off only if it was added.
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
  // Each unanswered request has left one registration, so two presses without an answer take two
  // passes; a single Remove would leave one behind for a destroyed object.
  while (account->OnLoginResultCallback.Contains(this, &AppManager::OnLoginResultCallback)) {
    account->OnLoginResultCallback.Remove(this, &AppManager::OnLoginResultCallback);
  }
  if (listensToLogOut_) {
    account->OnLogOutResultCallback.Remove(this, &AppManager::OnLogOutResultCallback);
  }
}

void AppManager::CheckPersistentAuth() {
  if (!usePersistentAuth) return;
  // Comes before the load, so that LoadSession reads the store as the reset left it.
  if (resetPersistentAuthDataOnInit) ResetSession(kSessionNoData);
  std::optional<ReaderProfile> saved = LoadSession();
  if (!saved) return;
  AccountManager* account = AccountManager::Instance.Get();
  if (!account) {
    Log::Error("Need AccountManager in the Scene");
    return;
  }
  // This controller's record is seven keys: the account manager's other fields stay.
  CopySessionKeys(*saved, SessionKeys::StartUp, account->profile());
  hadPersistentAuth = true;
}

void AppManager::SavePersistentAuth() {
  AccountManager* account = AccountManager::Instance.Get();
  if (!account) {
    Log::Error("Need AccountManager in the Scene");
    return;
  }
  // A failed save is logged and goes no further: OnSignInSuccess still opens the main menu,
  // because the sign-in itself has succeeded.
  if (Status saved = SaveSession(account->profile(), SessionKeys::StartUp); !saved) {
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
  // An active start screen gets the "Hide" trigger instead of being switched off, which leaves its
  // leaving to the animator; one without an Animator stays active.
  if (GameObject* screen = mainScreen.Get(); screen && screen->activeSelf()) {
    if (auto* animator = screen->GetComponent<Animator>()) animator->SetTrigger("Hide");
  }
  SetShown(bodySections, true);
  SetShown(header, true);
  SetShown(footer, true);
  // The header was hidden when the sections took their start state, so the section shown
  // now never had its title written.
  if (auto* navigation = NavigateSectionsManager::Instance.Get()) {
    navigation->WriteCurrentSectionName();
  }
}

void AppManager::ShowStartScreen() {
  SetShown(bodySections, false);
  SetShown(header, false);
  SetShown(footer, false);
  SetShown(mainScreen, true);
  SetShown(signInButtons, true);
  // Invoked last, so that the scene's steps find the start screen already up and their own changes
  // are not overwritten. It fires at start-up too, not just after a log-out.
  onStartScreenShown.Invoke();
}

void AppManager::RegisterForResult() {
  if (AccountManager* account = AccountManager::Instance.Get()) {
    account->OnLoginResultCallback.Add(this, &AppManager::OnLoginResultCallback);
  } else {
    Log::Error("Need AccountManager in the Scene");
  }
}

// `provider` is cast without a range check, so pass the number of a WPAuthTokenProvider value, as
// the callers here do.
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
  // Replaces what an earlier attempt may have left, such as GoogleSignIn set by OnSignInSuccess,
  // and so has to come before the request.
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
  // This is the class's own RequestSignIn, not the account manager's: it holds the loader open and
  // registers for the answer, but starts no request.
  RequestSignIn();
}

void AppManager::RequestSignIn() {
  if (AccountManager* account = AccountManager::Instance.Get()) account->waitForHideLoader = true;
  RegisterForResult();
}

void AppManager::OnLoginResultCallback() {
  AccountManager* account = AccountManager::Instance.Get();
  if (!account) return;
  // Has to precede OnSignInSuccess, which may register again for the WordPress request: removing
  // afterwards could take off that new registration and lose its answer.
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
  // Dereferenced without a check because OnLoginResultCallback, the one caller, has already
  // returned if there is no account manager.
  AccountManager& account = *AccountManager::Instance;
  switch (account.currentAuthProviderType) {
    case AuthProviderType::GoogleSignIn:
    case AuthProviderType::Facebook: {
      // The development short cut signed nobody in with the provider: there is no identity
      // for the site to turn into an account.
      if (UseSocialShortCut()) {
        OpenMainMenu();
        account.HideLoader();
        return;
      }
      // The provider's identity becomes a WordPress account through the site, which checks
      // the provider's token.
      RegisterForResult();
      const bool google = account.currentAuthProviderType == AuthProviderType::GoogleSignIn;
      SetTokenProvider(static_cast<int>(google ? WPAuthTokenProvider::GoogleSignIn
                                               : WPAuthTokenProvider::Facebook));
      account.RequestSignIn(AuthProviderType::Wordpress, true);
      return;
    }
    case AuthProviderType::Wordpress:
      // The back end has put the reader the site answered into the profile.
      account.waitForHideLoader = false;
      account.HideLoader();
      SavePersistentAuth();
      OpenMainMenu();
      return;
    default:
      return;
  }
}

void AppManager::OnLogOutResultCallback() {
  ShowStartScreen();
}

}  // namespace pelko
