/*
 * Runs a connection check as a routine: CheckConnection stores the request and sets Checking, then
 * CheckConnectionProcess tests reachability, pings if asked, shows the alert and sets the final
 * state, through Finish except in LAN mode. While autoCheck is on, Update starts timed checks by
 * the same road. The routine reads its settings from the shared public fields as it goes, so a
 * change made during a check can affect it.
 */
#include "services/network_manager.h"

#include "platform/engine/log.h"
#include "platform/store/settings.h"

namespace pelko {

namespace {
constexpr std::chrono::milliseconds kSinglePingWait{1000};
// The waiting form's ping: long enough to span one alert period, then sent again, since an
// echo that has gone unanswered can no longer be answered.
constexpr std::chrono::milliseconds kWaitingPingTimeout{5000};
// In seconds of Time::deltaTime, while the ping time-out above is in milliseconds; change the two
// together.
constexpr float kWaitingAlertPeriod = 5.0f;
}  // namespace

void NetworkManager::Awake() {
  Manager::Awake();
  if (hostForCheckPing.empty()) {
    hostForCheckPing = Settings::Current().GetString("network.ping_host", "");
  }
}

void NetworkManager::CheckConnection(bool waitForConnectionArg, bool checkPingArg,
                                     std::string alertTitleArg, std::string alertContentArg,
                                     CurrentMessageBoxType messageBoxType) {
  if (currentNetworkState == NetworkState::Checking) return;
  waitForConnection = waitForConnectionArg;
  checkPing = checkPingArg;
  alertTitle = std::move(alertTitleArg);
  alertContent = std::move(alertContentArg);
  currentMessageBoxType = messageBoxType;
  currentNetworkState = NetworkState::Checking;
  // Without this reset a routine that did not start would leave Checking behind, and later calls
  // would be refused.
  if (!StartRoutine(CheckConnectionProcess())) currentNetworkState = NetworkState::Unknown;
}

void NetworkManager::CheckConnectionNow() {
  // The false is stored too, so this call also clears waitForConnection for the manager.
  CheckConnection(false, checkPing, alertTitle, alertContent, currentMessageBoxType);
}

void NetworkManager::Update() {
  if (!autoCheck) return;
  autoCheckTimer += Time::deltaTime();
  if (autoCheckTimer < autoCheckEvery) return;
  autoCheckTimer = 0;
  currentNetworkState = NetworkState::Unknown;  // so that the check is not refused
  CheckConnection(false, true, alertTitle, alertContent, currentMessageBoxType);
}

void NetworkManager::Finish(NetworkState state, bool automatic) {
  currentNetworkState = state;
  // After an automatic check that ends Disconnected, autoCheck stays off until something sets it
  // again.
  if (automatic && state == NetworkState::Connected) autoCheck = true;
}

std::unique_ptr<PingProbe> NetworkManager::SendPing(std::chrono::milliseconds timeout) {
  return Reachability::Current().StartPing(hostForCheckPing, timeout);
}

Routine NetworkManager::ShowAlertAndWait() {
  MessageBoxManager* box = MessageBoxManager::Instance.Get();
  if (!box) {
    Log::Error("Need MessageBoxManager in the Scene");
    co_return;
  }
  box->OpenMessageBox(alertTitle, alertContent, currentMessageBoxType,
                      CurrentMessageBoxValueType::String, {}, 0, 0);
  co_await WaitWhile([] {
    // Looked up again at each test, so the wait also ends when the message box manager goes away.
    MessageBoxManager* open = MessageBoxManager::Instance.Get();
    return open && open->currentMessageBoxState == CurrentMessageBoxState::Waiting;
  });
}

Routine NetworkManager::CheckConnectionProcess() {
  co_await WaitForSeconds(1.0f);
  if (workInLan) {
    // Returns before autoCheck is touched, so the timed checks carry on in LAN mode.
    currentNetworkState = NetworkState::Connected;
    co_return;
  }
  // Remembered locally because autoCheck is cleared next; that stops Update from starting another
  // check while this one waits on a ping or an open alert.
  const bool automatic = autoCheck;
  if (automatic) {
    autoCheck = false;
    autoCheckTimer = 0;
  }
  Reachability& platform = Reachability::Current();
  if (!waitForConnection) {
    if (!platform.NetworkReachable()) {
      co_await ShowAlertAndWait();
      Finish(NetworkState::Disconnected, automatic);
      co_return;
    }
  } else {
    while (!Reachability::Current().NetworkReachable()) co_await ShowAlertAndWait();
  }
  if (!checkPing) {
    Finish(NetworkState::Connected, automatic);
    co_return;
  }
  if (hostForCheckPing.empty()) {
    Log::Error("network.ping_host is not set: cannot confirm that the network is reachable");
    Finish(NetworkState::Disconnected, automatic);
    co_return;
  }
  if (!waitForConnection) {
    std::unique_ptr<PingProbe> probe = SendPing(kSinglePingWait);
    co_await WaitForSeconds(1.0f);
    // The echo travels in real time and the probe gives up at its own time-out, the same
    // second; a clock that runs ahead of the wall clock (a headless run on a busy machine)
    // must not call it unanswered before then.
    co_await WaitWhile([&probe] { return probe->state() == PingState::Pending; });
    if (probe->state() == PingState::Answered) {
      Finish(NetworkState::Connected, automatic);
      co_return;
    }
    co_await ShowAlertAndWait();
    Finish(NetworkState::Disconnected, automatic);
    co_return;
  }
  std::unique_ptr<PingProbe> probe = SendPing(kWaitingPingTimeout);
  float unanswered = 0;
  while (probe->state() != PingState::Answered) {
    co_await NextFrame();
    unanswered += Time::deltaTime();
    if (probe->state() == PingState::NoAnswer) probe = SendPing(kWaitingPingTimeout);
    if (unanswered >= kWaitingAlertPeriod) {
      co_await ShowAlertAndWait();
      // Counted from the closing of the alert, so the user gets a further five seconds before the
      // next one.
      unanswered = 0;
    }
  }
  Finish(NetworkState::Connected, automatic);
}

}  // namespace pelko
