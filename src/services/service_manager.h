#pragma once
// The app's one gateway to remote services. It runs one HTTP request at a time, described
// by the request descriptor below (filled by one of the three StartService operations),
// waits for the network manager's reachability answer when there is one, judges the
// answer, keeps the text of a success in `serviceResult`, and turns every failure into a
// message-box pop-up, most of them with a retry question. Retries (at most `maxReTry`) are
// shared by consecutive requests: only running out of them resets the count. The same
// runner sends the app's e-mail over SMTP (SendMail), with the same state, pop-up and retry.
//
// New code awaits its request and gets its own answer, status and body, or a failure with
// a message fit for the reader; the runner's state fields move exactly as for a polled
// request, so scenes and pollers that watch them see no difference:
//
//   Routine Feed::Load() {
//     ServiceManager* runner = ServiceManager::Instance.Get();
//     ServiceAnswer answer = co_await runner->Send(ServiceRequest::Get(url, true));
//     if (!answer.ok) co_return ShowAlert("Red", answer.message);
//     Result<PostsServiceDataRoot> posts = ReadAnswer<PostsServiceDataRoot>(answer, url);
//   }
//   ServiceAnswer sent = co_await runner->Mail("ana@example.org", "Código", "Tu código: 1234");
//
// Send waits while another request or mail is under way, then runs this one with its
// pop-ups and retries, and hands back the outcome once it is known (Success, or Fail after
// a "No", a pop-up without retry, or the last retry). If the runner goes away first, the
// answer is a failure. A routine stopped while it awaits simply never hears the answer.
//
// Polling, as the older callers do: start a request, then check `currentServiceState` once
// per frame while it is Consulting or ReTrying; on Success read `serviceResult`, on Fail
// give up. The runner itself goes back to FreeForUse 0.01 s after an HTTP outcome, so a
// poller must look every frame (callers that read the outcome may also set FreeForUse
// themselves). After a polled mail the state stays Success (or Fail) until a caller resets
// it.
//
//   service->StartServiceSendJson(url, false, BytesOf(json));
//   while (ServiceBusy(service->currentServiceState)) co_await NextFrame();
//   if (service->currentServiceState == ConsultServiceState::Success)
//     Parse(service->serviceResult);
//
// Pop-ups never show an answer's body: an error status shows the site's own short message
// of a WordPress-style error or a fixed text (server_error_text.h); a 429 says to try again
// in a few minutes.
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
#include "services/service_request.h"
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

class ServiceManager : public Manager<ServiceManager> {
 public:
  ServiceManager();  // its HTTP client trusts the setting http.ca_file besides the system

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
  // (http_types.h) and, for the whole request, the setting http.total_timeout_seconds
  // (default 120 s); tests shorten them to reach the time-out outcomes quickly.
  std::chrono::milliseconds connectTimeout = kDefaultConnectTimeout;
  std::chrono::milliseconds processingTimeout = kDefaultProcessingTimeout;
  std::chrono::milliseconds totalTimeout = kDefaultTotalTimeout;

  // Whether the account manager is in the scene: a 403 then means wrong credentials. The
  // account manager installs this probe; without one it counts as absent.
  static inline std::function<bool()> accountManagerPresent;

  // The signed-in reader's access token, for requests that act for the reader (uploads,
  // payments); empty when nobody is signed in. The account manager installs this source.
  static inline std::function<std::string()> readerToken;
  // {"Authorization": "Bearer <reader token>"} when a reader is signed in, else nothing.
  [[nodiscard]] static ServiceHeaders ReaderAuthorization();
  // Told when the site refused a request sent with the reader's token (a 403 that is not
  // about something else, see OnResponse): her session has ended (expired or revoked).
  // The request itself fails with kSessionEndedText and no pop-up of its own; whoever
  // installs this tells the reader and sends her back to sign in. It gets the refused
  // token, so that a session begun meanwhile is left alone.
  static inline std::function<void(const std::string& refusedToken)> readerTokenRefused;

  // A GET of `path`.
  void StartService(const std::string& path, bool rootObjectContainer);
  // A POST of a JSON body with content type "application/json".
  void StartServiceSendJson(const std::string& path, bool rootObjectContainer, ServiceBytes raw);
  // Every descriptor field given by the caller.
  void StartService(const std::string& path, HttpMethod method, bool rootObjectContainer,
                    bool customContentType, const std::string& type, ServiceHeaders headers,
                    ServiceFields fields, bool binary, ServiceBytes binaryBytes, bool stream,
                    ServiceBytes streamBytes, bool raw, ServiceBytes rawBytes);

  // Runs `request` once the runner is free and hands back its outcome (see above).
  Task<ServiceAnswer> Send(ServiceRequest request);
  // Sends a mail once the runner is free and hands back whether it went out; the runner is
  // free again afterwards.
  Task<ServiceAnswer> Mail(std::string to, std::string subject, std::string body);
  // The same for a body written in HTML (see SendHtmlMail).
  Task<ServiceAnswer> HtmlMail(std::string to, std::string subject, std::string body);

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
  void OnDestroy() override;

 private:
  // The awaited request or mail that the current run answers.
  struct PendingCall {
    bool done = false;
    ServiceAnswer answer;
  };

  Routine ServiceProcess();
  void StartMail(const std::string& to, const std::string& subject, const std::string& body,
                 bool isHtml);
  Routine SendMailProcess();
  Task<ServiceAnswer> AwaitedMail(std::string to, std::string subject, std::string body,
                                  bool isHtml);
  Routine ShowHideOnErrorServicePopup(std::string error, bool canReIntent);
  Routine RetryServiceOnFail(std::string method);
  Routine WaitForRefreshService();

  void Describe(ServiceRequest request);  // writes the descriptor, dumps it when asked
  // The reader's token when the current request carries it in its Authorization header.
  [[nodiscard]] std::string ReaderTokenSent() const;
  // A 403 that ends the reader's session: sent with her token, and not refused for a
  // reason of its own (a site error whose code is not a token error).
  [[nodiscard]] bool RefusesReaderSession(const HttpResponse& answer) const;
  // Waits while another request or mail is under way; false when the runner went away.
  Task<bool> WaitUntilFree();
  // Starts `process` for a new awaited call and hands back its answer once it is known.
  Task<ServiceAnswer> RunAwaited(Routine process);
  // The outcome of the current run: the state, the awaiting caller's answer, and the
  // loader a retry opened closed again.
  void EndRequest(bool ok, std::string message);
  void CloseRetryLoader();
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
  std::shared_ptr<PendingCall> call_;
  long lastStatus_ = 0;           // of the current run's last answer
  std::string lastMessage_;       // the pop-up text a retry followed
  bool retryLoaderOpen_ = false;  // the loader box was opened by a retry
  bool quietRun_ = false;         // the current request is quiet (ServiceRequest::quiet)
  // Counts accepted runs, so that the release step of an earlier outcome never frees a
  // request that began meanwhile.
  std::uint64_t run_ = 0;
};

}  // namespace pelko
