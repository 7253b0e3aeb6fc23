/*
 * Answers Play Games sign-in requests with an alert and a failed result. GooglePlaySetup
 * subscribes GooglePlaySignIn to the account manager's request callback once, and OnDestroy takes
 * it off again. A request for this provider is accepted, explained to the reader and then closed
 * through GooglePlaySignInCallback.
 */
#include "accounts/google_play_games_manager.h"

#include "accounts/account_manager.h"
#include "accounts/social_back_end.h"
#include "platform/engine/log.h"
#include "shell/debug_log_manager.h"
#include "shell/message_box_manager.h"

namespace pelko {

void GooglePlayGamesManager::GooglePlaySetup() {
  if (DebugLogManager::Instance.Get()) {
    LogToConsole("PlayGamesPlatform Activated");
  } else {
    Log::Error("You Need the DebugLogManager In the Scene :'(");
  }
  AccountManager* account = AccountManager::Instance.Get();
  if (!account) {
    Log::Error("Need AccountManager in the Scene");
    return;
  }
  // Setup can also be called from outside Start, so the flag keeps the handler from being added
  // twice and answering one request two times.
  if (subscribed_) return;
  account->OnSignInRequestCallback.Add(this, &GooglePlayGamesManager::GooglePlaySignIn);
  subscribed_ = true;
}

void GooglePlayGamesManager::OnDestroy() {
  if (AccountManager* account = AccountManager::Instance.Get(); account && subscribed_) {
    account->OnSignInRequestCallback.Remove(this, &GooglePlayGamesManager::GooglePlaySignIn);
  }
}

void GooglePlayGamesManager::GooglePlaySignIn() {
  AccountManager* account = AccountManager::Instance.Get();
  // Other back ends listen to the same callback; a request for another provider must pass through
  // here unaccepted.
  if (!account || account->currentAuthProviderType != AuthProviderType::GooglePlayGames) return;
  account->AcceptRequest();
  Log::Info("Google Play Games services are not available on this platform");
  ShowAlert(notAvailableTitle, notAvailableText);
  GooglePlaySignInCallback(false);
}

void GooglePlayGamesManager::GooglePlaySignInCallback(bool success) {
  // Only the failure can happen here: there is no games platform to succeed with.
  if (DebugLogManager::Instance.Get()) {
    LogToConsole(success ? "GooglePlay Signed Success!" : "GooglePlay Sign-in failed! ");
  } else {
    Log::Error("You Need the DebugLogManager In the Scene :'(");
  }
  // With Firebase on, ReportSocialResult is not called; only a success would be handed on, to the
  // Firebase listener.
  if (useFirebase) {
    if (success) OnLoginRequestFirebaseCallback.Invoke();
    return;
  }
  ReportSocialResult(success ? AuthResult::Success : AuthResult::Fail);
}

void GooglePlayGamesManager::GooglePlayLogOut() {
  AccountManager* account = AccountManager::Instance.Get();
  if (!account || account->currentAuthProviderType != AuthProviderType::GooglePlayGames) return;
  if (!localUserAuthenticated()) {
    Log::Info("Google Play Games: no signed-in player to sign out");
    return;
  }
}

}  // namespace pelko
