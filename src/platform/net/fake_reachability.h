#pragma once
// A reachability seam that plays whatever network state a test (or a scripted tour)
// asks for: interfaces up or down, and pings that are answered, go unanswered, or stay
// pending until the test decides.
//
//   FakeReachability network;
//   ScopedReachability use(network);
//   network.networkUp = true;
//   network.ping = FakeReachability::Ping::Hold;   // pings stay Pending...
//   ... engine.StepFrames(30) ...
//   network.ResolveHeldPings(true);                // ...until answered here

#include <memory>
#include <string>
#include <vector>

#include "platform/net/reachability.h"

namespace pelko {

class FakeReachability : public Reachability {
 public:
  enum class Ping { Answer, NoAnswer, Hold };

  bool networkUp = true;
  Ping ping = Ping::Answer;

  [[nodiscard]] bool NetworkReachable() override { return networkUp; }
  [[nodiscard]] std::unique_ptr<PingProbe> StartPing(const std::string& host,
                                                     std::chrono::milliseconds timeout) override;

  // Every held ping still alive now reads Answered (true) or NoAnswer (false).
  void ResolveHeldPings(bool answered);

  [[nodiscard]] int pingsStarted() const { return pingsStarted_; }
  [[nodiscard]] const std::string& lastPingHost() const { return lastPingHost_; }

 private:
  std::vector<std::weak_ptr<PingState>> held_;
  int pingsStarted_ = 0;
  std::string lastPingHost_;
};

}  // namespace pelko
