/*
 * Moves bytes between httplib and one connection's socket under time limits. Both directions
 * follow the same loop: wait with poll, try a non-blocking call, and wait again if the socket was
 * not ready after all. Reads share the connection's fixed deadline, while a write gets a fresh
 * timeout for each wait. Bytes already held in the connection's buffer are served before the
 * socket is touched.
 */
#include "connection_stream.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pelko::site {

bool WaitForSocket(int fd, short events, std::chrono::steady_clock::time_point until) {
  for (;;) {
    // The remaining time is worked out anew on each turn, so interrupted polls do not stretch the
    // wait. Less than a whole millisecond rounds to zero and counts as expired.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd entry{fd, events, 0};
    // The cap keeps the value within an int; a longer wait simply takes several turns. A poll that
    // times out returns 0 and goes round to the check above.
    const int rc = poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), 1'000'000)));
    if (rc > 0) return true;  // an error or hang-up shows in the read or write that follows
    if (rc < 0 && errno != EINTR) return false;
  }
}

bool ConnectionStream::is_readable() const {
  return !connection.pending.empty() || WaitForSocket(connection.fd, POLLIN, connection.deadline);
}

bool ConnectionStream::is_writable() const {
  return WaitForSocket(connection.fd, POLLOUT, std::chrono::steady_clock::now() + writeTimeout);
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
  // Buffered bytes are handed out even after the deadline. With 10 pending and room for 4, this
  // returns 4 and leaves 6; it does not top up from the socket.
  if (!connection.pending.empty()) {
    const std::size_t n = std::min(size, connection.pending.size());
    std::memcpy(ptr, connection.pending.data(), n);
    connection.pending.erase(0, n);
    return static_cast<ssize_t>(n);
  }
  for (;;) {
    if (!WaitForSocket(connection.fd, POLLIN, connection.deadline)) return -1;
    // Readiness can be gone by the time of the call, and a blocking recv would then outlast the
    // deadline. A result of 0 means the peer has closed its side.
    const ssize_t n = recv(connection.fd, ptr, size, MSG_DONTWAIT);
    if (n >= 0) return n;
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
  }
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
  for (;;) {
    if (!is_writable()) return -1;
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that could end
    // the process. Fewer bytes than asked may be sent, and the count is returned.
    const ssize_t n = send(connection.fd, ptr, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n >= 0) return n;
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
  }
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  ip = connection.address;
  port = connection.port;
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  SocketAddress(connection.fd, false, ip, port);
}

bool SocketAddress(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  // Cleared first, so a failed lookup leaves an empty address and port 0.
  ip.clear();
  port = 0;
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  if ((peer ? getpeername(fd, raw, &length) : getsockname(fd, raw, &length)) != 0) return false;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  } else {
    return false;
  }
  ip = text;
  return true;
}

}  // namespace pelko::site
