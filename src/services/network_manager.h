#pragma once
// Can a request go out now? The network manager combines the platform's reachability flag
// (some interface is up) with an optional ping to the deployment's probe host, tells the
// user through the message box when there is no connection, and leaves the answer in
// `currentNetworkState`, which the service runner and the contact form poll once per frame
// before they send. It can also re-check by itself every `autoCheckEvery` seconds.
//
// The state stays Checking while a "no connection" alert is open: Disconnected is reported
// only after the user has closed it. In the waiting form (`waitForConnection`) the check
// never gives up and never reports Disconnected.
//
// The ping host comes from the setting network.ping_host unless the scene sets
// `hostForCheckPing`; a check that must ping without a host logs the missing setting and
// ends Disconnected (no alert: it is a configuration fault, not the user's network).
//
//   if (auto* network = NetworkManager::Instance.Get()) {
//     network->CheckConnection(false, true, network->alertTitle, network->alertContent,
//                              CurrentMessageBoxType::OnlyAlert);
//     ... each frame: while (network->currentNetworkState == NetworkState::Checking) wait ...
//   }

#include <boost/describe.hpp>
#include <memory>
#include <string>

#include "platform/net/reachability.h"
#include "shell/manager_singleton.h"
#include "shell/message_box_manager.h"

namespace pelko {

enum class NetworkState { Unknown = 0, Checking = 1, Connected = 2, Disconnected = 3 };
BOOST_DESCRIBE_ENUM(NetworkState, Unknown, Checking, Connected, Disconnected)

class NetworkManager : public Manager<NetworkManager> {
 public:
  NetworkState currentNetworkState = NetworkState::Unknown;
  bool workInLan = false;
  bool checkPing = true;
  std::string hostForCheckPing;  // empty: the setting network.ping_host
  bool waitForConnection = false;
  bool autoCheck = false;
  float autoCheckTimer = 0;
  float autoCheckEvery = 60;
  std::string alertTitle = "Network";
  std::string alertContent = "Connectivity error, check that you are connected to the internet.";
  CurrentMessageBoxType currentMessageBoxType = CurrentMessageBoxType::OnlyAlert;

  // Ignored while Checking; otherwise stores the five arguments and starts a check.
  void CheckConnection(bool waitForConnectionArg, bool checkPingArg, std::string alertTitleArg,
                       std::string alertContentArg, CurrentMessageBoxType messageBoxType);
  // The scene's form: a single check with the manager's own settings and texts.
  void CheckConnectionNow();

  BOOST_DESCRIBE_CLASS(NetworkManager, (),
                       (dontDestroyOnLoad, workInLan, checkPing, hostForCheckPing,
                        waitForConnection, autoCheck, autoCheckEvery, alertTitle, alertContent,
                        currentMessageBoxType, CheckConnectionNow),
                       (), ())

 protected:
  void Awake() override;
  void Update() override;

 private:
  Routine CheckConnectionProcess();
  Routine ShowAlertAndWait();
  // Ends the check; an automatic check switches the automatic checks back on.
  void Finish(NetworkState state, bool automatic);
  [[nodiscard]] std::unique_ptr<PingProbe> SendPing(std::chrono::milliseconds timeout);
};

}  // namespace pelko
