#pragma once
// How much one client may ask of the site: connection limits for the front door
// (guarded_server.h) and request rates for the account endpoints (rate_limiter.h). All are
// settings, so tests and the demo can loosen them; 0 turns a rate limit off.

#include <chrono>
#include <cstddef>

namespace pelko::site {

struct ConnectionLimits {
  int workers = 32;                                  // server.threads
  int connectionsPerAddress = 32;                    // server.connections_per_address
  std::chrono::milliseconds headerTimeout{10'000};   // server.header_timeout_seconds
  std::chrono::milliseconds requestTimeout{60'000};  // server.request_timeout_seconds
  std::chrono::milliseconds keepAliveTimeout{5'000};
  std::size_t keepAliveMaxRequests = 100;
};

struct RateLimits {
  // Per client address, in any minute.
  int signUpsPerMinute = 10;          // limits.sign_ups_per_minute
  int signInsPerMinute = 60;          // limits.sign_ins_per_minute
  int providerSignInsPerMinute = 30;  // limits.provider_sign_ins_per_minute
  // Per account: after this many failed sign-ins in a row, each further attempt must wait,
  // twice as long after every failure, up to the longest delay.
  int freeFailedSignIns = 3;                         // limits.free_failed_sign_ins
  std::chrono::seconds firstSignInDelay{2};          // limits.first_sign_in_delay_seconds
  std::chrono::seconds longestSignInDelay{15 * 60};  // limits.longest_sign_in_delay_seconds
};

}  // namespace pelko::site
