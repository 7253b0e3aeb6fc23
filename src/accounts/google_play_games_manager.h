#pragma once
// The Google Play Games back end of the account manager. Play Games exists only on
// Android phones with Google's services; this system has no such service, so a sign-in
// for GooglePlayGames ends as Fail with a Spanish alert that it is not available here,
// instead of leaving the request to no back end.
//
// GooglePlayLogOut signs out only a Play Games session: it is guarded by the provider it
// signs out of (GooglePlayGames) and by a signed-in local user, which this platform never
// has, so here it only says so in the log.

#include <boost/describe.hpp>
#include <string>

#include "platform/engine/callback_list.h"
#include "shell/manager_singleton.h"

namespace pelko {

class GooglePlayGamesManager : public Manager<GooglePlayGamesManager> {
 public:
  bool useFirebase = false;
  CallbackList<> OnLoginRequestFirebaseCallback;
  std::string authCode;
  std::string notAvailableTitle = "Google Play Juegos";
  std::string notAvailableText = "Google Play Juegos no está disponible en este dispositivo.";

  void GooglePlaySetup();
  void GooglePlaySignIn();
  void GooglePlayLogOut();
  [[nodiscard]] bool localUserAuthenticated() const { return false; }

  BOOST_DESCRIBE_CLASS(GooglePlayGamesManager, (),
                       (dontDestroyOnLoad, useFirebase, notAvailableTitle, notAvailableText,
                        GooglePlaySetup, GooglePlaySignIn, GooglePlayLogOut),
                       (), ())

 protected:
  void Start() override { GooglePlaySetup(); }
  void OnDestroy() override;

 private:
  void GooglePlaySignInCallback(bool success);
  bool subscribed_ = false;
};

}  // namespace pelko
