/*
 * Answers whether a network interface is up by listing the interfaces, and whether a host answers
 * by running a probe on a thread of its own. A probe tries an ICMP echo first and turns to TCP
 * connects only when ICMP cannot be used, with one deadline for both. Its waits are cut into short
 * slices so that a stop request is noticed. The result goes to the polling thread through two
 * atomics, the method before the final state.
 */
#include "platform/net/system_reachability.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <thread>
#include <utility>

#include "platform/engine/log.h"

namespace pelko {

namespace {

using SteadyClock = std::chrono::steady_clock;
// How often a waiting probe looks whether it should stop.
constexpr std::chrono::milliseconds kStopCheck{100};

// Owns one file descriptor and closes it on destruction; -1 stands for none, so a failed socket()
// call can be wrapped directly.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) close(fd_);
  }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    // Swapping leaves the old descriptor in `other`, which closes it when destroyed. This also
    // makes erasing from a vector work: the erased descriptor is swapped along to the last slot
    // and closed there.
    std::swap(fd_, other.fd_);
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

struct AddrInfoDeleter {
  void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

// Returns the first address found and sets `length` only on success. The socket type hint keeps
// getaddrinfo from listing each address once per type; the result is used for ICMP as well.
std::optional<sockaddr_storage> Resolve(const std::string& host, int family, socklen_t& length) {
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
  std::unique_ptr<addrinfo, AddrInfoDeleter> owner(found);
  sockaddr_storage address{};
  std::memcpy(&address, found->ai_addr, found->ai_addrlen);
  length = found->ai_addrlen;
  return address;
}

// The Internet checksum: add up big-endian 16-bit words, fold the carries back in, invert. The
// bytes FF FF 00 02 add up to 0x10001, which folds to 0x0002 and gives 0xFFFD. An odd last byte
// counts as the high half of a word.
std::uint16_t Checksum(const std::uint8_t* data, std::size_t size) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < size; i += 2)
    sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
  if (size % 2) sum += static_cast<std::uint32_t>(data[size - 1] << 8);
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

// Waits for `fd` to have `events` until `deadline`, looking at `stop` every tenth of a
// second. True when ready.
bool WaitFor(int fd, short events, SteadyClock::time_point deadline, const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd, events, 0};
    // With 250 ms left this waits 100, 100 and about 50 ms, looking at `stop` in between.
    const int n = poll(&ready, 1, static_cast<int>(std::min(left, kStopCheck).count()));
    // Error events count as ready too, so the caller's read may still fail.
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
  return false;
}

// The thread starts in the constructor with its own copies of the arguments. As the last member,
// worker_ is destroyed first, and jthread then requests the stop and joins while the atomics still
// exist.
class Probe : public SystemPingProbe {
 public:
  Probe(std::string host, std::chrono::milliseconds timeout, SystemReachabilityOptions options)
      : worker_([this, host = std::move(host), timeout, options = std::move(options)](
                    std::stop_token stop) { Run(stop, host, timeout, options); }) {}

  [[nodiscard]] PingState state() const override { return state_.load(std::memory_order_acquire); }
  [[nodiscard]] PingMethod method() const override {
    return method_.load(std::memory_order_acquire);
  }

 private:
  void Run(const std::stop_token& stop, const std::string& host, std::chrono::milliseconds timeout,
           const SystemReachabilityOptions& options) {
    const auto deadline = SteadyClock::now() + timeout;
    bool answered = false;
    // Three outcomes: true and false are final answers from ICMP, while an empty value means that
    // it could not be tried and TCP takes over. A ping that times out does not fall back.
    std::optional<bool> icmp;
    if (options.useIcmp) icmp = Icmp(stop, host, deadline);
    if (icmp) {
      answered = *icmp;
    } else {
      method_.store(PingMethod::TcpConnect, std::memory_order_release);
      answered = Tcp(stop, host, deadline, options.tcpPorts);
    }
    // Stored after method_, so whoever reads a final state also reads the method that led to it.
    state_.store(answered ? PingState::Answered : PingState::NoAnswer, std::memory_order_release);
  }

  // nullopt when no ICMP socket can be opened here (or the host has no IPv4 address).
  std::optional<bool> Icmp(const std::stop_token& stop, const std::string& host,
                           SteadyClock::time_point deadline) {
    socklen_t length = 0;
    auto address = Resolve(host, AF_INET, length);
    if (!address) return std::nullopt;
    // A datagram ICMP socket needs no special privilege where the system allows it; the raw one
    // below usually does, so it comes second.
    UniqueFd fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
    bool raw = false;
    if (!fd.valid()) {
      fd = UniqueFd(socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
      raw = true;
    }
    if (!fd.valid()) return std::nullopt;
    method_.store(raw ? PingMethod::IcmpRaw : PingMethod::IcmpDatagram, std::memory_order_release);

    std::random_device random;
    // Random values tell this echo apart from those of other probes and programs.
    const auto id = static_cast<std::uint16_t>(random());
    const auto sequence = static_cast<std::uint16_t>(random());
    std::array<std::uint8_t, 24> packet{};  // 8 header bytes, 16 of payload
    packet[0] = ICMP_ECHO;
    packet[4] = static_cast<std::uint8_t>(id >> 8);
    packet[5] = static_cast<std::uint8_t>(id);
    packet[6] = static_cast<std::uint8_t>(sequence >> 8);
    packet[7] = static_cast<std::uint8_t>(sequence);
    // Fifteen letters and the terminating NUL make 16 bytes, exactly filling the packet from byte
    // 8 to 23.
    std::memcpy(&packet[8], "pelko-reachable", 16);
    // Computed while bytes 2 and 3 are still zero, as the checksum covers its own field; the
    // result is then stored there high byte first.
    const std::uint16_t sum = Checksum(packet.data(), packet.size());
    packet[2] = static_cast<std::uint8_t>(sum >> 8);
    packet[3] = static_cast<std::uint8_t>(sum);
    if (sendto(fd.get(), packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&*address),
               length) < 0) {
      return false;  // e.g. no route: the host is not reachable
    }
    const in_addr target = reinterpret_cast<const sockaddr_in*>(&*address)->sin_addr;
    std::array<std::uint8_t, 1500> reply{};
    while (WaitFor(fd.get(), POLLIN, deadline, stop)) {
      sockaddr_in from{};
      socklen_t fromLength = sizeof from;
      const ssize_t n = recvfrom(fd.get(), reply.data(), reply.size(), 0,
                                 reinterpret_cast<sockaddr*>(&from), &fromLength);
      // A failed or empty read is not an answer. The loop goes on, and WaitFor ends it at the
      // deadline.
      if (n <= 0) continue;
      std::size_t offset = 0;
      if (raw) {  // a raw socket sees the IP header and every ICMP message for the host
        // The low four bits of the first byte give the IP header length in 32-bit words: 0x45
        // means 5 * 4 = 20 bytes, and the ICMP part starts after them.
        offset = static_cast<std::size_t>(reply[0] & 0x0f) * 4;
        if (from.sin_addr.s_addr != target.s_addr) continue;
      }
      // The checks below read up to byte 7 of the ICMP header, so a raw reply with a 20-byte IP
      // header needs at least 28 bytes.
      if (static_cast<std::size_t>(n) < offset + 8) continue;
      const std::uint8_t* icmp = reply.data() + offset;
      const bool sameSequence = icmp[6] == packet[6] && icmp[7] == packet[7];
      // The kernel chooses the identifier of a datagram ICMP socket itself.
      const bool sameId = !raw || (icmp[4] == packet[4] && icmp[5] == packet[5]);
      // The type matters as well: when the host is this machine, a raw socket can also receive the
      // echo request itself, with the same identifier and sequence.
      if (icmp[0] == ICMP_ECHOREPLY && sameSequence && sameId) return true;
    }
    return false;
  }

  // Tries the ports side by side. A refused connection counts as an answer just like an accepted
  // one, because something at that address had to send the refusal. With no ports the result is
  // false at once.
  static bool Tcp(const std::stop_token& stop, const std::string& host,
                  SteadyClock::time_point deadline, const std::vector<std::uint16_t>& ports) {
    socklen_t length = 0;
    auto address = Resolve(host, AF_UNSPEC, length);
    if (!address) return false;
    std::vector<UniqueFd> sockets;
    for (std::uint16_t port : ports) {
      sockaddr_storage target = *address;
      if (target.ss_family == AF_INET) {
        reinterpret_cast<sockaddr_in*>(&target)->sin_port = htons(port);
      } else {
        reinterpret_cast<sockaddr_in6*>(&target)->sin6_port = htons(port);
      }
      UniqueFd fd(socket(target.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
      if (!fd.valid()) continue;
      if (connect(fd.get(), reinterpret_cast<sockaddr*>(&target), length) == 0) return true;
      if (errno == ECONNREFUSED) return true;
      // Only connects still under way are kept. After another error, such as no route, the
      // descriptor closes at the end of this round and the port is given up.
      if (errno == EINPROGRESS) sockets.push_back(std::move(fd));
    }
    while (!sockets.empty() && !stop.stop_requested()) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
      if (left.count() <= 0) return false;
      // Rebuilt each round so that ready[i] belongs to sockets[i], even after an erase.
      std::vector<pollfd> ready;
      for (const UniqueFd& fd : sockets) ready.push_back({fd.get(), POLLOUT, 0});
      if (poll(ready.data(), ready.size(), static_cast<int>(std::min(left, kStopCheck).count())) <=
          0) {
        continue;
      }
      // Runs backwards so that an erase moves only entries already looked at: removing index 1 of
      // 3 shifts index 2, and index 0 is still right.
      for (std::size_t i = ready.size(); i-- > 0;) {
        if (!ready[i].revents) continue;
        int error = 0;
        socklen_t size = sizeof error;
        // For a non-blocking connect, SO_ERROR holds the outcome once the socket is ready; 0 means
        // connected.
        getsockopt(ready[i].fd, SOL_SOCKET, SO_ERROR, &error, &size);
        if (error == 0 || error == ECONNREFUSED) return true;
        // This port failed for another reason. When the last one goes, the outer loop ends without
        // waiting for the deadline.
        sockets.erase(sockets.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    return false;
  }

  std::atomic<PingState> state_{PingState::Pending};
  std::atomic<PingMethod> method_{PingMethod::IcmpDatagram};
  std::jthread worker_;  // last: it starts at once and uses the members above
};

}  // namespace

std::string_view ToString(PingMethod method) {
  switch (method) {
    case PingMethod::IcmpDatagram:
      return "ICMP (datagram socket)";
    case PingMethod::IcmpRaw:
      return "ICMP (raw socket)";
    case PingMethod::TcpConnect:
      return "TCP connect";
  }
  return "?";
}

SystemReachability::SystemReachability(SystemReachabilityOptions options)
    : options_(std::move(options)) {}

// A failure to list the interfaces counts as no network.
bool SystemReachability::NetworkReachable() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    Log::Warning("reachability: cannot list the network interfaces: {}", std::strerror(errno));
    return false;
  }
  bool up = false;
  for (ifaddrs* each = list; each && !up; each = each->ifa_next) {
    // Interfaces without an address have a null pointer here.
    if (!each->ifa_addr) continue;
    const int family = each->ifa_addr->sa_family;
    const unsigned flags = each->ifa_flags;
    // IFF_UP says that the interface is switched on, IFF_RUNNING that it is operational, so an
    // enabled port without a cable does not count.
    up = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
         !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up;
}

std::unique_ptr<PingProbe> SystemReachability::StartPing(const std::string& host,
                                                         std::chrono::milliseconds timeout) {
  // Probe takes the options by value, so a later probe or the end of this object does not affect
  // one already running.
  return std::make_unique<Probe>(host, timeout, options_);
}

}  // namespace pelko
