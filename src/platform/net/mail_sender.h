#pragma once
// Sends one e-mail over SMTP on a worker thread of its own (libcurl), so the frame loop
// never blocks; the frame loop polls state(), and once it reads Done, succeeded() and
// message() hold the outcome (they cross threads through atomics: the worker writes the
// message, then publishes Done with release ordering).
//
// The connection always upgrades with STARTTLS before anything else is said (a server
// that does not offer it fails), the server's certificate is checked by the standard
// validation (config.caFile adds a trust anchor, for tests), and the login happens only
// inside TLS. A mail counts as sent only when the server has accepted the message after
// DATA; a refused login, recipient or message is a failure carrying the server's reply.
// The whole send is bounded by config.timeout (20 s by default): a server that never
// completes its side ends as a failure, not a hang.
//
// Ownership: the sender owns its thread. Destroying it while a send runs stops that send
// (within about a second) and waits for the thread. Credentials are never logged.
//
//   MailSender sender;
//   sender.Send(settings.smtp, {.from = settings.mailFrom, .to = {"ana@example.org"},
//                               .subject = "Código", .body = "1234"});
//   ... each frame: if (sender.state() == MailSendState::Done) use sender.succeeded() ...

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/net/mail_message.h"

namespace pelko {

struct MailServerConfig {
  std::string host{};  // the relay's host name (a setting; never built in)
  int port = 587;      // submission port; STARTTLS is always required
  std::string username{};
  std::string password{};                     // never logged
  std::string caFile{};                       // extra trusted CA certificates (PEM), for tests
  std::chrono::milliseconds timeout{20'000};  // the whole send, connection included
};

enum class MailSendState { Idle, Sending, Done };

class MailSender {
 public:
  MailSender() = default;
  ~MailSender();
  MailSender(const MailSender&) = delete;
  MailSender& operator=(const MailSender&) = delete;

  // Starts a send. False (and nothing changes) while one is Sending. A message or
  // configuration that cannot be sent (bad address, line break in a header, no host)
  // ends Done and failed at once, without a connection.
  bool Send(MailServerConfig config, MailMessage message);

  [[nodiscard]] MailSendState state() const { return state_.load(std::memory_order_acquire); }
  // Meaningful once state() is Done.
  [[nodiscard]] bool succeeded() const { return succeeded_.load(std::memory_order_acquire); }
  // Once Done: what happened ("sent", or what failed with the server's reply).
  [[nodiscard]] const std::string& message() const { return message_; }

 private:
  void Run(std::stop_token stop, MailServerConfig config, std::string from,
           std::vector<std::string> recipients, std::string text);
  void Publish(bool success, std::string message);

  std::atomic<MailSendState> state_{MailSendState::Idle};
  std::atomic<bool> succeeded_{false};
  std::string message_;  // written by the worker before Done, read after
  std::jthread worker_;
};

}  // namespace pelko
