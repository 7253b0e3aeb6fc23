/*
 * Signs a reader in with Google through the browser and fills the profile from a verified ID
 * token. Awake settles the client id, Setup subscribes SignIn to the account manager's request
 * callback, and OnDestroy unsubscribes it. SignIn takes the development short cut or starts
 * SignInProcess, which waits for the browser, then for Google's keys, and checks the token against
 * both. The profile is written only after that check and before SignInCallback passes on Success,
 * so listeners find it filled.
 */
#include "accounts/google_sign_in_manager.h"

#include "accounts/social_back_end.h"
#include "platform/auth/id_token.h"
#include "platform/engine/log.h"
#include "platform/store/settings.h"
#include "services/service_manager.h"
#include "shell/debug_log_manager.h"
#include "shell/message_box_manager.h"

namespace pelko {

namespace {

constexpr const char* kAlertTitle = "Google";
constexpr const char* kNotAvailable =
    "El inicio de sesión con Google no está disponible en este momento.";
constexpr const char* kNotConfirmed =
    "No pudimos confirmar tu cuenta de Google. Inténtalo de nuevo.";

// False for a missing account manager as well as for another provider, so callers may use the
// account pointer once this returns true.
bool ActsFor(const AccountManager* account) {
  return account && account->currentAuthProviderType == AuthProviderType::GoogleSignIn;
}

}  // namespace

void GoogleSignInManager::Awake() {
  Manager::Awake();
  // A client id set in the scene wins; the setting only fills an empty one. This must run before
  // SignInProcess, which hands webClientId to ReadOAuthClientSettings.
  if (webClientId.empty()) {
    webClientId = Settings::Current().GetString("auth.google.client_id", "");
  }
}

void GoogleSignInManager::Setup() {
  DebugLine("GoogleAccountLoginSetup Activated");
  AccountManager* account = AccountManager::Instance.Get();
  if (!account) {
    Log::Error("Need AccountManager in the Scene");
    return;
  }
  // Setup can be called again from the scene; a second subscription would start two browser
  // sign-ins for one request.
  if (subscribed_) return;
  account->OnSignInRequestCallback.Add(this, &GoogleSignInManager::SignIn);
  subscribed_ = true;
}

void GoogleSignInManager::OnDestroy() {
  if (AccountManager* account = AccountManager::Instance.Get(); account && subscribed_) {
    account->OnSignInRequestCallback.Remove(this, &GoogleSignInManager::SignIn);
  }
}

void GoogleSignInManager::SignIn() {
  AccountManager* account = AccountManager::Instance.Get();
  if (!ActsFor(account)) return;
  // Comes after the provider check, so that requests for other providers stay open for their own
  // back end.
  account->AcceptRequest();
  if (UseSocialShortCut()) {
    Log::Info("Google sign-in: development short cut, no provider contacted");
    if (!useFirebase) ReportSocialResult(AuthResult::Success);
    return;
  }
  DebugLine("SignIn");
  StartRoutine(SignInProcess());
}

Routine GoogleSignInManager::SignInProcess() {
  Result<OAuthClientSettings> client = ReadOAuthClientSettings(kGoogleClient, webClientId);
  if (!client) {
    Log::Error("{}", client.error());
    ShowAlert(kAlertTitle, kNotAvailable);
    SignInCallback(AuthResult::Fail);
    co_return;
  }
  // Held in a local across the waits because the same nonce is needed twice: the browser flow gets
  // it now, and VerifyIdToken compares it with the token at the end. Fresh secrets for each
  // attempt mean a token from an earlier sign-in does not match.
  const OAuthSecrets secrets = OAuthSecrets::Draw();
  const double timeout = BrowserSignInTimeout(redirectTimeoutSeconds);
  Task<BrowserSignIn> flow = SignInThroughBrowser(*client, secrets, timeout);
  BrowserSignIn signedIn = co_await flow;
  // Split from the other failures only for the log: a reader who backs out is normal and logged as
  // info, the rest as a warning. Both end as Fail.
  if (signedIn.end == BrowserSignInEnd::Cancelled) {
    Log::Info("Canceled ({})", signedIn.why);
    SignInCallback(AuthResult::Fail);
    co_return;
  }
  if (signedIn.end != BrowserSignInEnd::Signed) {
    Log::Warning("Google sign-in failed: {}", signedIn.why);
    DebugLine("Got Error: " + signedIn.why);
    SignInCallback(AuthResult::Fail);
    co_return;
  }

  ServiceManager* service = ServiceManager::Instance.Get();
  if (!service) {
    Log::Error("Need ServiceManager in the Scene");
    SignInCallback(AuthResult::Fail);
    co_return;
  }
  Task<ServiceAnswer> fetching = service->Send(ServiceRequest::Get(client->keysUrl, false));
  ServiceAnswer keys = co_await fetching;
  if (!keys.ok) {
    Log::Warning("Google sign-in failed: cannot fetch Google's keys: {}", keys.message);
    DebugLine("Got Error: cannot fetch Google's keys: " + keys.message);
    SignInCallback(AuthResult::Fail);
    co_return;
  }
  // Ties the token to this client and this attempt: the issuer and audience come from the client
  // settings, the nonce from the secrets drawn above, and the current time serves the expiry
  // check. No claim may be used before this has succeeded.
  Result<IdTokenClaims> claims = VerifyIdToken(signedIn.idToken, keys.body,
                                               {.issuers = {client->issuer},
                                                .audience = client->clientId,
                                                .nonce = secrets.nonce,
                                                .now = UnixNow()});
  if (!claims) {
    Log::Warning("Google sign-in refused: {}", claims.error());
    DebugLine("Got Error: Google's ID token refused: " + claims.error());
    ShowAlert(kAlertTitle, kNotConfirmed);
    SignInCallback(AuthResult::Fail);
    co_return;
  }

  AccountManager* account = AccountManager::Instance.Get();
  if (!account) co_return;
  ReaderProfile& profile = account->profile();
  // For sub "123" both fields become "G-123". The prefix separates these ids from the "F-" ids of
  // the Facebook back end, which writes the same profile.
  profile.currentUserId = "G-" + claims->sub;
  profile.currentUserName = "G-" + claims->sub;
  profile.currentUserFirstName = claims->givenName;
  profile.currentUserLastName = claims->familyName;
  profile.currentUserEmail = claims->email;
  // Here the profile's token is the ID token, whereas the Facebook back end stores an access token
  // in the same field.
  profile.currentUserToken = signedIn.idToken;
  profile.currentUserImage = claims->picture;
  authCode.clear();  // redeemed above; a desktop sign-in leaves no server code behind
  DebugLine("UserId: " + claims->sub);
  DebugLine("DisplayName: " + (claims->name.empty() ? claims->givenName : claims->name));
  DebugLine("Email: " + claims->email);
  DebugLine("ImageUrl: " + claims->picture);
  SignInCallback(AuthResult::Success);
}

// Only passes the result on; SignInProcess must have filled the profile before it calls this with
// Success. With useFirebase on, nothing is reported from here.
void GoogleSignInManager::SignInCallback(AuthResult result) {
  if (useFirebase) return;
  ReportSocialResult(result);
}

void GoogleSignInManager::SignInSilently() {
  if (!ActsFor(AccountManager::Instance.Get())) return;
  DebugLine("Calling SignIn Silently");
  // A browser sign-in always shows the browser: there is no silent form to run here.
  Log::Info("Google silent sign-in is not available on this platform");
}

// Runs the ordinary sign-in, so it opens the browser and accepts the request just as SignIn does.
void GoogleSignInManager::OnGamesSignIn() {
  if (!ActsFor(AccountManager::Instance.Get())) return;
  DebugLine("Calling Games SignIn");
  SignIn();
}

void GoogleSignInManager::SignOut() {
  if (!ActsFor(AccountManager::Instance.Get())) return;
  DebugLine("Calling SignOut");
  authCode.clear();
}

// Unlike SignOut, this drops the code whichever provider is current.
void GoogleSignInManager::OnDisconnect() {
  DebugLine("Calling Disconnect");
  authCode.clear();
}

}  // namespace pelko
