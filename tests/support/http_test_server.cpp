/*
 * Gives HTTP client tests real loopback peers: an httplib server on its own thread, a port that
 * refuses, one that stays silent and one that ignores connects. Both server constructors end in
 * Listen, which installs the routes, binds and only then starts the thread. The destructor first
 * releases the handlers made by Hold, then stops and joins. Fetch starts a request and drives it
 * through PollUntil.
 */
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

namespace pelko::testing {

namespace {

// Sockets here are bound to port 0, so the kernel picks a free one; this reads the choice back,
// converted from network byte order.
int BoundPort(int fd) {
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
  return ntohs(bound.sin_port);
}

int LoopbackSocket() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ADD_FAILURE() << "cannot bind a loopback socket";
  }
  return fd;
}

}  // namespace

HttpTestServer::HttpTestServer(const std::function<void(httplib::Server&)>& routes)
    : server_(std::make_unique<httplib::Server>()) {
  Listen(routes);
}

HttpTestServer::HttpTestServer(const std::function<void(httplib::Server&)>& routes,
                               const TestCertificates& tls)
    : server_(std::make_unique<httplib::SSLServer>(tls.certFile.c_str(), tls.keyFile.c_str())),
      scheme_("https") {
  Listen(routes);
}

void HttpTestServer::Listen(const std::function<void(httplib::Server&)>& routes) {
  server_->set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
    // Counted before routing, so a request that matches no route counts too; Unhandled lets
    // httplib go on to the routes.
    ++seen_;
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_->set_keep_alive_max_count(1'000'000);
  // Stopping waits for idle kept-alive connections to time out; a client that outlives the
  // server (an engine declared before it) would hold each test up for the default 5 s.
  server_->set_keep_alive_timeout(1);
  server_->set_tcp_nodelay(true);
  routes(*server_);
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) ADD_FAILURE() << "the test server could not bind a loopback port";
  // The port is bound before the thread starts, and the constructor returns only once the server
  // runs: stop() has no effect on a server that is not running yet.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::yield();
}

HttpTestServer::~HttpTestServer() {
  {
    // Set under the mutex, so a handler between its check of stopping_ and its wait cannot miss
    // the notification. Held handlers must return before the join, since the listening thread
    // waits for its workers.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  released_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string HttpTestServer::Url(std::string_view path) const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

httplib::Server::Handler HttpTestServer::Hold() {
  return [this](const httplib::Request&, httplib::Response& res) {
    holding_ = true;
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return stopping_; });
    res.status = 503;
  };
}

int ClosedPort() {
  const int fd = LoopbackSocket();
  const int port = BoundPort(fd);
  close(fd);  // nothing listens there now; a connect is refused at once
  return port;
}

SilentListener::SilentListener() : fd_(LoopbackSocket()) {
  // The kernel completes connects from the backlog, so clients get through although nothing ever
  // calls accept.
  listen(fd_, 16);
  port_ = BoundPort(fd_);
}

SilentListener::~SilentListener() {
  close(fd_);
}

DeafListener::DeafListener() : fd_(LoopbackSocket()) {
  listen(fd_, 0);  // room for one connection that is never accepted
  port_ = BoundPort(fd_);
  filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  // This returns without an accept too, once the kernel has queued the connection. From then on
  // the queue is full.
  if (connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ADD_FAILURE() << "cannot fill the listen queue";
  }
}

DeafListener::~DeafListener() {
  close(filler_);
  close(fd_);
}

HttpResponse Fetch(HttpClient& client, HttpRequest request, std::chrono::milliseconds limit) {
  std::optional<HttpResponse> answer;
  const HttpRequestId id =
      client.Start(std::move(request), [&](const HttpResponse& a) { answer = a; });
  if (!PollUntil(
          client, [&] { return answer.has_value(); }, limit)) {
    // The callback refers to the local `answer`, so the request must not stay active after this
    // return.
    client.Cancel(id);
    ADD_FAILURE() << "the request did not end in time";
    return {};
  }
  return *answer;
}

// done() is tested before the clock, so a condition met by the last Poll still counts after the
// limit. Time-outs are noticed between waits: with a limit of 250 ms and full waits of 100 ms,
// false comes at about 300 ms.
bool PollUntil(HttpClient& client, const std::function<bool()>& done,
               std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  client.Poll();
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    client.Wait(std::chrono::milliseconds(100));
    client.Poll();
  }
  return true;
}

}  // namespace pelko::testing
