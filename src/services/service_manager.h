#pragma once
// The app's one gateway to remote services. It runs one HTTP request at a time, described
// by the request descriptor below (filled by one of the three StartService operations),
// waits for the network manager's reachability answer when there is one, judges the
// answer, keeps the text of a success in `serviceResult`, and turns every failure into a
// message-box pop-up, most of them with a retry question. Retries (at most `maxReTry`) are
// shared by consecutive requests: only running out of them resets the count. The same
// runner sends the app's e-mail over SMTP (SendMail), with the same state, pop-up and retry.
//
// Callers poll `currentServiceState` once per frame while it is Consulting or ReTrying; on
// Success they read `serviceResult`, on Fail they give up. The runner itself goes back to
// FreeForUse 0.01 s after an HTTP outcome, so a poller must look every frame (callers that
// read the outcome may also set FreeForUse themselves). After a mail the state stays
// Success (or Fail) until a caller resets it.
//
//   ServiceManager* service = ServiceManager::Instance.Get();
//   service->StartServiceSendJson(url, false, BytesOf(json));
//   ... each frame in a routine:
//   while (service->currentServiceState == ConsultServiceState::Consulting ||
//          service->currentServiceState == ConsultServiceState::ReTrying) co_await NextFrame();
//   if (service->currentServiceState == ConsultServiceState::Success)
//   Parse(service->serviceResult);
//
//   service->SendMail("ana@example.org", "Código", "Tu código es 1234");
//   ... poll the same way; `mailSuccess` tells that the server accepted the message.
//
// Ownership: the runner owns its HTTP client (polled once per frame by the engine, so the
// answer handler runs on the frame loop) and its mail sender (a worker thread whose result
// is read on the frame loop). Destroying the runner drops a request in flight.
//
// Logging: bodies are never logged (the sign-in answer holds a token): lengths, statuses
// and outcomes only; the debug dump masks credential headers and fields. The SMTP relay,
// account, password and sender come from the settings smtp.* (never built in, never
// logged); a missing one is logged by name and ends the mail in Fail.

#include <boost/describe.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/http_client.h"
#include "platform/net/mail_sender.h"
#include "shell/manager_singleton.h"

namespace pelko {

enum class ConsultServiceState {
  FreeForUse = 0,
  Consulting = 1,
  ConsultingOtherStep = 2,  // set by no operation
  Success = 3,
  Fail = 4,
  ReTrying = 5,
};
BOOST_DESCRIBE_ENUM(ConsultServiceState, FreeForUse, Consulting, ConsultingOtherStep, Success, Fail,
                    ReTrying)

// Whether a request or mail is under way: sent and unanswered, or waiting for its retry.
// Pollers wait while it holds; any other state is the outcome (a runner that released
// itself to FreeForUse within the frame counts as done without success).
[[nodiscard]] inline bool ServiceBusy(ConsultServiceState state) {
  return state == ConsultServiceState::Consulting || state == ConsultServiceState::ReTrying;
}

using ServiceHeaders = std::map<std::string, std::string>;
using ServiceFields = std::map<std::string, std::string>;
using ServiceBytes = std::vector<std::uint8_t>;

// The bytes of a text (a JSON body for StartServiceSendJson).
[[nodiscard]] ServiceBytes BytesOf(std::string_view text);

class ServiceManager : public Manager<ServiceManager> {
 public:
  ConsultServiceState currentServiceState = ConsultServiceState::FreeForUse;
  std::string currentMethod;  // "ServiceProcess" or "SendMailProcess": what a retry runs
  bool enableDebug = true;
  int currentReTryingServiceCount = 0;
  int maxReTry = 3;
  float reTryingWaitTime = 3;
  std::string reTryingText = "ReTrying...";

  // The request descriptor.
  std::string servicePath;
  HttpMethod serviceMethod = HttpMethod::Get;
  bool useRootObjectContainer = false;
  bool useCustomContentType = false;
  std::string contentType = "application/json; charset=UTF-8";
  ServiceHeaders serviceHeaders;
  ServiceFields serviceFields;
  bool useBinaryData = false;
  ServiceBytes binaryData;
  bool useStreamData = false;
  ServiceBytes streamData;
  bool useRawData = false;
  ServiceBytes rawData;

  std::string serviceResult;

  // Mail: the deployment's relay and account (settings smtp.host, smtp.user, smtp.password,
  // smtp.sender, read when the runner is created), and the current message (before the
  // first SendMail, a test message to the setting smtp.test_recipient).
  std::string mailSmtpServer;
  std::string mailUsernameCredential;
  std::string mailPasswordCredential;  // never logged or shown
  std::string mailFrom;
  std::string mailTo;
  std::string mailSubject = "Test Mail";
  std::string mailBody = "This is for testing SMTP mail";
  bool mailBodyIsHtml = false;  // the body goes out as HTML with a plain-text alternative
  std::string mailFailAlertText = "Error sending notification";
  bool mailSuccess = false;
  std::string smsContent;

  // The HTTP client's limits for the runner's requests: the network layer's defaults
  // (http_types.h); tests shorten them to reach the time-out outcomes quickly.
  std::chrono::milliseconds connectTimeout = kDefaultConnectTimeout;
  std::chrono::milliseconds processingTimeout = kDefaultProcessingTimeout;

  // Whether the account manager is in the scene: a 403 then means wrong credentials. The
  // account manager installs this probe; without one it counts as absent.
  static inline std::function<bool()> accountManagerPresent;

  // The signed-in reader's access token, for requests that act for the reader (uploads,
  // payments); empty when nobody is signed in. The account manager installs this source.
  static inline std::function<std::string()> readerToken;
  // {"Authorization": "Bearer <reader token>"} when a reader is signed in, else nothing.
  [[nodiscard]] static ServiceHeaders ReaderAuthorization();

  // A GET of `path`.
  void StartService(const std::string& path, bool rootObjectContainer);
  // A POST of a JSON body with content type "application/json".
  void StartServiceSendJson(const std::string& path, bool rootObjectContainer, ServiceBytes raw);
  // Every descriptor field given by the caller.
  void StartService(const std::string& path, HttpMethod method, bool rootObjectContainer,
                    bool customContentType, const std::string& type, ServiceHeaders headers,
                    ServiceFields fields, bool binary, ServiceBytes binaryBytes, bool stream,
                    ServiceBytes streamBytes, bool raw, ServiceBytes rawBytes);

  void SendMail(const std::string& to, const std::string& subject, const std::string& body);
  // The same for a body written in HTML (a validation code in bold): mail readers show it
  // formatted, plain-text readers get the text it reads as.
  void SendHtmlMail(const std::string& to, const std::string& subject, const std::string& body);
  // The error pop-up (with or without the retry question) for a caller's own error.
  void StartShowHideOnErrorServicePopup(const std::string& error, bool canReIntent);

  // The platform's form encoding with "%20" for spaces.
  [[nodiscard]] static std::string EscapeURLFunction(std::string_view url);

  // The runner's client, for tests and tools that wait on its sockets.
  [[nodiscard]] HttpClient& httpClient() { return client_; }
  // A mail send is still under way on the mail thread.
  [[nodiscard]] bool mailSendPending() const;

  BOOST_DESCRIBE_CLASS(ServiceManager, (),
                       (dontDestroyOnLoad, enableDebug, maxReTry, reTryingWaitTime, reTryingText,
                        mailFailAlertText),
                       (), ())

 protected:
  void Awake() override;
  void Start() override;  // CheckDependencies
  void Update() override;

 private:
  Routine ServiceProcess();
  void StartMail(const std::string& to, const std::string& subject, const std::string& body,
                 bool isHtml);
  Routine SendMailProcess();
  Routine ShowHideOnErrorServicePopup(std::string error, bool canReIntent);
  Routine RetryServiceOnFail(std::string method);
  Routine WaitForRefreshService();

  void BeginStart();  // after the descriptor is written: dump, then run
  void OnResponse(const HttpResponse& answer);
  void Succeed(std::string text);
  void Popup(std::string error, bool canReIntent);
  [[nodiscard]] HttpRequest BuildRequest() const;
  void DumpDescriptor() const;
  [[nodiscard]] std::string MissingMailSetting() const;

  HttpClient client_;
  std::unique_ptr<MailSender> mailSender_;
  // Senders given up on (the 20 checks passed) that have not yet stopped their thread;
  // dropped once done, so the frame loop never waits for one.
  std::vector<std::unique_ptr<MailSender>> retiredSenders_;
  // Counts accepted runs, so that the release step of an earlier outcome never frees a
  // request that began meanwhile.
  std::uint64_t run_ = 0;
};

}  // namespace pelko
