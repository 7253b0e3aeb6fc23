#pragma once
// An in-process HTTP server on a loopback port chosen at run time, for the client-side
// benchmarks: keep-alive without limit and TCP_NODELAY, so every client reuses one
// connection and no side waits on Nagle. /small answers a short text as it is; /json the
// same text as JSON (which the server gzips for clients that accept it).

#include <httplib.h>

#include <string>
#include <thread>

namespace pelko::bench {

class LoopbackServer {
 public:
  LoopbackServer() {
    server_.set_keep_alive_max_count(100'000'000);
    server_.set_tcp_nodelay(true);
    server_.Get("/small", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"id":7,"name":"Ana"})", "application/octet-stream");
    });
    server_.Get("/json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"id":7,"name":"Ana"})", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~LoopbackServer() {
    server_.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  [[nodiscard]] std::string Url(bool json) const {
    return "http://127.0.0.1:" + std::to_string(port_) + (json ? "/json" : "/small");
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace pelko::bench
