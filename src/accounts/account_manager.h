#pragma once
// The provider-neutral front of the account system. It takes one request at a time (sign
// in, sign up, log out), shows the loader box, wakes the provider back ends through its
// request callbacks, waits for the acting back end to report, and ends every outcome in one
// result routine that frees the manager and tells the app shell and the scene. It also
// holds the signed-in user's profile, which the other account pieces read, and keeps it as
// the saved session (persistent_session.h) across launches.
//
// A back end that acts on a request calls AcceptRequest() while its request callback runs;
// when none does (no back end for the provider, as for GameCenter), the request ends at
// once as a failure instead of leaving the manager busy for the rest of the run. When the
// outcome is known it sets `currentAuthRequestState` to Complete and calls
// ProcessLoginResult.
//
//   account->OnSignInRequestCallback.Add(this, &WPAccountsManager::SignIn);
//   void WPAccountsManager::SignIn() {
//     if (account->currentAuthProviderType != AuthProviderType::Wordpress) return;
//     account->AcceptRequest();
//     ... later: account->currentAuthRequestState = AuthRequestState::Complete;
//                account->ProcessLoginResult(AuthResult::Success);
//   }
//
// Ownership: the manager owns its profile fields for the run; the button it disables and
// the loader box and log console it uses are scene objects it only refers to. Passwords and
// tokens are never logged.

#include <boost/describe.hpp>
#include <string>

#include "accounts/reader_profile.h"
#include "platform/engine/callback_list.h"
#include "platform/engine/event_list.h"
#include "shell/manager_singleton.h"

namespace pelko {

class Button;

enum class AuthProviderType {
  Unknown = 0,
  Wordpress = 1,
  GooglePlayGames = 2,
  GameCenter = 3,
  Facebook = 4,
  GoogleSignIn = 5
};
BOOST_DESCRIBE_ENUM(AuthProviderType, Unknown, Wordpress, GooglePlayGames, GameCenter, Facebook,
                    GoogleSignIn)

enum class AuthRequestState { Unknown = 0, FreeForUse = 1, Requesting = 2, Complete = 3 };
BOOST_DESCRIBE_ENUM(AuthRequestState, Unknown, FreeForUse, Requesting, Complete)

enum class AuthResult { Unknown = 0, Success = 1, Fail = 2 };
BOOST_DESCRIBE_ENUM(AuthResult, Unknown, Success, Fail)

enum class AuthRequested { Unknown = 0, SignIn = 1, SignUp = 2, LogOut = 3, ResetPassword = 4 };
BOOST_DESCRIBE_ENUM(AuthRequested, Unknown, SignIn, SignUp, LogOut, ResetPassword)

using SignInRequestCallback = CallbackList<>;
using SignUpRequestCallback = CallbackList<>;
using LoginResultCallback = CallbackList<>;
using LogOutResultCallback = CallbackList<>;

// Whether this run is a development build, where development switches such as `passLogin`
// are honoured: the setting app.development is true, or the platform is an editor.
[[nodiscard]] bool IsDevelopmentBuild();

// The profile fields (`currentUserId` ... `currentUserSince`) are its ReaderProfile:
// account->profile() is the whole record, account->currentUserEmail one of its fields.
class AccountManager : public Manager<AccountManager>, public ReaderProfile {
 public:
  AuthRequestState currentAuthRequestState = AuthRequestState::FreeForUse;
  AuthProviderType currentAuthProviderType = AuthProviderType::Unknown;
  AuthResult currentAuthResult = AuthResult::Unknown;
  AuthRequested currentAuthRequested = AuthRequested::Unknown;
  bool passLogin = false;  // development builds only (IsDevelopmentBuild)
  SignInRequestCallback OnSignInRequestCallback;
  SignUpRequestCallback OnSignUpRequestCallback;
  LoginResultCallback OnLoginResultCallback;
  LogOutResultCallback OnLogOutResultCallback;
  bool hasUserLogged = false;
  Ref<Button> lastButtonSubmitted;
  bool useLastButtonSubmitted = false;
  std::string loaderSignInText = "Sign In";
  std::string loaderSignUpText = "Sign Up";
  bool waitForHideLoader = false;
  bool usePersistentAuth = true;
  bool resetPersistentAuthDataOnInit = false;
  bool hadPersistentAuth = false;
  EventList<> OnLoginResultEvent;

  // Requests: each is taken only while the state is FreeForUse, otherwise dropped.
  void RequestSignIn(AuthProviderType authProviderType, bool waitForHideLoaderValue);
  void RequestGoogleSignIn();
  void RequestFacebookSignIn();
  void RequestWordpressSignIn();
  void SetLoginType(int loginType);
  void RequestSignUp();
  void RequestLogOut();
  void RequestResetPassword();  // password reset is not offered

  // Called by the back end that acts on the current request, from its request callback.
  void AcceptRequest() { requestAccepted_ = true; }
  void ProcessLoginResult(AuthResult result);
  // Starts the result routine with the result already in `currentAuthResult`.
  void StartResultProcess();
  void HideLoader();

  void CheckPersistentAuth();
  void SavePersistentAuth();
  void ResetPersistentAuth();
  // Ends the reader's session without a request, when the site no longer accepts her token
  // (session_guard.h): the session is forgotten as by a log-out, and the log-out listeners
  // are told (the start screen comes back).
  void EndSession();

  BOOST_DESCRIBE_CLASS(AccountManager, (),
                       (dontDestroyOnLoad, passLogin, useLastButtonSubmitted, loaderSignInText,
                        loaderSignUpText, usePersistentAuth, resetPersistentAuthDataOnInit,
                        OnLoginResultEvent, RequestGoogleSignIn, RequestFacebookSignIn,
                        RequestWordpressSignIn, SetLoginType, RequestSignUp, RequestLogOut,
                        RequestResetPassword, HideLoader, SavePersistentAuth, ResetPersistentAuth),
                       (), ())

 protected:
  void Awake() override;
  void Start() override;

 private:
  Routine RequestSignInProcess();
  Routine RequestSignUpProcess();
  Routine RequestLogOutProcess();
  Routine ResultProcess();
  void CaptureSelectedButton();
  // Wakes the back ends; a request none of them accepted ends as a failure.
  void WakeBackEnds(CallbackList<>& callbacks);
  // What a log-out and an ended session both forget: the saved session, the token and the
  // code validation of the last sign-up.
  void ForgetReader();

  bool requestAccepted_ = false;
};

}  // namespace pelko
