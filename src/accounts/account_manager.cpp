/*
 * Carries one account request at a time from the press of a button to its outcome. Sign-in and
 * sign-up run as routines that set the shared state to Requesting, open the loader box and invoke
 * a callback list for the back ends; their answer comes back through ProcessLoginResult and ends
 * in ResultProcess. Log-out needs no back end and finishes inside its own routine. A saved session
 * is restored in Start without a request, so the login listeners are not called for it.
 */
#include "accounts/account_manager.h"

#include "accounts/persistent_session.h"
#include "accounts/validation_manager.h"
#include "accounts/wp_accounts_manager.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/store/platform_info.h"
#include "platform/store/settings.h"
#include "platform/widgets/button.h"
#include "platform/widgets/event_system.h"
#include "services/service_manager.h"
#include "shell/debug_log_manager.h"
#include "shell/loader_box.h"

namespace pelko {

bool IsDevelopmentBuild() {
  return Settings::Current().GetBool("app.development", false) ||
         IsEditor(PlatformInfo::Current().platform);
}

void AccountManager::Awake() {
  Manager::Awake();
  // Both hooks look the instance up when they are called and hold no pointer to this object. They
  // therefore cope with a manager that is gone, and they give the token as it is at that moment.
  ServiceManager::accountManagerPresent = [] { return AccountManager::Instance.Get() != nullptr; };
  ServiceManager::readerToken = [] {
    const AccountManager* account = AccountManager::Instance.Get();
    return account && account->hasUserLogged ? account->currentUserToken : std::string();
  };
}

void AccountManager::Start() {
  CheckPersistentAuth();
}

void AccountManager::RequestSignIn(AuthProviderType authProviderType, bool waitForHideLoaderValue) {
  if (currentAuthRequestState != AuthRequestState::FreeForUse) return;
  // Stored only after the guard, so a dropped request cannot change the provider or the loader
  // choice of the one in progress.
  currentAuthProviderType = authProviderType;
  waitForHideLoader = waitForHideLoaderValue;
  StartRoutine(RequestSignInProcess());
}

void AccountManager::RequestGoogleSignIn() {
  RequestSignIn(AuthProviderType::GoogleSignIn, true);
}
void AccountManager::RequestFacebookSignIn() {
  RequestSignIn(AuthProviderType::Facebook, true);
}
void AccountManager::RequestWordpressSignIn() {
  RequestSignIn(AuthProviderType::Wordpress, true);
}

// The number is the enum's value, so 4 selects Facebook. A sign-up takes no provider of its own
// and goes out with whatever was set last, here or by a sign-in.
void AccountManager::SetLoginType(int loginType) {
  currentAuthProviderType = static_cast<AuthProviderType>(loginType);
}

void AccountManager::RequestSignUp() {
  if (currentAuthRequestState != AuthRequestState::FreeForUse) return;
  StartRoutine(RequestSignUpProcess());
}

void AccountManager::RequestLogOut() {
  if (currentAuthRequestState != AuthRequestState::FreeForUse) return;
  StartRoutine(RequestLogOutProcess());
}

void AccountManager::RequestResetPassword() {}

void AccountManager::ProcessLoginResult(AuthResult result) {
  currentAuthResult = result;
  StartResultProcess();
}

void AccountManager::StartResultProcess() {
  StartRoutine(ResultProcess());
}

void AccountManager::HideLoader() {
  if (LoaderBox* loader = LoaderBox::Instance.Get()) loader->CloseLoaderBox();
}

// Remembers and disables the button that holds the selection, so that it cannot be pressed again
// before the request ends. Without a selected button it changes nothing, and lastButtonSubmitted
// keeps its earlier value.
void AccountManager::CaptureSelectedButton() {
  EventSystem* events = EventSystem::Current();
  GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
  Button* button = selected ? selected->GetComponent<Button>() : nullptr;
  if (!button) return;
  lastButtonSubmitted = button;
  button->interactable = false;
}

void AccountManager::WakeBackEnds(CallbackList<>& callbacks) {
  // Cleared before the callbacks run; otherwise the acceptance of an earlier request would count
  // for this one.
  requestAccepted_ = false;
  callbacks.Invoke();
  // The state is tested as well because a back end may finish inside its callback: it has then set
  // Complete and reported, and a second result must not follow.
  if (requestAccepted_ || currentAuthRequestState != AuthRequestState::Requesting) return;
  Log::Warning("No account back end took the request for provider {}",
               static_cast<int>(currentAuthProviderType));
  currentAuthRequestState = AuthRequestState::Complete;
  ProcessLoginResult(AuthResult::Fail);
}

Routine AccountManager::RequestSignInProcess() {
  currentAuthResult = AuthResult::Unknown;
  currentAuthRequestState = AuthRequestState::Requesting;
  currentAuthRequested = AuthRequested::SignIn;
  co_await NextFrame();
  if (useLastButtonSubmitted) CaptureSelectedButton();
  DebugLine("RequestSignIn");
  if (LoaderBox* loader = LoaderBox::Instance.Get()) {
    loader->OpenLoaderBox(loaderSignInText);
    co_await WaitForSeconds(1.0f);
  }
  // The shortcut reports success without waking a back end, so the profile fields stay as they
  // were.
  if (passLogin && IsDevelopmentBuild()) {
    currentAuthRequestState = AuthRequestState::Complete;
    ProcessLoginResult(AuthResult::Success);
  } else {
    WakeBackEnds(OnSignInRequestCallback);
  }
}

Routine AccountManager::RequestSignUpProcess() {
  currentAuthResult = AuthResult::Unknown;
  currentAuthRequestState = AuthRequestState::Requesting;
  currentAuthRequested = AuthRequested::SignUp;
  co_await NextFrame();
  // Unlike a sign-in, a sign-up captures the button whatever useLastButtonSubmitted says.
  CaptureSelectedButton();
  DebugLine("RequestSignUp");
  if (LoaderBox* loader = LoaderBox::Instance.Get()) {
    loader->OpenLoaderBox(loaderSignUpText);
    co_await WaitForSeconds(1.0f);
  }
  WakeBackEnds(OnSignUpRequestCallback);
}

Routine AccountManager::RequestLogOutProcess() {
  currentAuthResult = AuthResult::Unknown;
  currentAuthRequestState = AuthRequestState::Requesting;
  currentAuthRequested = AuthRequested::LogOut;
  CaptureSelectedButton();
  DebugLine("Request Log Out");
  if (LoaderBox* loader = LoaderBox::Instance.Get()) {
    loader->OpenLoaderBox(loaderSignInText);
    co_await WaitForSeconds(1.0f);
  }
  // The session is forgotten before the listeners run, so they already find hasUserLogged false
  // and the token empty.
  ForgetReader();
  OnLogOutResultCallback.Invoke();
  if (Button* button = lastButtonSubmitted.Get()) button->interactable = true;
  if (LoaderBox* loader = LoaderBox::Instance.Get()) {
    loader->CloseLoaderBox();
    co_await WaitForSeconds(1.0f);
  }
  // Freed last, after the loader's wait: a request made by a log-out listener is still dropped.
  currentAuthRequestState = AuthRequestState::FreeForUse;
}

Routine AccountManager::ResultProcess() {
  if (Time::timeScale() <= 0) Time::SetTimeScale(1);
  Log::Info("Result Process");
  co_await NextFrame();
  LoaderBox* loader = LoaderBox::Instance.Get();
  // With waitForHideLoader set, the box stays open until HideLoader is called, and the listeners
  // hear after the 0.5 s below. Otherwise it closes here and they hear after 1.5 + 0.5 = 2 s.
  if (!waitForHideLoader && loader) {
    loader->CloseLoaderBox();
    co_await WaitForSeconds(1.5f);
  }
  co_await WaitForSeconds(0.5f);
  // Freed before the listeners are called, so one of them may start the next request at once.
  currentAuthRequestState = AuthRequestState::FreeForUse;
  // Whatever the outcome, the button that asked is the reader's again: after a failure she
  // must be able to try once more.
  if (Button* button = lastButtonSubmitted.Get()) button->interactable = true;
  OnLoginResultCallback.Invoke();
  OnLoginResultEvent.Invoke();
  // Raised after both lists have run: a listener learns the outcome from currentAuthResult, while
  // hasUserLogged still has its earlier value.
  if (currentAuthResult == AuthResult::Success) hasUserLogged = true;
}

void AccountManager::CheckPersistentAuth() {
  if (!usePersistentAuth) return;
  // The reset has to come before the load, and it also lowers both flags that a restored session
  // raises below.
  if (resetPersistentAuthDataOnInit) ResetPersistentAuth();
  std::optional<ReaderProfile> saved = LoadSession();
  if (!saved) return;
  profile() = *std::move(saved);
  LogToConsole("Persistent Auth Data Loaded!");
  hasUserLogged = true;
  hadPersistentAuth = true;
}

void AccountManager::SavePersistentAuth() {
  if (Status saved = SaveSession(profile(), SessionKeys::All); !saved) {
    Log::Error("{}", saved.error());
    return;
  }
  LogToConsole("Persistent Auth Data Saved!");
}

void AccountManager::ForgetReader() {
  ResetPersistentAuth();
  currentUserToken.clear();
  if (auto* validation = ValidationManager::Instance.Get()) {
    validation->currentValidationResult = ValidationResult::Unknown;
  }
  if (auto* wordpress = WPAccountsManager::Instance.Get()) {
    wordpress->validateByCodeVerificationComplete = false;
  }
}

// Leaves the request state alone, so it works at any time, even while a request is running.
void AccountManager::EndSession() {
  ForgetReader();
  OnLogOutResultCallback.Invoke();
}

// Does not clear the token in memory, which ForgetReader does; with hasUserLogged false the
// readerToken hook gives an empty string anyway.
void AccountManager::ResetPersistentAuth() {
  ResetSession(kSessionEmpty);
  hasUserLogged = false;
  hadPersistentAuth = false;
}

}  // namespace pelko
