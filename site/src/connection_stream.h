#pragma once
// httplib's view of one guarded connection while a worker serves a request: bytes the
// waiting room already read come first, then the socket, and no read waits past the
// connection's deadline. Writes wait at most `writeTimeout` for room each time.
//
//   ConnectionStream stream(connection, std::chrono::seconds(5));
//   server.process_request(stream, false, closed, nullptr);

#include <httplib.h>

#include <chrono>

#include "guarded_server.h"

namespace pelko::site {

class ConnectionStream : public httplib::Stream {
 public:
  ConnectionStream(GuardedConnection& connection, std::chrono::milliseconds writeTimeout)
      : connection(connection), writeTimeout(writeTimeout) {}

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return connection.fd; }

 private:
  GuardedConnection& connection;
  std::chrono::milliseconds writeTimeout;
};

// Waits until `fd` has `events` (POLLIN / POLLOUT), at most until `until`.
[[nodiscard]] bool WaitForSocket(int fd, short events, std::chrono::steady_clock::time_point until);

// The numeric address and port of the peer (`peer`) or of our own end of `fd`.
bool SocketAddress(int fd, bool peer, std::string& ip, int& port);

}  // namespace pelko::site
