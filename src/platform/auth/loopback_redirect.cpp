#include "platform/auth/loopback_redirect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "platform/auth/url_query.h"
#include "platform/html/html_escape.h"

namespace pelko {

namespace {

// Bounds what one connection can make the process buffer: the connection is dropped once it has
// sent more than 16384 bytes.
constexpr std::size_t kMaxRequestBytes = 16 * 1024;
constexpr std::size_t kMaxConnections = 8;

void SendAll(int fd, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return; without it, SIGPIPE would by default
    // end the process.
    const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;  // the browser went away; nothing to tell it
    sent += static_cast<std::size_t>(n);
  }
}

std::string HttpAnswer(const char* status, const std::string& html) {
  // Content-Length counts bytes, which is what size() gives for UTF-8 text.
  return std::string("HTTP/1.1 ") + status +
         "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
         "Connection: close\r\nContent-Length: " +
         std::to_string(html.size()) + "\r\n\r\n" + html;
}

}  // namespace

Result<std::unique_ptr<LoopbackRedirect>> LoopbackRedirect::Open(std::string path) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd) return Fail(std::string("cannot open the sign-in listener: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back below. The loopback
  // address keeps the listener unreachable from other machines.
  address.sin_port = 0;
  if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd.get(), 8) != 0) {
    return Fail(std::string("cannot listen on 127.0.0.1 for the sign-in: ") + std::strerror(errno));
  }
  socklen_t length = sizeof address;
  if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return Fail(std::string("cannot read the sign-in listener's port: ") + std::strerror(errno));
  }
  return std::unique_ptr<LoopbackRedirect>(
      new LoopbackRedirect(std::move(fd), ntohs(address.sin_port), std::move(path)));
}

LoopbackRedirect::LoopbackRedirect(UniqueFd listener, int port, std::string path)
    : listener_(std::move(listener)), port_(port), path_(std::move(path)) {}

std::string LoopbackRedirect::redirectUri() const {
  return "http://127.0.0.1:" + std::to_string(port_) + path_;
}

void LoopbackRedirect::SetAnswerPage(std::string title, std::string text) {
  answerTitle_ = std::move(title);
  answerText_ = std::move(text);
}

// A later Poll then finds no listener and no connections, and returns nothing.
void LoopbackRedirect::Close() {
  connections_.clear();
  listener_.Reset();
}

void LoopbackRedirect::AcceptPending() {
  while (listener_) {
    UniqueFd client(::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!client) return;  // nothing waiting (EAGAIN) or a connection that went away
    // Browsers open spare connections; the oldest idle one makes room for a new one.
    if (connections_.size() >= kMaxConnections) connections_.erase(connections_.begin());
    connections_.push_back({std::move(client), {}});
  }
}

// Returns true when the connection is finished and should be removed, false when more data may
// come. Partial requests stay in connection.received between calls; redirect is set only for the
// expected request.
bool LoopbackRedirect::Read(Connection& connection, std::optional<RedirectQuery>& redirect) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::recv(connection.fd.get(), buffer, sizeof buffer, 0);
    if (n == 0) return true;
    // An empty socket or an interrupted call means trying again at the next Poll; other errors end
    // the connection.
    if (n < 0) return !(errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    connection.received.append(buffer, static_cast<std::size_t>(n));
    if (connection.received.size() > kMaxRequestBytes) return true;
    // A blank line ends the HTTP headers, and a GET needs nothing after them. Searching the whole
    // buffer finds it even when it is split across two reads.
    if (connection.received.find("\r\n\r\n") != std::string::npos) break;
  }
  const std::string_view request = connection.received;
  const std::string_view line = request.substr(0, request.find("\r\n"));
  const std::size_t firstSpace = line.find(' ');
  const std::size_t secondSpace = line.find(' ', firstSpace + 1);
  const std::string_view method = line.substr(0, firstSpace);
  // For "GET /cb?code=a HTTP/1.1" the spaces are at 3 and 14, so the target is the 10 characters
  // "/cb?code=a". The path is then "/cb" and the query "code=a".
  const std::string_view target = firstSpace == std::string_view::npos
                                      ? std::string_view()
                                      : line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
  const std::size_t question = target.find('?');
  const std::string_view path = target.substr(0, question);
  // Browsers also ask for things like /favicon.ico; those get a 404 and the wait for the redirect
  // goes on.
  if (method != "GET" || path != path_) {
    SendAll(connection.fd.get(), HttpAnswer("404 Not Found", "<!doctype html><title>404</title>"));
    return true;
  }
  const std::string page = "<!doctype html><html lang=\"es\"><meta charset=\"utf-8\"><title>" +
                           EscapeHtml(answerTitle_) + "</title><body><h1>" +
                           EscapeHtml(answerTitle_) + "</h1><p>" + EscapeHtml(answerText_) +
                           "</p></body></html>";
  SendAll(connection.fd.get(), HttpAnswer("200 OK", page));
  // A request without a query still counts as the redirect and gives an empty result, which
  // differs from none having arrived.
  redirect = question == std::string_view::npos ? RedirectQuery{}
                                                : ParseQuery(target.substr(question + 1));
  return true;
}

std::optional<RedirectQuery> LoopbackRedirect::Poll() {
  AcceptPending();
  std::optional<RedirectQuery> redirect;
  for (std::size_t i = 0; i < connections_.size();) {
    if (Read(connections_[i], redirect)) {
      // Erasing moves the next connection into slot i, so the index advances only when this one is
      // kept.
      connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
    if (redirect) {
      // The answer has already been sent by Read, so the listener and the remaining spare
      // connections can go.
      Close();
      return redirect;
    }
  }
  return std::nullopt;
}

}  // namespace pelko
