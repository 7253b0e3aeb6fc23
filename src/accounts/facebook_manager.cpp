/*
 * Runs a browser sign-in for Facebook and writes the answer into the shared reader profile.
 * InitCallback hooks FacebookSignIn onto the account manager's request callback, and OnDestroy
 * unhooks it. FacebookSignIn filters out requests for other providers, then either takes the
 * development short cut or starts the SignInProcess coroutine. That coroutine reads the client
 * settings, waits for the browser, asks the Graph API who signed in and fills the profile before
 * it reports Success. Its results go through Report, which picks the listener according to
 * useFirebase.
 */
#include "accounts/facebook_manager.h"

#include <boost/json.hpp>

#include "accounts/browser_sign_in.h"
#include "accounts/social_back_end.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "services/service_manager.h"
#include "shell/debug_log_manager.h"
#include "shell/message_box_manager.h"

namespace pelko {

namespace {

constexpr const char* kAlertTitle = "Facebook";
constexpr const char* kNotAvailable =
    "El inicio de sesión con Facebook no está disponible en este momento.";

struct GraphUser {
  std::string id{};
  std::string name{};
  std::string email{};
  std::string error{};  // the Graph API's own message, when it answered an error
};

// Parses without throwing: a body that is not JSON, or is JSON but not an object, comes back as a
// filled error. A field that is absent or not a string reads as empty, so a reader without an
// e-mail still signs in, while a missing id turns into an error.
GraphUser ReadGraphUser(const std::string& body) {
  boost::system::error_code failure;
  boost::json::value value = boost::json::parse(body, failure);
  if (failure || !value.is_object()) return {.error = "the Graph API answered no JSON object"};
  const boost::json::object& answer = value.as_object();
  auto text = [](const boost::json::object& object, std::string_view key) {
    const boost::json::value* found = object.if_contains(key);
    return found && found->is_string() ? std::string(found->as_string()) : std::string();
  };
  // Looked at before the user fields, since an error answer carries no user. For example
  // {"error":{"message":"Expired"}} gives error "Expired".
  if (const boost::json::value* error = answer.if_contains("error")) {
    return {.error = error->is_object() ? text(error->as_object(), "message") : "error"};
  }
  GraphUser user{text(answer, "id"), text(answer, "name"), text(answer, "email"), ""};
  if (user.id.empty()) user.error = "the Graph API named no user";
  return user;
}

}  // namespace

void FacebookManager::InitCallback() {
  AccountManager* account = AccountManager::Instance.Get();
  if (!account) {
    Log::Error("Need AccountManager in the Scene");
    DebugLine("Failed to Initialize the Facebook SDK");
    return;
  }
  // Keeps a second InitCallback from adding the handler twice, which would start two sign-ins for
  // one request.
  if (subscribed_) return;
  account->OnSignInRequestCallback.Add(this, &FacebookManager::FacebookSignIn);
  subscribed_ = true;
  DebugLine("Facebook SDK Initialized");
}

void FacebookManager::OnDestroy() {
  if (AccountManager* account = AccountManager::Instance.Get(); account && subscribed_) {
    account->OnSignInRequestCallback.Remove(this, &FacebookManager::FacebookSignIn);
  }
}

// Writes the global time scale outright: false gives 0 and true gives 1, whatever value was set
// before.
void FacebookManager::OnHideApp(bool isGameShown) {
  Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

void FacebookManager::FacebookSignIn() {
  AccountManager* account = AccountManager::Instance.Get();
  // The request callback is shared with the other back ends, so the provider check must come
  // before AcceptRequest; otherwise this one would claim a request meant for another.
  if (!account || account->currentAuthProviderType != AuthProviderType::Facebook) return;
  account->AcceptRequest();
  if (UseSocialShortCut()) {
    Log::Info("Facebook sign-in: development short cut, no provider contacted");
    if (!useFirebase) ReportSocialResult(AuthResult::Success);
    return;
  }
  StartRoutine(SignInProcess());
}

// With useFirebase on, a Success goes to OnLoginRequestFirebaseCallback in place of
// ReportSocialResult, so the Firebase listener carries the sign-in on from there.
void FacebookManager::Report(AuthResult result) {
  if (useFirebase) {
    if (result == AuthResult::Success) OnLoginRequestFirebaseCallback.Invoke();
    return;
  }
  ReportSocialResult(result);
}

Routine FacebookManager::SignInProcess() {
  Result<OAuthClientSettings> client = ReadOAuthClientSettings(kFacebookClient);
  if (!client) {
    Log::Error("{}", client.error());
    ShowAlert(kAlertTitle, kNotAvailable);
    Report(AuthResult::Fail);
    co_return;
  }
  const double timeout = BrowserSignInTimeout(redirectTimeoutSeconds);
  Task<BrowserSignIn> flow = SignInThroughBrowser(*client, OAuthSecrets::Draw(), timeout);
  BrowserSignIn signedIn = co_await flow;
  if (signedIn.end != BrowserSignInEnd::Signed) {
    const bool cancelled = signedIn.end == BrowserSignInEnd::Cancelled;
    DebugLine(cancelled ? "User cancelled login" : "Facebook login failed");
    DebugLine(signedIn.why);
    Log::Warning("{}: {}", cancelled ? "User cancelled login" : "Facebook login failed",
                 signedIn.why);
    Report(AuthResult::Fail);
    co_return;
  }
  accessToken = signedIn.accessToken;
  if (!signedIn.grantedScope.empty()) DebugLine("Granted: " + signedIn.grantedScope);

  // Looked up only after the browser wait, as the scene may have changed while the reader was
  // away.
  ServiceManager* service = ServiceManager::Instance.Get();
  if (!service) {
    Log::Error("Need ServiceManager in the Scene");
    Report(AuthResult::Fail);
    co_return;
  }
  ServiceRequest me = ServiceRequest::Get(client->graphUrl + "/me?fields=id,name,email", false);
  me.headers["Authorization"] = "Bearer " + accessToken;
  Task<ServiceAnswer> asking = service->Send(std::move(me));
  ServiceAnswer answer = co_await asking;
  // A failed request and an error inside a good answer both land in user.error, so one check below
  // handles the two.
  GraphUser user = answer.ok ? ReadGraphUser(answer.body) : GraphUser{.error = answer.message};
  if (!user.error.empty()) {
    Log::Warning("Facebook Graph API: {}", user.error);
    Report(AuthResult::Fail);
    co_return;
  }
  userId = user.id;
  DebugLine("UserId: " + user.id);
  DebugLine("Name: " + user.name);
  DebugLine("Email: " + user.email);
  if (AccountManager* account = AccountManager::Instance.Get()) {
    ReaderProfile& profile = account->profile();
    // Id "123" becomes "F-123"; the prefix keeps it apart from a Google account with the same
    // number, which gets "G-". The last name is cleared so that none stays behind from an earlier
    // profile.
    profile.currentUserId = "F-" + user.id;
    profile.currentUserName = "F-" + user.id;
    profile.currentUserFirstName = user.name;
    profile.currentUserLastName.clear();
    profile.currentUserEmail = user.email;
    profile.currentUserToken = accessToken;
  }
  Report(AuthResult::Success);
}

}  // namespace pelko
