#pragma once
// The Facebook back end of the account manager. It subscribes once its "SDK" (here, the
// browser sign-in of browser_sign_in.h) is initialised and acts only when the requested
// provider is Facebook: in development on a desktop it reports Success at once; otherwise
// it signs the reader in through the browser, keeps the access token, asks the Graph API
// for "/me?fields=id,name,email" with it and fills the profile:
//
//   currentUserId = currentUserName = "F-" + id, first name = the full "name", last name
//   empty, e-mail, token.
//
// Settings: auth.facebook.client_id (the app id), authorization_url, token_url, graph_url,
// optionally client_secret. The access token is never logged; the Graph request carries it
// in its Authorization header, which the runner's dumps mask.

#include <boost/describe.hpp>
#include <string>

#include "accounts/account_manager.h"
#include "platform/engine/callback_list.h"
#include "platform/engine/routine.h"
#include "shell/manager_singleton.h"

namespace pelko {

using LoginRequestFirebaseCallback = CallbackList<>;

class FacebookManager : public Manager<FacebookManager> {
 public:
  bool useFirebase = false;
  LoginRequestFirebaseCallback OnLoginRequestFirebaseCallback;
  std::string accessToken;
  std::string userId;
  float redirectTimeoutSeconds = 0;  // 0: the setting auth.redirect_timeout_seconds

  void InitCallback();
  // The SDK's screens cover the app (false) or leave it (true).
  void OnHideApp(bool isGameShown);
  void FacebookSignIn();

  BOOST_DESCRIBE_CLASS(FacebookManager, (),
                       (dontDestroyOnLoad, useFirebase, redirectTimeoutSeconds, FacebookSignIn), (),
                       ())

 protected:
  void Start() override { InitCallback(); }
  void OnDestroy() override;

 private:
  Routine SignInProcess();
  void Report(AuthResult result);
  bool subscribed_ = false;
};

}  // namespace pelko
