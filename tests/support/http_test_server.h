#pragma once
// A real HTTP server on a loopback port chosen at run time, for tests that need one
// (cpp-httplib, one listening thread). Routes are set up before it starts listening.
// `Hold()` gives a handler that never answers until the server goes away, for time-out
// and abort cases.
//
//   HttpTestServer server([](httplib::Server& s) {
//     s.Get("/json", [](const auto&, auto& res) { res.set_content("{\"a\":1}", "application/json");
//     });
//   });
//   HttpResponse answer = Fetch(client, {.url = server.Url("/json")});

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/http_client.h"
#include "support/test_certificates.h"

namespace pelko::testing {

class HttpTestServer {
 public:
  explicit HttpTestServer(const std::function<void(httplib::Server&)>& routes);
  // The same over TLS with the given certificate (test_certificates.h); Url() says https.
  HttpTestServer(const std::function<void(httplib::Server&)>& routes, const TestCertificates& tls);
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] std::string Url(std::string_view path) const;
  // Requests that reached any handler so far.
  [[nodiscard]] int requestsSeen() const { return seen_.load(); }
  // A handler that keeps its request open until the server stops.
  [[nodiscard]] httplib::Server::Handler Hold();
  // True once a held request has arrived.
  [[nodiscard]] bool holding() const { return holding_.load(); }

 private:
  void Listen(const std::function<void(httplib::Server&)>& routes);

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_ = "http";
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> seen_{0};
  std::atomic<bool> holding_{false};
  std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
};

// A loopback port where nothing listens (connections are refused).
[[nodiscard]] int ClosedPort();

// A loopback socket that listens and never says a word: TCP connects, TLS never does.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  [[nodiscard]] int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A loopback port whose listen queue is full: new connection attempts get no answer at all
// (the kernel drops their SYNs), like a host behind a silent firewall.
class DeafListener {
 public:
  DeafListener();
  ~DeafListener();
  DeafListener(const DeafListener&) = delete;
  DeafListener& operator=(const DeafListener&) = delete;
  [[nodiscard]] int port() const { return port_; }

 private:
  int fd_ = -1;
  int filler_ = -1;  // the one connection that fills the queue
  int port_ = 0;
};

// Runs one request to its end by waiting on the client's sockets and polling; fails the
// test (and answers Error) if it has not ended after `limit`.
HttpResponse Fetch(HttpClient& client, HttpRequest request,
                   std::chrono::milliseconds limit = std::chrono::seconds(20));

// Polls until `done()` holds or `limit` passes; false on time-out.
bool PollUntil(HttpClient& client, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace pelko::testing
