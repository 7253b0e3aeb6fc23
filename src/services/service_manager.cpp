/*
 * Runs one request or mail at a time as routines on the frame loop, which share
 * `currentServiceState`. An entry point fills the descriptor or the mail fields, then starts
 * ServiceProcess or SendMailProcess, which takes the runner by setting Consulting. HTTP answers
 * arrive in OnResponse; a failure that goes through Popup can lead, on a "Yes", to
 * RetryServiceOnFail and a new run built from the same fields. EndRequest sets the outcome and
 * fills the PendingCall of an awaiting caller, and WaitForRefreshService later releases the state.
 * The fields must therefore stay untouched while ServiceBusy holds.
 */
#include "services/service_manager.h"

#include "platform/engine/log.h"
#include "platform/net/form_encoding.h"
#include "platform/net/header_safety.h"
#include "platform/net/mail_message.h"
#include "platform/store/settings.h"
#include "services/network_manager.h"
#include "services/server_error_text.h"
#include "shell/loader_box.h"
#include "shell/message_box_manager.h"

namespace pelko {

namespace {
constexpr std::string_view kServiceProcess = "ServiceProcess";
constexpr std::string_view kSendMailProcess = "SendMailProcess";
constexpr std::string_view kDashLine = "----------------------------------------------";
// The number of one-second waits, not of looks: SendMailProcess looks once before the first wait,
// so 21 times in 20 s.
constexpr int kMailChecks = 20;
constexpr std::string_view kTotalTimeoutKey = "http.total_timeout_seconds";
constexpr std::string_view kCaFileKey = "http.ca_file";
constexpr std::string_view kRunnerGone = "El servicio no está disponible.";

HttpClientSettings ClientSettings() {
  return {.caFile = Settings::Current().GetString(kCaFileKey, "")};
}

std::string_view TrueFalse(bool flag) {
  return flag ? "True" : "False";
}

bool InFlight(ConsultServiceState state) {
  return state == ConsultServiceState::Consulting;
}
}  // namespace

// The client takes its settings at construction, before Awake, so Settings::Current() must be
// ready by then.
ServiceManager::ServiceManager() : client_(ClientSettings()) {}

// Copies the mail account and the total time limit once, so a later change of these settings is
// not seen. The SMTP port and CA file, by contrast, are read again for each mail in
// SendMailProcess.
void ServiceManager::Awake() {
  Manager::Awake();
  const Settings& settings = Settings::Current();
  mailSmtpServer = settings.GetString("smtp.host", "");
  mailUsernameCredential = settings.GetString("smtp.user", "");
  mailPasswordCredential = settings.GetString("smtp.password", "");
  mailFrom = settings.GetString("smtp.sender", "");
  mailTo = settings.GetString("smtp.test_recipient", "");
  const double total = settings.GetDouble(kTotalTimeoutKey, 120.0);
  // Seconds to whole milliseconds, 1.5 giving 1500; a negative setting counts as 0.
  totalTimeout = std::chrono::milliseconds(static_cast<std::int64_t>(std::max(total, 0.0) * 1000));
  client_.AttachTo(Engine::Current());
}

// Without a message box no failure could be shown or retried, so the runner hides itself;
// RunAwaited then ends an awaited call whose routine is refused.
void ServiceManager::Start() {
  if (MessageBoxManager::Instance.Get()) return;
  Log::Error("Need MessageBoxManager in the Scene");
  gameObject().SetActive(false);
}

void ServiceManager::Update() {
  std::erase_if(retiredSenders_, [](const std::unique_ptr<MailSender>& sender) {
    return sender->state() != MailSendState::Sending;
  });
}

void ServiceManager::OnDestroy() {
  // Whoever awaits the current run hears that it ended.
  if (call_) EndRequest(false, std::string(kRunnerGone));
}

bool ServiceManager::mailSendPending() const {
  return mailSender_ && mailSender_->state() == MailSendState::Sending;
}

// ---------------------------------------------------------------------------------------
// Starting

void ServiceManager::StartService(const std::string& path, bool rootObjectContainer) {
  StartService(path, HttpMethod::Get, rootObjectContainer, false, "", {}, {}, false, {}, false, {},
               false, {});
}

void ServiceManager::StartServiceSendJson(const std::string& path, bool rootObjectContainer,
                                          ServiceBytes raw) {
  // The custom content type flag must be true here: BuildRequest leaves `contentType` out without
  // it.
  StartService(path, HttpMethod::Post, rootObjectContainer, true, "application/json", {}, {}, false,
               {}, false, {}, true, std::move(raw));
}

// Unlike Send, this does not wait for a free runner: the descriptor is replaced at once, and
// ServiceProcess returns without a run while the state is Consulting. Call it when ServiceBusy is
// false, because a pending retry builds its request from these same fields.
void ServiceManager::StartService(const std::string& path, HttpMethod method,
                                  bool rootObjectContainer, bool customContentType,
                                  const std::string& type, ServiceHeaders headers,
                                  ServiceFields fields, bool binary, ServiceBytes binaryBytes,
                                  bool stream, ServiceBytes streamBytes, bool raw,
                                  ServiceBytes rawBytes) {
  servicePath = path;
  serviceMethod = method;
  useRootObjectContainer = rootObjectContainer;
  useCustomContentType = customContentType;
  contentType = type;
  serviceHeaders = std::move(headers);
  serviceFields = std::move(fields);
  useBinaryData = binary;
  binaryData = std::move(binaryBytes);
  useStreamData = stream;
  streamData = std::move(streamBytes);
  useRawData = raw;
  rawData = std::move(rawBytes);
  // Clears what an earlier quiet Send left behind; otherwise this request would skip the
  // reachability check and its pop-ups.
  quietRun_ = false;
  if (enableDebug) DumpDescriptor();
  (void)StartRoutine(ServiceProcess());
}

// Maps the optional parts of a request to the flag and value pairs of the descriptor. A part that
// is present but empty still sets its flag; for raw data BuildRequest checks for emptiness as
// well.
void ServiceManager::Describe(ServiceRequest request) {
  servicePath = std::move(request.url);
  serviceMethod = request.method;
  useRootObjectContainer = request.rootObjectContainer;
  useCustomContentType = request.contentType.has_value();
  contentType = request.contentType.value_or("");
  serviceHeaders = std::move(request.headers);
  serviceFields = std::move(request.fields);
  useBinaryData = request.binaryData.has_value();
  // Moving the optional first lets value_or move the bytes out instead of copying them.
  binaryData = std::move(request.binaryData).value_or(ServiceBytes{});
  useStreamData = request.streamData.has_value();
  streamData = std::move(request.streamData).value_or(ServiceBytes{});
  useRawData = request.rawData.has_value();
  rawData = std::move(request.rawData).value_or(ServiceBytes{});
  quietRun_ = request.quiet;
  if (enableDebug) DumpDescriptor();
}

Task<bool> ServiceManager::WaitUntilFree() {
  // The runner can be destroyed between two frames while this waits, so it is reached through a
  // Ref that is asked again after each frame. Callers may touch members only after a true result.
  Ref<ServiceManager> self = this;
  while (self.Get() && ServiceBusy(self->currentServiceState)) co_await NextFrame();
  co_return self.Get() != nullptr;
}

Task<ServiceAnswer> ServiceManager::RunAwaited(Routine process) {
  auto call = std::make_shared<PendingCall>();
  // Set before the process starts, so that an outcome reached in its first step still finds the
  // call to answer.
  call_ = call;
  if (!StartRoutine(std::move(process)) && !call->done) {
    // Refused (the runner is hidden for want of a message box): nothing will answer.
    EndRequest(false, std::string(kRunnerGone));
  }
  // The runner answers through `call`, which outlives the runner if it goes away first.
  while (!call->done) co_await NextFrame();
  co_return call->answer;
}

Task<ServiceAnswer> ServiceManager::Send(ServiceRequest request) {
  Ref<ServiceManager> self = this;
  Task<bool> free = WaitUntilFree();
  if (!co_await free) co_return ServiceAnswer{.message = std::string(kRunnerGone)};
  // The descriptor is written after the wait and not before: the run under way may still need the
  // old one for a retry.
  Describe(std::move(request));
  Task<ServiceAnswer> run = RunAwaited(ServiceProcess());
  co_return co_await run;
}

Task<ServiceAnswer> ServiceManager::Mail(std::string to, std::string subject, std::string body) {
  return AwaitedMail(std::move(to), std::move(subject), std::move(body), false);
}

Task<ServiceAnswer> ServiceManager::HtmlMail(std::string to, std::string subject,
                                             std::string body) {
  return AwaitedMail(std::move(to), std::move(subject), std::move(body), true);
}

Task<ServiceAnswer> ServiceManager::AwaitedMail(std::string to, std::string subject,
                                                std::string body, bool isHtml) {
  Ref<ServiceManager> self = this;
  Task<bool> free = WaitUntilFree();
  if (!co_await free) co_return ServiceAnswer{.message = std::string(kRunnerGone)};
  // As in Send, the mail fields are replaced only once the runner is free, since a retry of the
  // previous mail reads them again.
  mailTo = std::move(to);
  mailSubject = std::move(subject);
  mailBody = std::move(body);
  mailBodyIsHtml = isHtml;
  mailSuccess = false;
  // Mails are never quiet; a flag left by an earlier request would keep their failure pop-up from
  // showing.
  quietRun_ = false;
  Task<ServiceAnswer> run = RunAwaited(SendMailProcess());
  ServiceAnswer answer = co_await run;
  // The caller has its answer: a mail's outcome need not stay up for pollers.
  if (self.Get() && !ServiceBusy(self->currentServiceState)) {
    // A mail that went out starts no WaitForRefreshService, so the state would otherwise stay at
    // Success. A run that has begun meanwhile keeps its busy state.
    self->currentServiceState = ConsultServiceState::FreeForUse;
  }
  co_return answer;
}

void ServiceManager::SendMail(const std::string& to, const std::string& subject,
                              const std::string& body) {
  StartMail(to, subject, body, false);
}

void ServiceManager::SendHtmlMail(const std::string& to, const std::string& subject,
                                  const std::string& body) {
  StartMail(to, subject, body, true);
}

// The polled counterpart of AwaitedMail: it fills the same fields but neither waits for a free
// runner nor creates a PendingCall, so the caller learns the outcome from `currentServiceState` or
// `mailSuccess`.
void ServiceManager::StartMail(const std::string& to, const std::string& subject,
                               const std::string& body, bool isHtml) {
  mailTo = to;
  mailSubject = subject;
  mailBody = body;
  mailBodyIsHtml = isHtml;
  mailSuccess = false;
  quietRun_ = false;
  (void)StartRoutine(SendMailProcess());
}

// Goes past Popup, and so past its quiet check. With `canReIntent` a "Yes" runs `currentMethod`
// again with the fields as they stand, and any other end sets the state to Fail.
void ServiceManager::StartShowHideOnErrorServicePopup(const std::string& error, bool canReIntent) {
  // The caller's own error is shown whatever the last request was.
  CloseRetryLoader();
  (void)StartRoutine(ShowHideOnErrorServicePopup(error, canReIntent));
}

std::string ServiceManager::EscapeURLFunction(std::string_view url) {
  std::string encoded = FormEncode(url);
  std::string out;
  out.reserve(encoded.size());
  for (char c : encoded) {
    // Form encoding writes a blank as "+" and a real plus as "%2B", so each "+" found here stands
    // for a blank: "a b+c" becomes "a+b%2Bc", then "a%20b%2Bc".
    if (c == '+') {
      out += "%20";
    } else {
      out += c;
    }
  }
  return out;
}

void ServiceManager::DumpDescriptor() const {
  Log::Info("{}", kDashLine);
  Log::Info("servicePath: {}", servicePath);
  Log::Info("serviceMethod: {}", ToString(serviceMethod));
  Log::Info("useCustomContentType: {}", TrueFalse(useCustomContentType));
  Log::Info("contentType: {}", contentType);
  for (const auto& [key, value] : serviceHeaders) {
    // Header and field values go through MaskedValue because they can carry credentials, such as
    // the reader's bearer token.
    Log::Info("serviceHeaders: Key{}, Value: {}", key, MaskedValue(key, value));
  }
  for (const auto& [key, value] : serviceFields) {
    Log::Info("serviceFields: Key{}, Value: {}", key, MaskedValue(key, value));
  }
  const auto flagAndLength = [](std::string_view name, bool flag, const ServiceBytes& bytes) {
    Log::Info("use{}: {}", name, TrueFalse(flag));
    if (!bytes.empty()) {
      // Turns the first letter to lower case to print the field's own name: "BinaryData" gives
      // "binaryData Length: 12". The name must begin with an ASCII capital.
      Log::Info("{}{} Length: {}", static_cast<char>(name[0] - 'A' + 'a'), name.substr(1),
                bytes.size());
    }
  };
  flagAndLength("BinaryData", useBinaryData, binaryData);
  flagAndLength("StreamData", useStreamData, streamData);
  flagAndLength("RawData", useRawData, rawData);
  Log::Info("{}", kDashLine);
}

// ---------------------------------------------------------------------------------------
// The request

HttpRequest ServiceManager::BuildRequest() const {
  // Built again for each run from members it only reads, so a retry sends the same request, with
  // the bytes still in place.
  HttpRequest request{.url = servicePath, .method = serviceMethod};
  request.connectTimeout = connectTimeout;
  request.processingTimeout = processingTimeout;
  request.totalTimeout = totalTimeout;
  if (useCustomContentType) request.headers.push_back({"Content-Type", contentType});
  for (const auto& [key, value] : serviceHeaders) request.headers.push_back({key, value});
  for (const auto& [key, value] : serviceFields) request.formFields.push_back({key, value});
  if (useBinaryData) {
    // The form field name, file name and type are fixed: whatever is in `binaryData` goes out as a
    // JPEG called imageForShare.jpg.
    request.fileFields.push_back({.name = "image",
                                  .fileName = "imageForShare.jpg",
                                  .bytes = binaryData,
                                  .contentType = "image/jpeg"});
  }
  // The order decides when both flags are set: raw data that is not empty replaces the stream
  // body, while empty raw data leaves the body as it was.
  if (useStreamData) request.body = HttpBody::StreamOf(streamData);
  if (useRawData && !rawData.empty()) request.body = HttpBody::Raw(rawData);
  return request;
}

Routine ServiceManager::ServiceProcess() {
  // Only Consulting turns a run away. ReTrying must pass, because RetryServiceOnFail starts this
  // routine in that state.
  if (InFlight(currentServiceState)) co_return;
  currentServiceState = ConsultServiceState::Consulting;
  // From here on a WaitForRefreshService left over from an earlier run no longer matches and
  // leaves the state alone.
  ++run_;
  // A run that ends before any answer, such as one found offline, then reports status 0 and not
  // that of the request before.
  lastStatus_ = 0;
  currentMethod = kServiceProcess;
  // A quiet request asks the site straight away: the reachability check's own alert is
  // what its caller does without.
  NetworkManager* network = quietRun_ ? nullptr : NetworkManager::Instance.Get();
  if (network) {
    network->CheckConnection(false, true, network->alertTitle, network->alertContent,
                             CurrentMessageBoxType::OnlyAlert);
    for (;;) {
      // Looked up again on each pass, since the network manager may go away during the wait. If it
      // does, the state reads Unknown and the request is sent without a verdict.
      NetworkManager* now = NetworkManager::Instance.Get();
      const NetworkState state = now ? now->currentNetworkState : NetworkState::Unknown;
      if (state == NetworkState::Checking) {
        co_await NextFrame();
        continue;
      }
      if (state == NetworkState::Disconnected) {
        // Kept for RetryServiceOnFail, which reports it if no retries are left. `now` cannot be
        // null here, as a missing manager gives Unknown.
        lastMessage_ = now->alertContent;
        co_await WaitForSeconds(1.0f);
        (void)StartRoutine(RetryServiceOnFail(currentMethod));
        co_return;
      }
      break;
    }
  }
  // The request is complete before the frame is given up, so later changes to the descriptor do
  // not reach it.
  HttpRequest request = BuildRequest();
  co_await NextFrame();
  (void)client_.Start(std::move(request),
                      [this](const HttpResponse& answer) { OnResponse(answer); });
}

// Wraps the text when asked, so that a bare array has an object around it: [1,2] becomes
// {"rootObject":[1,2]}. `serviceResult` must be set before EndRequest, which copies it into the
// awaiting caller's answer.
void ServiceManager::Succeed(std::string text) {
  serviceResult =
      useRootObjectContainer ? "{\"rootObject\":" + std::move(text) + "}" : std::move(text);
  EndRequest(true, {});
  (void)StartRoutine(WaitForRefreshService());
}

void ServiceManager::EndRequest(bool ok, std::string message) {
  currentServiceState = ok ? ConsultServiceState::Success : ConsultServiceState::Fail;
  CloseRetryLoader();
  if (!call_) return;
  // Taking the call out of the member means it is answered once; a later EndRequest without a new
  // awaited call changes only the state and the loader.
  std::shared_ptr<PendingCall> call = std::exchange(call_, nullptr);
  call->answer = {.ok = ok,
                  .status = lastStatus_,
                  .body = ok ? serviceResult : std::string(),
                  .message = std::move(message)};
  call->done = true;
}

void ServiceManager::CloseRetryLoader() {
  // Closes only a loader that a retry opened, and only once, so one opened by another part of the
  // app stays up.
  if (!std::exchange(retryLoaderOpen_, false)) return;
  if (LoaderBox* loader = LoaderBox::Instance.Get()) loader->CloseLoaderBox();
}

void ServiceManager::OnResponse(const HttpResponse& answer) {
  lastStatus_ = answer.status;
  switch (answer.outcome) {
    case HttpOutcome::Finished: {
      if (answer.Succeeded()) {
        // The answer may hold a token (sign-in): its length only.
        Log::Info("Request Finished Successfully! Data length: {}", answer.body.size());
        // A body of exactly these two characters counts as a failure, without a retry question;
        // callers never get an empty list as a success.
        if (answer.body == "[]") {
          Popup("Data Empty", false);
        } else {
          Succeed(answer.body);
        }
        return;
      }
      // Must come before the general 403 case below, which would otherwise report an expired
      // session as a wrong password when the account manager is present.
      if (RefusesReaderSession(answer)) {
        Log::Warning("The site refused the reader's token (status 403): the session has ended");
        // Read before the request is ended and the handler is called, because it depends on the
        // current token and headers, which either may lead to changing.
        const std::string refused = ReaderTokenSent();
        EndRequest(false, std::string(kSessionEndedText));
        (void)StartRoutine(WaitForRefreshService());
        // Called last, when the run has its outcome, so the handler finds the runner no longer
        // Consulting.
        if (readerTokenRefused) readerTokenRefused(refused);
        return;
      }
      // Reached by a 403 that is not about the reader's token, a sign-in sent without one for
      // example.
      if (answer.status == 403 && accountManagerPresent && accountManagerPresent()) {
        Popup("The user or password are incorrect!", false);
        return;
      }
      if (answer.status == 401) {
        Log::Warning("Access Denied, check your ip ID");
        Popup(ServerErrorText(answer.status, answer.body), false);
        return;
      }
      Log::Warning(
          "Request Finished Successfully, but the server sent an error. Status Code: "
          "{}-{} ({} bytes)",
          answer.status, answer.statusMessage, answer.body.size());
      // Asking again at once is what a rate limit refuses: no retry for a 429.
      Popup(ServerErrorText(answer.status, answer.body), answer.status != 429);
      return;
    }
    case HttpOutcome::Error:
      Log::Warning("Request Finished with Error! {}",
                   answer.error.empty() ? std::string("No Exception") : answer.error);
      // The detail stays in the log above; the reader gets the fixed text and may try again, as
      // with the aborted and timed-out requests below.
      Popup(std::string(kNoAnswerText), true);
      return;
    case HttpOutcome::Aborted:
      Popup("Request Aborted!", true);
      return;
    case HttpOutcome::ConnectionTimedOut:
      Popup("Connection Timed Out!", true);
      return;
    case HttpOutcome::ProcessingTimedOut:
      Popup("Processing the request Timed Out!", true);
      return;
  }
}

Routine ServiceManager::WaitForRefreshService() {
  const std::uint64_t outcomeOf = run_;
  // The outcome stays up through one whole frame first: an outcome set late in a frame
  // (a pop-up answered in the routine phase) would otherwise be released before pollers
  // that wait on a condition see it.
  co_await NextFrame();
  co_await WaitForSeconds(0.01f);
  // If run 7 ended and run 8 has begun during the wait, the numbers differ and run 8 keeps its
  // state.
  if (run_ == outcomeOf) currentServiceState = ConsultServiceState::FreeForUse;
}

// ---------------------------------------------------------------------------------------
// Pop-up and retry

void ServiceManager::Popup(std::string error, bool canReIntent) {
  // The retry's loader would cover the question; the request has its answer now.
  CloseRetryLoader();
  // A quiet request fails at once, whatever `canReIntent` says; its caller gets the text in the
  // answer's `message`.
  if (quietRun_) {
    EndRequest(false, std::move(error));
    (void)StartRoutine(WaitForRefreshService());
    return;
  }
  (void)StartRoutine(ShowHideOnErrorServicePopup(std::move(error), canReIntent));
}

// Shows the error and decides how the run ends. While the question is open nothing here changes
// the state, so a request under way stays Consulting and those in WaitUntilFree go on waiting.
Routine ServiceManager::ShowHideOnErrorServicePopup(std::string error, bool canReIntent) {
  MessageBoxManager* box = MessageBoxManager::Instance.Get();
  if (!box) {
    Log::Error("Need MessageBoxManager in the Scene");
    EndRequest(false, std::move(error));
    (void)StartRoutine(WaitForRefreshService());
    co_return;
  }
  if (!canReIntent) {
    box->ShowAlertMessage("Alert", error);
    // The run ends as soon as the alert is up, without waiting for the reader to close it.
    EndRequest(false, std::move(error));
    (void)StartRoutine(WaitForRefreshService());
    co_return;
  }
  box->ShowConfirmCancelMessage("Alert", error + "\n\n ¿Desea re intentar?");
  co_await WaitWhile([] {
    // Fetched anew on each check, so a box destroyed while the question is open ends the wait
    // instead of leaving a dangling pointer.
    MessageBoxManager* open = MessageBoxManager::Instance.Get();
    return open && open->currentMessageBoxState == CurrentMessageBoxState::Waiting;
  });
  // `box` may be gone after the wait, so it is not used again; a missing box reads as Off and
  // takes the failure path below.
  MessageBoxManager* answered = MessageBoxManager::Instance.Get();
  const CurrentMessageBoxState answer =
      answered ? answered->currentMessageBoxState : CurrentMessageBoxState::Off;
  if (answer == CurrentMessageBoxState::Yes) {
    // If this retry turns out to be one too many, RetryServiceOnFail ends the request with this
    // text.
    lastMessage_ = std::move(error);
    (void)StartRoutine(RetryServiceOnFail(currentMethod));
    co_return;
  }
  // A "No", or a box that went away unanswered: either way the request has failed (left
  // as it was, it would stay Consulting and hold every later request).
  EndRequest(false, std::move(error));
  (void)StartRoutine(WaitForRefreshService());
}

Routine ServiceManager::RetryServiceOnFail(std::string method) {
  Log::Info("Retrying Service: {}", method);
  // With `maxReTry` at 3 and the count at 0, three calls run the method again and raise the count
  // to 3; the fourh call stops here, clears the count and fails the request.
  if (currentReTryingServiceCount >= maxReTry) {
    currentReTryingServiceCount = 0;
    EndRequest(false, lastMessage_.empty() ? std::string(kRunnerGone) : lastMessage_);
    co_return;
  }
  // ReTrying keeps the runner busy for pollers and waiting callers during the pause, yet lets the
  // process started below pass its own Consulting check.
  currentServiceState = ConsultServiceState::ReTrying;
  ++currentReTryingServiceCount;
  co_await WaitForSeconds(reTryingWaitTime);
  if (LoaderBox* loader = LoaderBox::Instance.Get()) {
    GameObject* overlay = loader->loaderBox.Get();
    if (!overlay) overlay = &loader->gameObject();
    // An overlay that is already visible belongs to someone else: it is neither opened again nor
    // marked, so CloseRetryLoader will not close it.
    if (!overlay->activeInHierarchy()) {
      loader->OpenLoaderBox(reTryingText);
      retryLoaderOpen_ = true;
    }
  }
  (void)StartRoutine(method == kSendMailProcess ? SendMailProcess() : ServiceProcess());
  co_await NextFrame();
}

// ---------------------------------------------------------------------------------------
// Mail

std::string ServiceManager::MissingMailSetting() const {
  // Gives the key of the first setting that is missing, in this order, and an empty string when
  // the account is complete. Only the key is returned, so the caller can log it without showing a
  // value.
  if (mailSmtpServer.empty()) return "smtp.host";
  if (mailUsernameCredential.empty()) return "smtp.user";
  if (mailPasswordCredential.empty()) return "smtp.password";
  if (mailFrom.empty()) return "smtp.sender";
  return "";
}

Routine ServiceManager::SendMailProcess() {
  // The same rule as in ServiceProcess: a retry arrives as ReTrying and passes.
  if (InFlight(currentServiceState)) co_return;
  currentServiceState = ConsultServiceState::Consulting;
  ++run_;
  currentMethod = kSendMailProcess;
  if (!IsValidMailAddress(mailTo)) {
    Log::Warning("Mail not sent: the recipient is not a valid address");
    // No retry is offered for a bad address or a missing setting, as the same fields would fail
    // again.
    Popup(mailFailAlertText, false);
    co_return;
  }
  if (const std::string missing = MissingMailSetting(); !missing.empty()) {
    Log::Error("Mail not sent: the setting {} is not set", missing);
    Popup(mailFailAlertText, false);
    co_return;
  }
  const Settings& settings = Settings::Current();
  MailServerConfig config{.host = mailSmtpServer,
                          .port = static_cast<int>(settings.GetInt("smtp.port", 587)),
                          .username = mailUsernameCredential,
                          .password = mailPasswordCredential,
                          .caFile = settings.GetString("smtp.ca_file", "")};
  // After the checks have run out, a retry can find the old sender still at work. It is set aside
  // for Update to drop, because replacing it here would destroy it in the middle of its send.
  if (mailSender_ && mailSender_->state() == MailSendState::Sending) {
    retiredSenders_.push_back(std::move(mailSender_));
  }
  mailSender_ = std::make_unique<MailSender>();
  (void)mailSender_->Send(std::move(config), {.from = mailFrom,
                                              .to = {mailTo},
                                              .subject = mailSubject,
                                              .body = mailBody,
                                              .html = mailBodyIsHtml});
  // Counted as sent only once the server has accepted the message; a refusal (login,
  // recipient, message, certificate) is reported as soon as the sender knows it.
  for (int check = 0; check <= kMailChecks; ++check) {
    // The first look comes at once, so a sender that is already done costs no wait. The state
    // stays Consulting during these pauses, which keeps a second mail run from replacing
    // `mailSender_`.
    if (check > 0) co_await WaitForSeconds(1.0f);
    if (mailSender_->state() != MailSendState::Done) continue;
    if (mailSender_->succeeded()) {
      mailSuccess = true;
      // Success stays up for pollers, as no release step follows; AwaitedMail frees the runner
      // itself.
      EndRequest(true, {});
    } else {
      Log::Warning("Mail not sent: {}", mailSender_->message());
      Popup(mailFailAlertText, true);
    }
    co_return;
  }
  Log::Warning("Mail not sent: the server did not finish within {} s", kMailChecks);
  Popup(mailFailAlertText, true);
}

// Compares the header with the token valid now, not the one valid when the request was sent. If
// the reader has signed in again meanwhile, the two differ, the result is empty and the new
// session is not blamed for the old refusal.
std::string ServiceManager::ReaderTokenSent() const {
  const std::string token = readerToken ? readerToken() : std::string();
  if (token.empty()) return {};
  const auto header = serviceHeaders.find("Authorization");
  if (header == serviceHeaders.end() || header->second != "Bearer " + token) return {};
  return token;
}

bool ServiceManager::RefusesReaderSession(const HttpResponse& answer) const {
  if (answer.status != 403 || ReaderTokenSent().empty()) return false;
  // A payment refused as someone else's, say, is not about the token; the JWT plugin's
  // token errors, and a bare 403, are.
  const std::string code = WordpressErrorCode(answer.body);
  // "jwt_auth_invalid_token" ends the session, as does a body without a readable code;
  // "rest_forbidden" does not, and OnResponse goes on to its other cases.
  return code.empty() || code.starts_with("jwt_auth");
}

ServiceHeaders ServiceManager::ReaderAuthorization() {
  const std::string token = readerToken ? readerToken() : std::string();
  if (token.empty()) return {};
  // ReaderTokenSent looks for exactly this header name and "Bearer " prefix, so the two must
  // change together.
  return {{"Authorization", "Bearer " + token}};
}

}  // namespace pelko
