/*
 * Plays pings without a network: each probe reads a shared state that StartPing settles at once
 * or, for Hold, leaves Pending until ResolveHeldPings writes the answer.
 */
#include "platform/net/fake_reachability.h"

namespace pelko {

namespace {

class FakeProbe : public PingProbe {
 public:
  explicit FakeProbe(std::shared_ptr<PingState> state) : state_(std::move(state)) {}
  [[nodiscard]] PingState state() const override { return *state_; }

 private:
  std::shared_ptr<PingState> state_;
};

}  // namespace

std::unique_ptr<PingProbe> FakeReachability::StartPing(const std::string& host,
                                                       std::chrono::milliseconds) {
  ++pingsStarted_;
  lastPingHost_ = host;
  auto state = std::make_shared<PingState>(PingState::Pending);
  if (ping == Ping::Answer) *state = PingState::Answered;
  if (ping == Ping::NoAnswer) *state = PingState::NoAnswer;
  // Held weakly, so the probe is the sole owner once this returns; a probe destroyed early is
  // skipped when lock gives null.
  if (ping == Ping::Hold) held_.push_back(state);
  return std::make_unique<FakeProbe>(state);
}

void FakeReachability::ResolveHeldPings(bool answered) {
  for (auto& weak : held_) {
    if (auto state = weak.lock()) *state = answered ? PingState::Answered : PingState::NoAnswer;
  }
  held_.clear();
}

}  // namespace pelko
