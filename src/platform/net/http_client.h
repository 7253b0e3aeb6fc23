#pragma once
// The app's HTTP client: libcurl's multi interface, driven from the frame loop. There is
// no thread of its own: Poll() moves every transfer along without blocking and delivers
// the completions, so completion handlers always run on the frame-loop thread, inside
// Poll(). Attach the client to the engine and it polls once per frame (input hook).
//
// Ownership: the client owns every transfer it runs and a small pool of reused easy
// handles; the multi handle keeps the connection cache, so requests to the same host
// reuse one connection. Destroying the client drops all transfers without calling their
// handlers; a handler must not destroy the client that calls it. An attached client must
// be destroyed (or detached) before its engine.
//
// Policy, for every request: https anywhere, plain http only to loopback (also across
// redirects), at most `maxRedirects` redirects and only to http/https, certificates
// always verified (settings.caFile adds a trust anchor, for tests), answers larger than
// `maxResponseBytes` aborted while arriving, and CR/LF in any header, form-field name or
// value, or file name refused before sending. Requests that break the policy end with
// HttpOutcome::Error and a message naming the address, at the next Poll().
// Log lines carry the method, host+path, byte counts and the outcome only: never headers,
// query strings or bodies, which may hold credentials.
//
//   HttpClient client;
//   client.AttachTo(Engine::Current());
//   HttpRequestId id = client.Start({.url = "https://example.org/wp-json/x"},
//                                   [this](const HttpResponse& answer) { OnAnswer(answer); });
//   ... later, if the owner goes away first: client.Abort(id) (handler gets Aborted) or
//   client.Cancel(id) (handler not called).
//
// Without an engine (tests, benchmarks): loop `client.Wait(100ms); client.Poll();` —
// Wait sleeps on the sockets and curl's own timers, never longer than asked.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/http_types.h"

namespace pelko {

class Engine;

struct HttpClientSettings {
  // A PEM file of extra trusted certificates (the system's store stays in use).
  std::string caFile;
  std::string userAgent = "Pelko/0.1";
};

using HttpRequestId = std::uint64_t;
using HttpCompletion = std::function<void(const HttpResponse&)>;

class HttpClient {
 public:
  explicit HttpClient(HttpClientSettings settings = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a request; `onDone` is called exactly once, from Poll(), unless cancelled.
  [[nodiscard]] HttpRequestId Start(HttpRequest request, HttpCompletion onDone);
  // Ends a running request with HttpOutcome::Aborted (handler called at the next Poll).
  void Abort(HttpRequestId id);
  // Ends a running request without calling its handler (its owner is going away).
  void Cancel(HttpRequestId id);

  void Poll();
  // Blocks until a socket has news, a timer of curl's or ours is due, or `maxWait` passed.
  void Wait(std::chrono::milliseconds maxWait);

  [[nodiscard]] bool IsPending(HttpRequestId id) const;
  [[nodiscard]] std::size_t PendingCount() const;

  // Polls once per frame from the engine's input hook.
  void AttachTo(Engine& engine);
  void Detach();

  // Why the request would be refused before sending, or nullopt when it is acceptable.
  [[nodiscard]] static std::optional<std::string> Validate(const HttpRequest& request);

  struct Transfer;  // one running request; defined in the source

 private:
  void Setup(Transfer& transfer);
  void Finish(Transfer& transfer, int curlCode);
  void CheckStalls();
  void Complete(HttpRequestId id);
  void Recycle(Transfer& transfer);

  HttpClientSettings settings_;
  struct MultiHolder;
  std::unique_ptr<MultiHolder> multi_;
  std::map<HttpRequestId, std::unique_ptr<Transfer>> running_;
  std::vector<std::unique_ptr<Transfer>> done_;  // waiting for their handler at Poll()
  HttpRequestId nextId_ = 1;
  Engine* engine_ = nullptr;
  std::uint64_t hookToken_ = 0;
};

}  // namespace pelko
