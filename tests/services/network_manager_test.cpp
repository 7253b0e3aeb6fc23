/*
 * Runs connection checks against a fake network whose link state and ping answers the tests set,
 * with time moved by the engine. A check sets Checking, waits a second, looks at the network and,
 * if asked, at the ping, and ends Connected or Disconnected. A failed one first shows an alert and
 * holds Checking until the alert is closed; the waiting form tries again instead of giving up. The
 * automatic check repeats this each period until a check ends Disconnected.
 */
#include "services/network_manager.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/net/fake_reachability.h"
#include "service_test_scene.h"

namespace pelko {
namespace {

using testing::ServiceScene;

struct NetworkManagerTest : ::testing::Test {
  Engine engine;
  FakeReachability fake;
  // Declared after the fake and before the scene: the fake is in use before the manager exists,
  // and it outlives this scope on the way down.
  ScopedReachability use{fake};
  ServiceScene scene{engine, false};
  NetworkManager& network = scene.Add<NetworkManager>("Network");

  // A check that pings needs a host; with none it ends Disconnected without sending a ping.
  NetworkManagerTest() { network.hostForCheckPing = "192.0.2.7"; }

  void Check(bool waitForConnection = false, bool checkPing = true) {
    network.CheckConnection(waitForConnection, checkPing, network.alertTitle, network.alertContent,
                            CurrentMessageBoxType::OnlyAlert);
  }
};

TEST_F(NetworkManagerTest, SingleCheckEndsByNetworkAndPingAnswer) {
  struct Case {
    const char* what;
    bool networkUp;
    FakeReachability::Ping ping;
    bool checkPing;
    bool workInLan;
    NetworkState expected;
    bool alert;
  };
  // The rows share one manager, so each must finish its check and close its alert before the next
  // starts. In the last row workInLan alone gives Connected, with both network and ping failing.
  const Case cases[] = {
      {"up, ping answered", true, FakeReachability::Ping::Answer, true, false,
       NetworkState::Connected, false},
      {"up, no ping", true, FakeReachability::Ping::NoAnswer, false, false, NetworkState::Connected,
       false},
      {"up, ping unanswered", true, FakeReachability::Ping::NoAnswer, true, false,
       NetworkState::Disconnected, true},
      {"down", false, FakeReachability::Ping::Answer, true, false, NetworkState::Disconnected,
       true},
      {"down, but in the LAN", false, FakeReachability::Ping::NoAnswer, true, true,
       NetworkState::Connected, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.networkUp = c.networkUp;
    fake.ping = c.ping;
    network.workInLan = c.workInLan;
    Check(false, c.checkPing);
    EXPECT_EQ(network.currentNetworkState, NetworkState::Checking);
    engine.RunFor(0.95);
    EXPECT_EQ(network.currentNetworkState, NetworkState::Checking);  // the first second
    engine.RunFor(1.2);
    EXPECT_EQ(scene.BoxOpen(), c.alert);
    if (c.alert) {
      EXPECT_EQ(scene.BoxTitle(), "Network");
      EXPECT_EQ(scene.BoxText(),
                "Connectivity error, check that you are connected to the internet.");
      engine.RunFor(5);
      // The state changes only after the alert is closed, and until then a further CheckConnection
      // is ignored.
      EXPECT_EQ(network.currentNetworkState, NetworkState::Checking);  // until it is closed
      scene.box->YesButton();
      engine.StepFrames(2);
    }
    EXPECT_EQ(network.currentNetworkState, c.expected);
  }
}

// The ping's answer travels in real time while the clock may run ahead (headless runs): the
// check waits past its second for the probe's own verdict, which its time-out gives.
TEST_F(NetworkManagerTest, SingleCheckTakesThePingsVerdictEvenWhenItComesAfterTheClocksSecond) {
  for (const bool answered : {true, false}) {
    SCOPED_TRACE(answered);
    // Hold keeps a ping undecided until ResolveHeldPings, which lets the clock run 2.2 seconds,
    // past the point where the checks above had a verdict.
    fake.ping = FakeReachability::Ping::Hold;
    Check();
    engine.RunFor(2.2);
    EXPECT_EQ(network.currentNetworkState, NetworkState::Checking);
    EXPECT_FALSE(scene.BoxOpen());
    fake.ResolveHeldPings(answered);
    engine.StepFrames(2);
    EXPECT_EQ(scene.BoxOpen(), !answered);
    if (!answered) {
      EXPECT_EQ(scene.BoxText(),
                "Connectivity error, check that you are connected to the internet.");
      scene.box->YesButton();
      engine.StepFrames(2);
    }
    EXPECT_EQ(network.currentNetworkState,
              answered ? NetworkState::Connected : NetworkState::Disconnected);
  }
}

TEST_F(NetworkManagerTest, SecondCheckWhileCheckingChangesNothing) {
  fake.networkUp = false;
  Check();
  // Differs from the running check in each argument, so an overwritten setting would show in one
  // of the fields below.
  network.CheckConnection(true, false, "Otro", "Otro texto", CurrentMessageBoxType::SelectOption);
  EXPECT_FALSE(network.waitForConnection);
  EXPECT_TRUE(network.checkPing);
  EXPECT_EQ(network.alertTitle, "Network");
  EXPECT_EQ(network.currentMessageBoxType, CurrentMessageBoxType::OnlyAlert);
  engine.RunFor(1.1);
  EXPECT_EQ(scene.BoxTitle(), "Network");
}

TEST_F(NetworkManagerTest, WaitingFormAlertsUntilTheNetworkComesBackAndNeverReportsDisconnected) {
  fake.networkUp = false;
  fake.ping = FakeReachability::Ping::Hold;
  Check(true, true);
  engine.RunFor(1.1);
  ASSERT_TRUE(scene.BoxOpen());
  scene.box->YesButton();
  engine.StepFrames(2);
  // Two frames are enough, so the retry after closing does not wait for another full second.
  EXPECT_TRUE(scene.BoxOpen());  // still no network: the alert comes back
  fake.networkUp = true;
  scene.box->YesButton();
  engine.RunFor(4.5);
  EXPECT_FALSE(scene.BoxOpen());
  // The rounds without a network sent no ping; this one belongs to the round after the network
  // came back.
  EXPECT_EQ(fake.pingsStarted(), 1);
  engine.RunFor(1);  // five seconds without an answer
  EXPECT_TRUE(scene.BoxOpen());
  scene.box->YesButton();
  fake.ResolveHeldPings(true);
  engine.StepFrames(2);
  EXPECT_EQ(network.currentNetworkState, NetworkState::Connected);
}

TEST_F(NetworkManagerTest, AutomaticCheckRunsEveryPeriodWhileConnectedAndStopsAfterDisconnected) {
  network.autoCheck = true;
  engine.RunFor(59.9);
  EXPECT_EQ(fake.pingsStarted(), 0);
  // Now at 61.1 seconds: the check starts after 60 and sends its ping after its own first second.
  engine.RunFor(1.2);
  EXPECT_EQ(fake.pingsStarted(), 1);
  EXPECT_FALSE(network.autoCheck);  // paused while it runs
  engine.RunFor(1);
  EXPECT_EQ(network.currentNetworkState, NetworkState::Connected);
  EXPECT_TRUE(network.autoCheck);  // the period counts again from here
  // The period restarted when the last check ended, so the next ping is due about 61 seconds after
  // that: not yet after 60.5, but within one second more.
  engine.RunFor(60.5);
  EXPECT_EQ(fake.pingsStarted(), 1);
  engine.RunFor(1);
  EXPECT_EQ(fake.pingsStarted(), 2);

  fake.networkUp = false;
  engine.RunFor(62);
  ASSERT_TRUE(scene.BoxOpen());
  scene.box->YesButton();
  engine.StepFrames(2);
  EXPECT_EQ(network.currentNetworkState, NetworkState::Disconnected);
  EXPECT_FALSE(network.autoCheck);
  fake.networkUp = true;
  // Long enough for two more periods, yet the ping count stays at 2 although the network is back.
  engine.RunFor(130);
  EXPECT_EQ(fake.pingsStarted(), 2);
}

TEST_F(NetworkManagerTest, MissingPingHostIsLoggedAndEndsDisconnectedWithoutAnAlert) {
  network.hostForCheckPing.clear();
  Log::Capture log;
  Check();
  engine.RunFor(1.2);
  EXPECT_EQ(network.currentNetworkState, NetworkState::Disconnected);
  EXPECT_FALSE(scene.BoxOpen());
  EXPECT_TRUE(log.Contains("network.ping_host"));
  EXPECT_EQ(fake.pingsStarted(), 0);
}

}  // namespace
}  // namespace pelko
