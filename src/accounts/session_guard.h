#pragma once
// Keeps the signed-in reader's session honest: a session the site no longer accepts ends,
// the saved session is forgotten and the reader is sent back to the start screen with
// "Tu sesión ha caducado. Vuelve a iniciar sesión." (as after a log-out, through the
// account manager's log-out listeners), instead of a main menu whose requests fail one by
// one.
//
// How it knows:
//   - at start, a saved session whose token has expired (its JWT `exp`) is forgotten before
//     anything restores it, so the start screen shows and the reader is told why;
//   - whenever a reader is signed in (restored or just signed in), the site is asked
//     whether her token still holds (POST /wp-json/jwt-auth/v1/token/validate with
//     "Authorization: Bearer"); a 403 ends the session. The check is quiet: offline, the
//     session is kept and the site is asked again `recheckSeconds` later, then every
//     `checkSeconds` while it answers (a token revoked on the site ends the session within
//     that time);
//   - a token the site accepted ends by itself when its `exp` comes, counted on the app's
//     unscaled clock from when the token was first seen;
//   - any request sent with the reader's token that the site refuses with a 403
//     (ServiceManager::readerTokenRefused) ends the session at once.
//
// One per scene, next to the account manager. The periods are scene fields, overridden by
// the settings session.check_seconds and session.recheck_seconds. Tokens are never logged.

#include <boost/describe.hpp>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace pelko {

class SessionGuard : public Behaviour {
 public:
  std::string expiredTitle = "Sesión";
  std::string expiredText = "Tu sesión ha caducado. Vuelve a iniciar sesión.";
  float checkSeconds = 600;   // between two checks the site answered
  float recheckSeconds = 30;  // after a check it did not answer

  // Ends the signed-in reader's session now (nothing when nobody is signed in).
  void EndSession();

  BOOST_DESCRIBE_CLASS(SessionGuard, (),
                       (expiredTitle, expiredText, checkSeconds, recheckSeconds, EndSession), (),
                       ())

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  enum class SiteVerdict { Accepted, Refused, Unanswered, CannotTell };

  Routine WatchSession();
  Task<SiteVerdict> AskSite(std::string token);
  // Ends the session when `token` is still the signed-in reader's.
  void EndSessionOf(const std::string& token);
  void TellReader();
  // The signed-in reader's token; empty when nobody is signed in.
  [[nodiscard]] static std::string SignedInToken();

  bool expiredAtStart_ = false;
  bool siteCannotTell_ = false;  // the site has no validate route: only `exp` and 403s count
  bool hookInstalled_ = false;
};

}  // namespace pelko
