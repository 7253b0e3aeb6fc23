#pragma once
// Can a request go out now? Two questions the platform answers: is any network interface
// other than loopback up (NetworkReachable, immediate), and does a given host answer a
// ping (StartPing: runs in the background, the frame loop polls the probe it returns).
//
// This is a seam: the app asks Reachability::Current(), which is the system's
// (SystemReachability) unless a ScopedReachability has put another in place — tests put a
// FakeReachability (fake_reachability.h) there to play each network state.
//
//   auto probe = Reachability::Current().StartPing(settings.pingHost, 1s);
//   ... each frame: if (probe->state() == PingState::Answered) ...
//
// Frame-loop thread only, except for what a probe does inside itself. A probe that is
// destroyed stops its work (within a tenth of a second).

#include <chrono>
#include <memory>
#include <string>

namespace pelko {

enum class PingState { Pending, Answered, NoAnswer };

class PingProbe {
 public:
  virtual ~PingProbe() = default;
  [[nodiscard]] virtual PingState state() const = 0;
};

class Reachability {
 public:
  virtual ~Reachability() = default;
  // Some interface other than loopback is up, running and has an address.
  [[nodiscard]] virtual bool NetworkReachable() = 0;
  // One echo to `host` (an IPv4 address or a name); NoAnswer once `timeout` has passed.
  [[nodiscard]] virtual std::unique_ptr<PingProbe> StartPing(const std::string& host,
                                                             std::chrono::milliseconds timeout) = 0;

  // The one in use: the system's unless a ScopedReachability is alive.
  [[nodiscard]] static Reachability& Current();
};

// Puts `replacement` in place of Reachability::Current() while it lives (nests).
class ScopedReachability {
 public:
  explicit ScopedReachability(Reachability& replacement);
  ~ScopedReachability();
  ScopedReachability(const ScopedReachability&) = delete;
  ScopedReachability& operator=(const ScopedReachability&) = delete;

 private:
  Reachability* previous_;
};

}  // namespace pelko
