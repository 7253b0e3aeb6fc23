#pragma once
// Counts what each client asks of the account endpoints, so that one address cannot create
// accounts or guess passwords at machine speed: so many requests per address in any minute
// (a fixed one-minute window), and for each account a delay after failed sign-ins that
// doubles with every further failure. Thread-safe; the limits come from the settings.
//
//   if (auto wait = limiter.Take("sign-up", req.remote_addr, limits.signUpsPerMinute))
//     return AnswerTooMany(res, *wait);
//   if (auto wait = limiter.SignInWait(accountKey)) return AnswerTooMany(res, *wait);
//   ok ? limiter.SignInSucceeded(accountKey) : limiter.SignInFailed(accountKey);

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "site_limits.h"

namespace pelko::site {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RateLimiter(RateLimits limits) : limits(limits) {}

  // Counts one request of `kind` from `address`; when it is over `perMinute` (0: no limit),
  // answers how long until the window ends instead.
  [[nodiscard]] std::optional<std::chrono::seconds> Take(const std::string& kind,
                                                         const std::string& address, int perMinute);
  // How long the account must wait before its next sign-in attempt; nothing when it may try.
  [[nodiscard]] std::optional<std::chrono::seconds> SignInWait(const std::string& account);
  void SignInFailed(const std::string& account);
  void SignInSucceeded(const std::string& account);

  const RateLimits& Limits() const { return limits; }

 private:
  struct Window {
    Clock::time_point start;
    int count = 0;
  };
  struct Failures {
    int count = 0;
    Clock::time_point blockedUntil;
  };
  void ForgetOld(Clock::time_point now);

  RateLimits limits;
  std::mutex mutex;
  std::map<std::string, Window> windows;
  std::map<std::string, Failures> failures;
};

// WordPress's shape for a refusal to serve more now, with Retry-After.
void AnswerTooManyRequests(httplib::Response& res, std::chrono::seconds wait);

}  // namespace pelko::site
