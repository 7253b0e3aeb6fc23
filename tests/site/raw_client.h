#pragma once
// A raw TCP client of the site for tests that need what httplib's client cannot do: connect
// from another loopback address (any 127.x.y.z works), send a request head piece by piece,
// or hold a connection open without a word.
//
//   RawClient slow(site.Url(), "127.0.0.2");
//   slow.Send("GET / HTTP/1.1\r\n");
//   EXPECT_TRUE(slow.ClosedWithin(2000));

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace pelko::site::testing {

class RawClient {
 public:
  RawClient(const std::string& siteUrl, const std::string& source) {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port =
        htons(static_cast<std::uint16_t>(std::stoi(siteUrl.substr(siteUrl.rfind(':') + 1))));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    connected = bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
                connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  ~RawClient() { close(fd); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Send(const std::string& text) {
    return send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  }
  // Everything the site sends until it closes, or until `seconds` pass; nullopt when the
  // connection is still open then.
  std::optional<std::string> ReadUntilClosed(int seconds) {
    std::string received;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return received;
      received.append(buffer, static_cast<std::size_t>(n));
    }
    return std::nullopt;
  }

  // True when the site closes the connection within `ms` milliseconds.
  bool ClosedWithin(int ms) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buffer[4096];
    return recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0;
  }

  int fd = -1;
  bool connected = false;
};

// One request from `source` with "Connection: close"; answers everything the site sent back.
inline std::string RawRequest(const std::string& siteUrl, const std::string& source,
                              const std::string& method, const std::string& path,
                              const std::string& body, const std::string& headers = {}) {
  RawClient client(siteUrl, source);
  if (!client.connected) return "(not connected)";
  client.Send(method + " " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + headers +
              "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
              "\r\n\r\n" + body);
  return client.ReadUntilClosed(30).value_or("(no answer)");
}

}  // namespace pelko::site::testing
