#pragma once
// The Google back end of the account manager. It wakes with every sign-in request and
// acts only when the requested provider is GoogleSignIn: in development on a desktop it
// reports Success at once (social_back_end.h); otherwise it signs the reader in through
// the browser (browser_sign_in.h), fetches Google's published keys, verifies the ID token
// (signature, iss, aud, exp, nonce) and only then fills the profile from its claims:
//
//   currentUserId = currentUserName = "G-" + sub, first and last name, e-mail, token,
//   picture address.
//
// Settings: auth.google.client_id (or the scene's `webClientId`), authorization_url,
// token_url, keys_url, issuer, optionally client_secret. A missing one, or the shipped
// placeholder "<your client id here>", ends the request as Fail with the setting named in
// the log. The ID token is never logged.

#include <boost/describe.hpp>
#include <string>

#include "accounts/account_manager.h"
#include "accounts/browser_sign_in.h"
#include "shell/manager_singleton.h"

namespace pelko {

class GoogleSignInManager : public Manager<GoogleSignInManager> {
 public:
  bool useFirebase = false;
  std::string authCode;     // the server auth code of a phone SDK; the desktop flow redeems its own
  std::string webClientId;  // empty: the setting auth.google.client_id
  float redirectTimeoutSeconds = 0;  // 0: the setting auth.redirect_timeout_seconds

  void Setup();
  void SignIn();
  void SignInSilently();
  void OnGamesSignIn();
  void SignOut();
  void OnDisconnect();

  BOOST_DESCRIBE_CLASS(GoogleSignInManager, (),
                       (dontDestroyOnLoad, useFirebase, webClientId, redirectTimeoutSeconds, Setup,
                        SignIn, SignInSilently, OnGamesSignIn, SignOut, OnDisconnect),
                       (), ())

 protected:
  void Awake() override;
  void Start() override { Setup(); }
  void OnDestroy() override;

 private:
  Routine SignInProcess();
  // Fills the profile from verified claims and reports; or fails with `why` in the log.
  void SignInCallback(AuthResult result);
  bool subscribed_ = false;
};

}  // namespace pelko
