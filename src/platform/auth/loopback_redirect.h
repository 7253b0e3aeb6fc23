#pragma once
// The redirect end of an OAuth 2.0 sign-in by a native app (RFC 8252 §7.3): a listening
// socket on 127.0.0.1, on a port the system picks at run time, that waits for the one
// request the browser makes when the provider sends the reader back. It is polled from the
// frame loop (no thread of its own, so the answer is on the frame loop by construction),
// answers the browser with a short page and closes after that one answer; a time-out is
// the caller's, on its clock.
//
//   Result<std::unique_ptr<LoopbackRedirect>> listener = LoopbackRedirect::Open();
//   url += "&redirect_uri=" + FormEncode((*listener)->redirectUri());
//   ... each frame:
//   if (std::optional<RedirectQuery> back = (*listener)->Poll()) { back->at("code") ... }
//
// Requests for any other path (a browser's favicon) get a 404 and do not count. The query
// is never logged: it carries the authorization code.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/result.h"
#include "platform/store/unique_fd.h"

namespace pelko {

using RedirectQuery = std::map<std::string, std::string>;

class LoopbackRedirect {
 public:
  // Listens on 127.0.0.1 with a port picked by the system; `path` is the redirect's path.
  [[nodiscard]] static Result<std::unique_ptr<LoopbackRedirect>> Open(
      std::string path = "/pelko/oauth");
  ~LoopbackRedirect() = default;
  LoopbackRedirect(const LoopbackRedirect&) = delete;
  LoopbackRedirect& operator=(const LoopbackRedirect&) = delete;

  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] std::string redirectUri() const;
  [[nodiscard]] bool isOpen() const { return static_cast<bool>(listener_); }

  // The page the browser is shown after the redirect arrived (plain text, escaped here).
  void SetAnswerPage(std::string title, std::string text);

  // Takes what has arrived without waiting. The first complete GET of the redirect path is
  // answered and handed back, and the listener closes.
  [[nodiscard]] std::optional<RedirectQuery> Poll();
  void Close();

 private:
  struct Connection {
    UniqueFd fd;
    std::string received;
  };
  LoopbackRedirect(UniqueFd listener, int port, std::string path);
  void AcceptPending();
  // Reads what a connection has sent; true when it is finished (answered or broken).
  bool Read(Connection& connection, std::optional<RedirectQuery>& redirect);

  UniqueFd listener_;
  int port_ = 0;
  std::string path_;
  std::string answerTitle_ = "Pelko";
  std::string answerText_ = "Ya puedes cerrar esta ventana y volver a Pelko.";
  std::vector<Connection> connections_;
};

}  // namespace pelko
