#pragma once
// The machine's own answers to the reachability questions (reachability.h).
//
// Interfaces: getifaddrs, any non-loopback interface that is up and running with an IPv4
// or IPv6 address.
//
// Ping, tried in this order, each on a thread of the probe's own:
//   1. an ICMP echo over a datagram ICMP socket (allowed to the groups in
//      net.ipv4.ping_group_range — on Debian, by default, nobody);
//   2. an ICMP echo over a raw socket (root or CAP_NET_RAW);
//   3. when neither socket can be opened: a TCP connect to the host's port 443, then 80
//      (both at once). A completed connection or a refusal (the host sent a reset) counts
//      as an answer; silence, "no route" or "network unreachable" until the time-out do not.
// So a plain user on Debian still gets a true answer instead of "network down".
//
//   SystemReachability system;                           // or Reachability::Current()
//   auto probe = system.StartPing("192.0.2.10", std::chrono::seconds(1));

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/net/reachability.h"

namespace pelko {

enum class PingMethod { IcmpDatagram, IcmpRaw, TcpConnect };
[[nodiscard]] std::string_view ToString(PingMethod method);

struct SystemReachabilityOptions {
  bool useIcmp = true;  // false: go straight to the TCP probe
  std::vector<std::uint16_t> tcpPorts{443, 80};
};

class SystemReachability : public Reachability {
 public:
  explicit SystemReachability(SystemReachabilityOptions options = {});

  [[nodiscard]] bool NetworkReachable() override;
  [[nodiscard]] std::unique_ptr<PingProbe> StartPing(const std::string& host,
                                                     std::chrono::milliseconds timeout) override;

 private:
  SystemReachabilityOptions options_;
};

// A probe of the system's, which also tells how it asked (once it is no longer Pending).
class SystemPingProbe : public PingProbe {
 public:
  [[nodiscard]] virtual PingMethod method() const = 0;
};

}  // namespace pelko
