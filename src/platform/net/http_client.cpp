/*
 * Drives HTTP transfers through curl's multi interface and hands each result to its handler from
 * Poll. Start wraps the request in a heap-allocated Transfer, checks it with Validate, lets Setup
 * turn it into curl options and stores it in running_. While curl works, the callbacks write into
 * that same Transfer: body, headers, time of last progress and the reason for a refusal. Finish,
 * CheckStalls and Abort decide the outcome and go through Complete, which recycles the easy handle
 * and moves the Transfer to done_, where it waits for delivery. Nothing here takes a lock, so
 * calls on one client have to come from one thread.
 */
#include "platform/net/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/net/curl_handles.h"
#include "platform/net/header_safety.h"
#include "platform/net/url_policy.h"

namespace pelko {

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr std::size_t kEasyPoolSize = 8;

// Rejects an empty name, control characters, spaces, the colon and bytes from 0x7f up, so a name
// can neither end its line nor run into the value: "X-Id" passes, "X Id" and "X:Id" do not.
bool IsHeaderName(std::string_view name) {
  if (name.empty()) return false;
  return std::none_of(name.begin(), name.end(),
                      [](unsigned char c) { return c <= ' ' || c == ':' || c >= 0x7f; });
}

// Ignores letter case, so a caller's "content-type" counts as "Content-Type". Lengths are compared
// first because strncasecmp looks at no more than name.size() characters and would accept a longer
// name that starts the same.
bool HasHeader(const std::vector<HttpHeader>& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const HttpHeader& h) {
    return h.name.size() == name.size() &&
           strncasecmp(h.name.data(), name.data(), name.size()) == 0;
  });
}

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Text made of blanks alone has no first character to keep; without this return, substr would be
  // given npos and throw.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

// The pool is declared after the multi handle and is therefore destroyed before it.
struct HttpClient::MultiHolder {
  CurlMulti multi = MakeCurlMulti();
  std::vector<CurlEasy> pool;  // reset easy handles ready for the next request
};

// State of one request from Start until its handler returns. curl holds the address of this object
// and pointers into its members, so it stays in one heap allocation while its unique_ptr moves
// from running_ to done_.
struct HttpClient::Transfer {
  HttpRequestId id = 0;
  HttpRequest request;
  HttpCompletion onDone;
  HttpResponse response;
  CurlSlist headers;
  CurlMime mime;
  std::string formBody;
  bool inMulti = false;
  bool connected = false;  // a connection was up (set by curl just before sending)
  bool tooLarge = false;
  std::string refusal;  // set when a callback refused the transfer midway
  SteadyClock::time_point lastProgress = SteadyClock::now();
  // Byte counters at the last OnProgress call that saw a change; they tell real movement from a
  // merely periodic call.
  curl_off_t lastUp = 0;
  curl_off_t lastDown = 0;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // Last, so it goes first: curl may look at the lists, buffers and body above until then.
  CurlEasy easy;

  [[nodiscard]] std::string Where() const {
    return std::string(ToString(request.method)) + " " + HostAndPath(request.url);
  }
};

namespace {

using Transfer = HttpClient::Transfer;

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  t.lastProgress = SteadyClock::now();
  long status = 0;
  curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status >= 400) {
    // With a limit of 65536 and 60000 bytes kept, room is 5536: a 16384-byte piece adds 5536 bytes
    // and later pieces add none. The comparison comes first because the subtraction is unsigned
    // and would wrap.
    const std::size_t room = t.request.maxErrorBodyBytes > t.response.body.size()
                                 ? t.request.maxErrorBodyBytes - t.response.body.size()
                                 : 0;
    t.response.body.append(data, std::min(n, room));
    return n;  // the rest of an error page is read and dropped
  }
  // An answer of exactly maxResponseBytes still passes. The flag lets Finish tell this stop from
  // other write errors.
  if (t.response.body.size() + n > t.request.maxResponseBytes) {
    t.tooLarge = true;
    return 0;  // curl ends the transfer with CURLE_WRITE_ERROR
  }
  t.response.body.append(data, n);
  return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  t.lastProgress = SteadyClock::now();
  const std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    // A new answer begins (after a redirect or a 100 Continue): forget the previous one.
    t.response.headers.clear();
    t.response.statusMessage.clear();
    // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so the phrase starts at 13. HTTP/2
    // carries no phrase; the message then stays empty and Finish fills in a standard one.
    const auto codeStart = line.find(' ');
    if (codeStart != std::string_view::npos) {
      const auto textStart = line.find(' ', codeStart + 1);
      if (textStart != std::string_view::npos) {
        t.response.statusMessage = Trim(line.substr(textStart + 1));
      }
    }
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    t.response.headers.push_back({Trim(line.substr(0, colon)), Trim(line.substr(colon + 1))});
  }
  return n;
}

std::size_t OnReadBody(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  try {
    return t.request.body.reader(buffer, size * count);
  } catch (const std::exception& e) {
    // The exception must not unwind through curl's C code, so it becomes a stored message and an
    // abort code; Finish later reports the message.
    t.refusal = "the body stream of " + t.Where() + " failed: " + e.what();
    return CURL_READFUNC_ABORT;
  }
}

int OnProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
  auto& t = *static_cast<Transfer*>(user);
  // curl also calls this while nothing moves. Refreshing lastProgress without a changed counter
  // would keep CheckStalls from ever seeing a stall.
  if (up != t.lastUp || down != t.lastDown) {
    t.lastUp = up;
    t.lastDown = down;
    t.lastProgress = SteadyClock::now();
  }
  return 0;
}

// Called before every new connection, including those a redirect opens: the place to
// check that plain http stays on the loopback host, before a byte leaves.
curl_socket_t OnOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
  auto& t = *static_cast<Transfer*>(user);
  char* url = nullptr;
  curl_easy_getinfo(t.easy.get(), CURLINFO_EFFECTIVE_URL, &url);
  const auto parts = ParseUrl(url ? url : "");
  // The effective URL is that of the current redirect hop, not the one first asked for. One that
  // cannot be parsed is treated like plain http.
  if (!parts || parts->scheme != "https") {
    char ip[INET6_ADDRSTRLEN] = {};
    const void* raw = nullptr;
    if (address->family == AF_INET) {
      raw = &reinterpret_cast<const sockaddr_in*>(&address->addr)->sin_addr;
    } else if (address->family == AF_INET6) {
      raw = &reinterpret_cast<const sockaddr_in6*>(&address->addr)->sin6_addr;
    }
    // The numeric address is checked, not the host name, so a name that resolves elsewhere is
    // refused too. Address families other than IPv4 and IPv6 leave raw null and are refused as
    // well.
    if (!raw || !inet_ntop(address->family, raw, ip, sizeof ip) || !IsLoopbackHost(ip)) {
      t.refusal =
          "plain http to a non-loopback address (" + std::string(ip) + ") refused for " + t.Where();
      return CURL_SOCKET_BAD;
    }
  }
  // SOCK_CLOEXEC keeps the socket from being inherited by programs this process executes.
  return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// Called once a connection is up (new or reused), just before the request goes out.
int OnConnected(void* user, char*, char*, int, int) {
  auto& t = *static_cast<Transfer*>(user);
  // From here on the processing timeout applies: CheckStalls and Wait skip transfers without this
  // flag, and Finish uses it to name the kind of timeout.
  t.connected = true;
  t.lastProgress = SteadyClock::now();
  return CURL_PREREQFUNC_OK;
}

// Percent-encodes text for a url-encoded form. curl allocates the result, so it is copied and
// released with curl_free; a failed escape yields an empty string.
std::string Escape(CURL* easy, const std::string& text) {
  char* escaped = curl_easy_escape(easy, text.c_str(), static_cast<int>(text.size()));
  std::string copy = escaped ? escaped : "";
  curl_free(escaped);
  return copy;
}

}  // namespace

HttpClient::HttpClient(HttpClientSettings settings)
    : settings_(std::move(settings)), multi_(std::make_unique<MultiHolder>()) {
  // Several requests to one host share a connection instead of opening more.
  curl_multi_setopt(multi_->multi.get(), CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
}

HttpClient::~HttpClient() {
  // The hook calls Poll on this object, so it has to go before anything is torn down.
  Detach();
  for (auto& [id, transfer] : running_) {
    // An easy handle must leave the multi handle before it is freed, which happens when running_
    // is cleared. Recycle is not needed, as the pool is about to go too.
    if (transfer->inMulti) curl_multi_remove_handle(multi_->multi.get(), transfer->easy.get());
  }
  running_.clear();
  done_.clear();
}

// Returns the first problem found, or nullopt. Setup relies on these checks, among them that the
// URL is acceptable and that at most one kind of body is present.
std::optional<std::string> HttpClient::Validate(const HttpRequest& request) {
  if (auto error = CheckUrlAllowed(request.url)) return error;
  const std::string where = std::string(ToString(request.method)) + " " + HostAndPath(request.url);
  for (const HttpHeader& h : request.headers) {
    if (!IsHeaderName(h.name)) return "bad header name '" + h.name + "' in " + where;
    if (ContainsLineBreak(h.value)) return "header '" + h.name + "' holds a line break in " + where;
  }
  for (const HttpFormField& f : request.formFields) {
    if (ContainsLineBreak(f.name) || ContainsLineBreak(f.value)) {
      return "form field '" + f.name + "' holds a line break in " + where;
    }
  }
  for (const HttpFileField& f : request.fileFields) {
    if (ContainsLineBreak(f.name) || ContainsLineBreak(f.fileName) ||
        ContainsLineBreak(f.contentType)) {
      return "file field '" + f.name + "' holds a line break in " + where;
    }
  }
  const bool hasForm = !request.formFields.empty() || !request.fileFields.empty();
  const bool hasBody = request.body.kind != HttpBody::Kind::None;
  if (hasForm && hasBody) return "both a body and form fields given for " + where;
  // Setup picks body options independently of the method, so a body on GET or HEAD has to be
  // stopped here.
  if ((hasForm || hasBody) &&
      (request.method == HttpMethod::Get || request.method == HttpMethod::Head)) {
    return "a " + std::string(ToString(request.method)) + " cannot carry a body: " + where;
  }
  if (request.body.kind == HttpBody::Kind::Stream && !request.body.reader) {
    return "a stream body without a reader for " + where;
  }
  if (request.maxRedirects < 0) return "negative redirect limit for " + where;
  return std::nullopt;
}

HttpRequestId HttpClient::Start(HttpRequest request, HttpCompletion onDone) {
  auto transfer = std::make_unique<Transfer>();
  // The id is taken before any check, so a refused request has one too and can be cancelled or
  // matched like the rest.
  transfer->id = nextId_++;
  transfer->request = std::move(request);
  transfer->onDone = std::move(onDone);
  transfer->response.url = transfer->request.url;
  const HttpRequestId id = transfer->id;

  if (auto refusal = Validate(transfer->request)) {
    Log::Warning("HTTP {} refused: {}", transfer->Where(), *refusal);
    transfer->response.outcome = HttpOutcome::Error;
    transfer->response.error = *refusal;
    // Queued rather than reported from here, so the caller holds the id before its handler can
    // run.
    done_.push_back(std::move(transfer));
    return id;
  }
  if (!multi_->pool.empty()) {
    transfer->easy = std::move(multi_->pool.back());
    multi_->pool.pop_back();
  } else {
    transfer->easy = MakeCurlEasy();
  }
  Setup(*transfer);
  const CURLMcode added = curl_multi_add_handle(multi_->multi.get(), transfer->easy.get());
  if (added != CURLM_OK) {
    // The outcome is still the default, Error. The handle never joined the multi handle, so the
    // transfer bypasses Complete and its handle is freed along with it.
    transfer->response.error = transfer->Where() + ": " + curl_multi_strerror(added);
    done_.push_back(std::move(transfer));
    return id;
  }
  transfer->inMulti = true;
  transfer->lastProgress = SteadyClock::now();
  running_.emplace(id, std::move(transfer));
  return id;
}

// Sets up a handle that is new or was reset by Recycle, so no option is left over from an earlier
// request. The request must already be in its final place in the Transfer, since curl keeps
// pointers to body data instead of copying it.
void HttpClient::Setup(Transfer& t) {
  CURL* easy = t.easy.get();
  const HttpRequest& r = t.request;
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, settings_.userAgent.c_str());
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");

  // Where it may go.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  const bool secure = ParseUrl(r.url)->scheme == "https";
  // A request that began on https cannot be redirected down to http, while one to a loopback http
  // server may move up to https.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, r.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(r.maxRedirects));
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, OnOpenSocket);
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &t);
  // Loopback requests bypass a proxy set in the environment; otherwise OnOpenSocket would be shown
  // the proxy's address instead of the loopback one.
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, OnConnected);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, &t);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.caFile.c_str());

  // How long it may take. The no-progress watchdog is ours (CheckStalls): curl's
  // low-speed limit only counts whole seconds.
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connectTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.totalTimeout.count()));
  // Lets curl refuse an answer by its announced length; OnBody counts the bytes that arrive, which
  // covers answers without one.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxResponseBytes));

  // What comes back.
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
  // curl calls the progress function only when NOPROGRESS is off.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);

  // The method and what goes out.
  switch (r.method) {
    case HttpMethod::Get:
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
      break;
    case HttpMethod::Head:
      // NOBODY also tells curl not to wait for a body, which a HEAD answer lacks even when it
      // announces a length.
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
      break;
    case HttpMethod::Post:
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      break;
    case HttpMethod::Put:
    case HttpMethod::Patch:
    case HttpMethod::Delete: {
      // Sent like a POST when there is something to send, otherwise as a bare request.
      const bool carries =
          !r.fileFields.empty() || !r.formFields.empty() || r.body.kind != HttpBody::Kind::None;
      if (carries) curl_easy_setopt(easy, CURLOPT_POST, 1L);
      // This replaces just the verb; the option above decides whether a body is sent. The
      // temporary string is fine because curl copies it.
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, std::string(ToString(r.method)).c_str());
      break;
    }
  }
  const bool isPost = r.method == HttpMethod::Post;
  if (!r.fileFields.empty()) {
    // File fields force multipart, and the plain fields then become parts ahead of the files. curl
    // copies the part data but not the mime structure, so t.mime has to live until Recycle.
    t.mime.reset(curl_mime_init(easy));
    for (const HttpFormField& f : r.formFields) {
      curl_mimepart* part = curl_mime_addpart(t.mime.get());
      curl_mime_name(part, f.name.c_str());
      curl_mime_data(part, f.value.data(), f.value.size());
    }
    for (const HttpFileField& f : r.fileFields) {
      curl_mimepart* part = curl_mime_addpart(t.mime.get());
      curl_mime_name(part, f.name.c_str());
      curl_mime_filename(part, f.fileName.c_str());
      curl_mime_type(part, f.contentType.c_str());
      curl_mime_data(part, reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size());
    }
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, t.mime.get());
  } else if (!r.formFields.empty()) {
    for (const HttpFormField& f : r.formFields) {
      // A field "a b" with value "1&2" becomes "a%20b=1%262", so a separator inside a value cannot
      // be taken for one between fields.
      if (!t.formBody.empty()) t.formBody += '&';
      t.formBody += Escape(easy, f.name) + '=' + Escape(easy, f.value);
    }
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.formBody.size()));
    // curl keeps this pointer, so formBody must not change after this line.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.formBody.c_str());
  } else if (r.body.kind == HttpBody::Kind::Raw) {
    // The explicit size lets the body contain zero bytes; without it curl would measure the data
    // with strlen.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(r.body.bytes.size()));
    // Never a null pointer: curl would then read the body from stdin.
    static const char kNothing[] = "";
    curl_easy_setopt(
        easy, CURLOPT_POSTFIELDS,
        r.body.bytes.empty() ? kNothing : reinterpret_cast<const char*>(r.body.bytes.data()));
  } else if (r.body.kind == HttpBody::Kind::Stream) {
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, OnReadBody);
    curl_easy_setopt(easy, CURLOPT_READDATA, &t);
    // A size of -1 tells curl that the length is unknown.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     r.body.size ? static_cast<curl_off_t>(*r.body.size) : curl_off_t{-1});
  } else if (isPost) {  // an empty body, never one read from stdin
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
  }

  for (const HttpHeader& h : r.headers) {
    // "Name;" is curl's way to send a header with an empty value.
    t.headers.Append(h.value.empty() ? h.name + ";" : h.name + ": " + h.value);
  }
  const bool hasOwnBody = r.body.kind != HttpBody::Kind::None;
  // Without this, curl would label a raw or streamed body as a url-encoded form. Real forms are
  // left to curl, which sets the type itself, including the multipart boundary.
  if (hasOwnBody && !HasHeader(r.headers, "Content-Type")) {
    t.headers.Append("Content-Type: application/octet-stream");
  }
  // curl would otherwise wait up to a second for "100 Continue" before larger bodies.
  if (!HasHeader(r.headers, "Expect")) t.headers.Append("Expect:");
  // curl does not copy the list, so it stays in the Transfer until Recycle has reset the handle.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers.get());
}

// One round: let curl move data, settle what it finished, end stalled transfers, then call
// handlers. Handlers come last, when curl's messages are drained and no loop over running_ is
// active.
void HttpClient::Poll() {
  CURLM* multi = multi_->multi.get();
  int running = 0;
  curl_multi_perform(multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    // Setup stored the Transfer's address as the private pointer, which leads from curl's handle
    // back to our record.
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    if (transfer) Finish(*transfer, message->data.result);
  }
  // Runs after the messages are drained, so a transfer that has just finished is no longer in
  // running_ and cannot be reported as stalled.
  CheckStalls();

  // Handlers may start, abort or cancel requests. Only what was done when delivery began is
  // delivered now (a refused request started by a handler waits for the next Poll), and a
  // request cancelled by an earlier handler is not delivered at all.
  std::vector<HttpRequestId> due;
  for (const auto& transfer : done_) due.push_back(transfer->id);
  // Ids are used because handlers can change done_ and invalidate iterators. If 3, 4 and 5 are due
  // and the handler of 3 cancels 5 and starts a refused 9, then 4 is delivered, 5 is skipped and 9
  // waits.
  for (HttpRequestId id : due) {
    auto found =
        std::find_if(done_.begin(), done_.end(), [id](const auto& t) { return t->id == id; });
    if (found == done_.end()) continue;
    // Taken out of done_ before the call, so the response stays alive even if the handler cancels
    // its own id, and IsPending is already false for it.
    std::unique_ptr<Transfer> transfer = std::move(*found);
    done_.erase(found);
    if (transfer->onDone) transfer->onDone(transfer->response);
  }
}

// Turns curl's result into an outcome. Our own flags are tested before the general codes, because
// a stop by one of our callbacks reaches this point as an unspecific curl error.
void HttpClient::Finish(Transfer& t, int curlCode) {
  const auto code = static_cast<CURLcode>(curlCode);
  HttpResponse& answer = t.response;
  if (code == CURLE_OK) {
    answer.outcome = HttpOutcome::Finished;
    curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &answer.status);
    if (answer.statusMessage.empty()) {
      answer.statusMessage = std::string(StandardReasonPhrase(answer.status));
    }
  } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    answer.outcome = HttpOutcome::Error;
    answer.error = "the answer to " + t.Where() + " is larger than " +
                   std::to_string(t.request.maxResponseBytes) + " bytes";
  } else if (!t.refusal.empty()) {
    answer.outcome = HttpOutcome::Error;
    answer.error = t.refusal;
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    // curl uses one code for both timeouts; whether a connection ever came up decides between
    // them.
    answer.outcome =
        t.connected ? HttpOutcome::ProcessingTimedOut : HttpOutcome::ConnectionTimedOut;
    answer.error = t.Where() + ": " + (t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code));
  } else {
    answer.outcome = HttpOutcome::Error;
    answer.error = t.Where() + ": " + (t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code));
  }
  // A partial body is dropped, so a caller cannot mistake it for a full answer.
  if (answer.outcome != HttpOutcome::Finished) answer.body.clear();
  Complete(t.id);
}

// Ends transfers that moved no byte for longer than their processingTimeout. A limit of zero or
// less turns the check off, and before a connection is up curl's connect timeout applies instead.
void HttpClient::CheckStalls() {
  const auto now = SteadyClock::now();
  std::vector<HttpRequestId> stalled;
  for (auto& [id, t] : running_) {
    const auto limit = t->request.processingTimeout;
    if (t->connected && limit.count() > 0 && now - t->lastProgress > limit) stalled.push_back(id);
  }
  // A second loop is needed because Complete erases from running_, which would break the iteration
  // above.
  for (HttpRequestId id : stalled) {
    Transfer& t = *running_.at(id);
    t.response.outcome = HttpOutcome::ProcessingTimedOut;
    t.response.error = t.Where() + ": nothing received for " +
                       std::to_string(t.request.processingTimeout.count()) + " ms";
    t.response.body.clear();
    Complete(id);
  }
}

// Moves a transfer from running_ to done_; its outcome must be set beforehand, as it is logged
// here. An id that is not running is ignored.
void HttpClient::Complete(HttpRequestId id) {
  auto found = running_.find(id);
  if (found == running_.end()) return;
  std::unique_ptr<Transfer> transfer = std::move(found->second);
  running_.erase(found);
  const HttpResponse& answer = transfer->response;
  if (answer.outcome == HttpOutcome::Finished) {
    Log::Info("HTTP {}: {} ({} bytes)", transfer->Where(), answer.status, answer.body.size());
  } else {
    Log::Warning("HTTP {}: {} - {}", transfer->Where(), ToString(answer.outcome), answer.error);
  }
  Recycle(*transfer);
  done_.push_back(std::move(transfer));
}

// Takes the handle back from a transfer that has ended. The order matters: out of the multi
// handle, then reset, and only then are the lists it pointed to freed.
void HttpClient::Recycle(Transfer& t) {
  if (t.inMulti) curl_multi_remove_handle(multi_->multi.get(), t.easy.get());
  t.inMulti = false;
  if (!t.easy) return;
  // Reset keeps the handle's caches; the connection itself lives in the multi handle.
  curl_easy_reset(t.easy.get());
  t.mime.reset();  // the handle no longer points at them
  t.headers = CurlSlist();
  // Up to kEasyPoolSize handles are kept for Start; one beyond that is freed by the reset below.
  if (multi_->pool.size() < kEasyPoolSize) multi_->pool.push_back(std::move(t.easy));
  t.easy.reset();
}

// Acts on running transfers only: a request that already sits in done_ keeps the result it has.
void HttpClient::Abort(HttpRequestId id) {
  auto found = running_.find(id);
  if (found == running_.end()) return;
  Transfer& t = *found->second;
  t.response.outcome = HttpOutcome::Aborted;
  t.response.error = t.Where() + ": aborted by its owner";
  t.response.body.clear();
  Complete(id);
}

// Looks in both places, since a request may have ended and still be waiting for delivery. Its
// handler is destroyed with it, uncalled.
void HttpClient::Cancel(HttpRequestId id) {
  auto found = running_.find(id);
  if (found != running_.end()) {
    Recycle(*found->second);
    running_.erase(found);
  }
  std::erase_if(done_, [id](const auto& t) { return t->id == id; });
}

void HttpClient::Wait(std::chrono::milliseconds maxWait) {
  // Results are already waiting for Poll, so sleeping would only delay them.
  if (!done_.empty()) return;
  auto wait = maxWait;
  const auto now = SteadyClock::now();
  for (const auto& [id, t] : running_) {
    if (!t->connected || t->request.processingTimeout.count() <= 0) continue;
    // With 4.6 ms left the cast gives 4 and the added millisecond makes 5, so on waking
    // CheckStalls, which wants strictly more than the limit, finds the stall. A long overdue
    // transfer is clamped to 0, since curl rejects a negative timeout.
    const auto due = std::chrono::duration_cast<std::chrono::milliseconds>(
        t->lastProgress + t->request.processingTimeout - now);
    wait =
        std::min(wait, std::max(due + std::chrono::milliseconds(1), std::chrono::milliseconds(0)));
  }
  curl_multi_poll(multi_->multi.get(), nullptr, 0, static_cast<int>(wait.count()), nullptr);
}

// Stays true after the transfer has ended, until Poll takes it out for its handler.
bool HttpClient::IsPending(HttpRequestId id) const {
  return running_.contains(id) ||
         std::any_of(done_.begin(), done_.end(), [id](const auto& t) { return t->id == id; });
}

std::size_t HttpClient::PendingCount() const {
  return running_.size() + done_.size();
}

// Detaching first keeps the client to one hook, so attaching again moves it instead of polling
// twice. The hook captures this object's address.
void HttpClient::AttachTo(Engine& engine) {
  Detach();
  engine_ = &engine;
  hookToken_ = engine.AddHook(FrameHook::Input, [this] { Poll(); });
}

void HttpClient::Detach() {
  if (engine_) engine_->RemoveHook(hookToken_);
  // Clearing the pointer makes a second call harmless, such as the destructor's after a manual
  // Detach.
  engine_ = nullptr;
}

}  // namespace pelko
