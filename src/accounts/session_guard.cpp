/*
 * Ends a signed-in session when its token expires or the site refuses it. Awake drops an expired
 * saved session, Start installs the refusal hook and launches WatchSession, and that routine then
 * follows whichever token is signed in. The hook and the routine both end sessions through
 * EndSessionOf, which acts only on the current token.
 */
#include "accounts/session_guard.h"

#include <cmath>
#include <limits>

#include "accounts/account_manager.h"
#include "accounts/persistent_session.h"
#include "platform/auth/token_expiry.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/store/settings.h"
#include "services/service_manager.h"
#include "services/wordpress_site.h"
#include "shell/message_box_manager.h"

namespace pelko {

namespace {

constexpr std::string_view kCheckSecondsKey = "session.check_seconds";
constexpr std::string_view kRecheckSecondsKey = "session.recheck_seconds";

float PeriodSetting(std::string_view key, float fallback) {
  const double value = Settings::Current().GetDouble(key, fallback);
  // NaN, infinite, zero and negative values all fall back: a setting of 0 with a field of 600
  // gives 600, since a zero period would ask the site without a pause.
  if (!std::isfinite(value) || value <= 0) {
    Log::Warning("{} must be a positive number of seconds; {} s used", key, fallback);
    return fallback;
  }
  return static_cast<float>(value);
}

// How long `token` still has by its `exp` from now, on the wall clock; none when it does
// not say.
std::optional<double> SecondsLeft(const std::string& token) {
  Result<TokenTimes> times = ReadTokenTimes(token);
  if (!times || !times->expiresAt) return std::nullopt;
  // Negative once the expiry has passed: `exp` 1000 at time 1060 gives -60, which puts the
  // deadline in WatchSession in the past.
  return static_cast<double>(*times->expiresAt - NowUnixSeconds());
}

}  // namespace

void SessionGuard::Awake() {
  checkSeconds = PeriodSetting(kCheckSecondsKey, checkSeconds);
  recheckSeconds = PeriodSetting(kRecheckSecondsKey, recheckSeconds);
  // Before any Start restores it: an expired session never opens the main menu.
  std::optional<ReaderProfile> saved = LoadSession();
  if (saved && JudgeToken(saved->currentUserToken, NowUnixSeconds()) == TokenVerdict::Expired) {
    Log::Info("The saved session has expired: the reader signs in again");
    ResetSession(kSessionEmpty);
    // The reader is told later, from WatchSession, not during Awake.
    expiredAtStart_ = true;
  }
}

void SessionGuard::Start() {
  Ref<SessionGuard> self = this;
  ServiceManager::readerTokenRefused = [self](const std::string& refusedToken) {
    if (SessionGuard* guard = self.Get()) guard->EndSessionOf(refusedToken);
  };
  hookInstalled_ = true;
  (void)StartRoutine(WatchSession());
}

void SessionGuard::OnDestroy() {
  // A guard destroyed before its Start never set the hook, so it must not clear one set by
  // another.
  if (hookInstalled_) ServiceManager::readerTokenRefused = nullptr;
}

std::string SessionGuard::SignedInToken() {
  const AccountManager* account = AccountManager::Instance.Get();
  return account && account->hasUserLogged ? account->currentUserToken : std::string();
}

void SessionGuard::EndSession() {
  EndSessionOf(SignedInToken());
}

void SessionGuard::EndSessionOf(const std::string& token) {
  AccountManager* account = AccountManager::Instance.Get();
  // The comparison stops a late answer from ending the wrong session: if token A is refused after
  // the reader signed in again with token B, nothing happens.
  if (token.empty() || !account || SignedInToken() != token) return;
  Log::Info("The reader's session has ended (expired or revoked): back to the start screen");
  account->EndSession();
  TellReader();
}

void SessionGuard::TellReader() {
  if (MessageBoxManager* box = MessageBoxManager::Instance.Get()) {
    box->ShowAlertMessage(expiredTitle, expiredText);
  } else {
    Log::Error("Need MessageBoxManager in the Scene");
  }
}

// The token is taken by value so that the coroutine keeps its own copy while it is suspended.
Task<SessionGuard::SiteVerdict> SessionGuard::AskSite(std::string token) {
  Result<std::string> url = WordpressSite::SiteUrl(WordpressSite::kJwtValidatePath);
  ServiceManager* runner = ServiceManager::Instance.Get();
  if (!url || !runner) {
    Log::Warning("The session cannot be checked with the site: {}",
                 url ? std::string("no service runner") : url.error());
    co_return SiteVerdict::CannotTell;
  }
  ServiceRequest request =
      ServiceRequest::PostJson(*url, "{}", {{"Authorization", "Bearer " + token}});
  request.quiet = true;
  Task<ServiceAnswer> sent = runner->Send(std::move(request));
  const ServiceAnswer answer = co_await sent;
  if (answer.ok) co_return SiteVerdict::Accepted;
  // Only a 403 counts as a refusal. Other failures, such as a 500, fall through to Unanswered and
  // keep the session, except a 404, which stops further checks.
  if (answer.status == 403) co_return SiteVerdict::Refused;
  if (answer.status == 404) {
    Log::Warning("The site has no token check ({}): sessions end by their expiry only",
                 WordpressSite::kJwtValidatePath);
    co_return SiteVerdict::CannotTell;
  }
  Log::Info("The session could not be checked now (status {}); it is kept", answer.status);
  co_return SiteVerdict::Unanswered;
}

// Each pass of the loop waits for a signed-in token, sets its deadline if it is new, asks the
// site, then sleeps until the token changes, the next check is due or the deadline comes.
Routine SessionGuard::WatchSession() {
  co_await NextFrame();  // the saved session has been restored by now
  if (expiredAtStart_) TellReader();
  std::string watched;   // the token the expiry below belongs to
  double expiresAt = 0;  // on the unscaled clock; infinite when the token does not say
  for (;;) {
    while (SignedInToken().empty()) co_await NextFrame();
    const std::string token = SignedInToken();
    if (token != watched) {
      watched = token;
      const std::optional<double> left = SecondsLeft(token);
      // Set once per token, so later wall clock changes do not move it: 90 seconds left at
      // unscaled time 40 gives a deadline of 130.
      expiresAt = left ? Time::unscaledTime() + *left : std::numeric_limits<double>::infinity();
    }
    if (Time::unscaledTime() >= expiresAt) {
      EndSessionOf(token);
      continue;
    }
    // Stays infinite when the site cannot tell, leaving only a token change or the deadline to end
    // the wait below.
    double nextCheck = std::numeric_limits<double>::infinity();
    if (!siteCannotTell_) {
      Task<SiteVerdict> asked = AskSite(token);
      const SiteVerdict verdict = co_await asked;
      // The answer belongs to the token that was sent, so it is dropped if another is signed in by
      // now.
      if (SignedInToken() != token) continue;  // signed out, or in again, meanwhile
      switch (verdict) {
        case SiteVerdict::Refused:
          EndSessionOf(token);
          // Inside the switch, `continue` restarts the outer loop, which waits for the next
          // sign-in.
          continue;
        case SiteVerdict::Accepted:
          nextCheck = Time::unscaledTime() + checkSeconds;
          break;
        case SiteVerdict::Unanswered:
          // With the default periods, no answer at 100 means asking again at 130; an acceptance
          // then puts the next check at 730.
          nextCheck = Time::unscaledTime() + recheckSeconds;
          break;
        case SiteVerdict::CannotTell:
          // Never reset, so later sign-ins under this guard are not checked with the site either.
          siteCannotTell_ = true;
          break;
      }
    }
    while (SignedInToken() == token && Time::unscaledTime() < nextCheck &&
           Time::unscaledTime() < expiresAt) {
      co_await NextFrame();
    }
  }
}

}  // namespace pelko
