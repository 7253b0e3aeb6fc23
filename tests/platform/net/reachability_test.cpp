/*
 * Exercises two implementations of one reachability interface: a fake whose answers the test sets
 * by hand, and the system one that opens real sockets. A probe from the fake can be read at once,
 * while a system probe starts as Pending and is polled until it settles. Ports on the loopback,
 * listening, closed or deaf, give the system tests a known outcome for each case.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/net/fake_reachability.h"
#include "platform/net/system_reachability.h"
#include "support/http_test_server.h"

namespace pelko {
namespace {

using namespace std::chrono_literals;

// A probe works on its own thread; the frame loop would look once per frame.
PingState WaitForAnswer(const PingProbe& probe) {
  // The limit keeps a probe that never settles from hanging the run: the caller then gets Pending
  // and its expectation fails. A steady clock is used because a change of the wall time must not
  // stretch or cut the wait.
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (probe.state() == PingState::Pending && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(5ms);
  }
  return probe.state();
}

TEST(FakeReachability, PlaysEveryNetworkStateWhileInPlace) {
  FakeReachability network;
  {
    // The fake is current only until the closing brace; the last check of this test relies on
    // that.
    ScopedReachability use(network);
    Reachability& current = Reachability::Current();
    EXPECT_EQ(&current, &network);

    network.networkUp = false;
    EXPECT_FALSE(current.NetworkReachable());
    network.networkUp = true;
    EXPECT_TRUE(current.NetworkReachable());

    network.ping = FakeReachability::Ping::Answer;
    EXPECT_EQ(current.StartPing("198.51.100.7", 1s)->state(), PingState::Answered);
    network.ping = FakeReachability::Ping::NoAnswer;
    EXPECT_EQ(current.StartPing("198.51.100.7", 1s)->state(), PingState::NoAnswer);

    network.ping = FakeReachability::Ping::Hold;
    auto first = current.StartPing("198.51.100.7", 1s);
    auto second = current.StartPing("198.51.100.8", 1s);
    EXPECT_EQ(first->state(), PingState::Pending);
    second.reset();  // a probe given up by its owner is simply forgotten
    network.ResolveHeldPings(true);
    EXPECT_EQ(first->state(), PingState::Answered);
    // Two pings settled at once and two held make four. Dropping the second probe does not lower
    // the count, and its host is still the last one.
    EXPECT_EQ(network.pingsStarted(), 4);
    EXPECT_EQ(network.lastPingHost(), "198.51.100.8");
  }
  EXPECT_NE(&Reachability::Current(), &network);
}

TEST(SystemReachability, LoopbackAnswersWhicheverWayThisUserMayPing) {
  SystemReachability system;
  auto probe = system.StartPing("127.0.0.1", 5s);
  EXPECT_EQ(WaitForAnswer(*probe), PingState::Answered);
  // Root gets a raw socket, ping_group_range members a datagram one, others TCP.
  const auto* own = dynamic_cast<const SystemPingProbe*>(probe.get());
  // The lines below dereference this pointer, so the test has to stop here if the cast fails.
  ASSERT_NE(own, nullptr);
  SCOPED_TRACE(ToString(own->method()));
  EXPECT_TRUE(own->method() == PingMethod::IcmpRaw || own->method() == PingMethod::IcmpDatagram ||
              own->method() == PingMethod::TcpConnect);
}

TEST(SystemReachability, TcpFallbackCountsAConnectionOrARefusalAsAnAnswer) {
  // One port listens and the other is closed. A refusal also proves that a host is there, so both
  // must count as an answer.
  testing::SilentListener listening;
  for (std::uint16_t port : {static_cast<std::uint16_t>(listening.port()),
                             static_cast<std::uint16_t>(testing::ClosedPort())}) {
    SCOPED_TRACE(port);
    // With ICMP off the outcome no longer depends on what this user may open.
    SystemReachability system({.useIcmp = false, .tcpPorts = {port}});
    auto probe = system.StartPing("127.0.0.1", 5s);
    EXPECT_EQ(WaitForAnswer(*probe), PingState::Answered);
    EXPECT_EQ(dynamic_cast<const SystemPingProbe&>(*probe).method(), PingMethod::TcpConnect);
  }
}

TEST(SystemReachability, HostThatNeverAnswersIsNoAnswerAfterTheTimeOut) {
  testing::DeafListener deaf;
  SystemReachability system(
      {.useIcmp = false, .tcpPorts = {static_cast<std::uint16_t>(deaf.port())}});
  // The temporary probe lives until the end of the full expression, so the reference being polled
  // stays valid.
  EXPECT_EQ(WaitForAnswer(*system.StartPing("127.0.0.1", 300ms)), PingState::NoAnswer);
  // The .invalid domain is reserved and never resolves, so this covers a failed name lookup.
  EXPECT_EQ(WaitForAnswer(*system.StartPing("no-such-host.invalid", 300ms)), PingState::NoAnswer);
}

TEST(SystemReachability, DroppingAPendingProbeDoesNotWaitForItsTimeOut) {
  testing::DeafListener deaf;
  SystemReachability system(
      {.useIcmp = false, .tcpPorts = {static_cast<std::uint16_t>(deaf.port())}});
  auto probe = system.StartPing("127.0.0.1", 60s);
  EXPECT_EQ(probe->state(), PingState::Pending);
  // Joins a thread that looks at its stop flag every tenth of a second; waiting for the probe's
  // own time-out would take the whole minute.
  const auto start = std::chrono::steady_clock::now();
  probe.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

}  // namespace
}  // namespace pelko
