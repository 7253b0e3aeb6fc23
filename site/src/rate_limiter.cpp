/*
 * Keeps two maps behind one mutex: request windows keyed by kind and address, and runs of failed
 * sign-ins keyed by account. Take counts and decides in a single call, while the sign-in side is
 * split: SignInWait only reads, and the caller reports the outcome afterwards through SignInFailed
 * or SignInSucceeded. The counting calls also trim the maps, so no timer or thread is needed for
 * that.
 */
#include "rate_limiter.h"

#include <algorithm>

#include "http_answers.h"

namespace pelko::site {

namespace {

constexpr auto kWindow = std::chrono::minutes(1);
// Past this many remembered keys, the ones whose time is over are forgotten.
constexpr std::size_t kForgetAbove = 10'000;

// Rounds up and answers at least one second, so a client that waits as told does not come back
// early: 200 ms left becomes 1 s, 1.2 s becomes 2 s.
std::chrono::seconds SecondsUntil(RateLimiter::Clock::time_point end,
                                  RateLimiter::Clock::time_point now) {
  const auto left = std::chrono::ceil<std::chrono::seconds>(end - now);
  return std::max(left, std::chrono::seconds(1));
}

}  // namespace

std::optional<std::chrono::seconds> RateLimiter::Take(const std::string& kind,
                                                      const std::string& address, int perMinute) {
  if (perMinute <= 0) return std::nullopt;
  const auto now = Clock::now();
  std::lock_guard lock(mutex);
  ForgetOld(now);
  Window& window = windows[kind + " " + address];
  // A new key has count 0 and starts its window here; a window a full minute old starts over. With
  // perMinute 2, requests at 0 s and 10 s pass, one at 20 s is told to wait 40 s without being
  // counted, and one at 60 s opens a new window.
  if (window.count == 0 || now - window.start >= kWindow) window = {now, 0};
  if (window.count >= perMinute) return SecondsUntil(window.start + kWindow, now);
  ++window.count;
  return std::nullopt;
}

std::optional<std::chrono::seconds> RateLimiter::SignInWait(const std::string& account) {
  const auto now = Clock::now();
  std::lock_guard lock(mutex);
  auto found = failures.find(account);
  if (found == failures.end() || now >= found->second.blockedUntil) return std::nullopt;
  return SecondsUntil(found->second.blockedUntil, now);
}

void RateLimiter::SignInFailed(const std::string& account) {
  const auto now = Clock::now();
  std::lock_guard lock(mutex);
  ForgetOld(now);
  Failures& f = failures[account];
  ++f.count;
  const int over = f.count - limits.freeFailedSignIns;
  if (over <= 0 || limits.firstSignInDelay.count() <= 0) return;
  auto delay = limits.firstSignInDelay;
  // With 3 free failures, a 2 s first delay and a 900 s cap, the 4th failure gives 2 s, the 5th 4
  // s, the 6th 8 s, and the 13th reaches 1024 s, cut to 900. Stopping at the cap also keeps a long
  // run from overflowing the doubling.
  for (int i = 1; i < over && delay < limits.longestSignInDelay; ++i) delay *= 2;
  f.blockedUntil = now + std::min(delay, limits.longestSignInDelay);
}

void RateLimiter::SignInSucceeded(const std::string& account) {
  std::lock_guard lock(mutex);
  failures.erase(account);
}

// Takes no lock itself, so the mutex must already be held. Callers run it before they take a
// reference into a map, since erasing an entry would leave such a reference dangling.
void RateLimiter::ForgetOld(Clock::time_point now) {
  if (windows.size() > kForgetAbove)
    std::erase_if(windows, [&](const auto& entry) { return now - entry.second.start >= kWindow; });
  // A run of failures is forgotten once its delay is long over.
  if (failures.size() > kForgetAbove)
    std::erase_if(failures, [&](const auto& entry) {
      return now >= entry.second.blockedUntil + limits.longestSignInDelay;
    });
}

void AnswerTooManyRequests(httplib::Response& res, std::chrono::seconds wait) {
  AnswerError(res, {429, "pelko_too_many_requests",
                    "Too many attempts. Please try again in " + std::to_string(wait.count()) +
                        " seconds."});
  res.set_header("Retry-After", std::to_string(wait.count()));
}

}  // namespace pelko::site
