#pragma once
// scripts/mail-sink started for one test: a real SMTP server with STARTTLS and AUTH on a
// loopback port chosen at run time, storing each accepted message as a .eml file in a
// fresh folder of its own. Reuse it in any test that sends mail (the mailed codes can be
// read back from Messages()).
//
//   MailSink sink;                       // user "pelko", a random password
//   MailServerConfig smtp = sink.Config();
//   ... send ...
//   EXPECT_THAT(sink.Messages(), ElementsAre(HasSubstr("Subject: Test Mail")));

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/mail_sender.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace pelko::testing {

struct MailSinkOptions {
  std::vector<std::string> refusedRecipients{};
  bool refuseMessages = false;
  bool stallStartTls = false;  // never completes the TLS handshake
};

class MailSink {
 public:
  explicit MailSink(MailSinkOptions options = {});
  ~MailSink();
  MailSink(const MailSink&) = delete;
  MailSink& operator=(const MailSink&) = delete;

  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] const std::string& caFile() const { return caFile_; }
  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }
  [[nodiscard]] const std::string& user() const { return user_; }
  [[nodiscard]] const std::string& password() const { return password_; }
  // Host localhost (the certificate's name), the sink's port, account and CA file.
  [[nodiscard]] MailServerConfig Config() const;
  // The stored messages, oldest first, each as its full text.
  [[nodiscard]] std::vector<std::string> Messages() const;

 private:
  TempFolder root_;  // certificates and messages of this sink only
  std::filesystem::path folder_;
  std::string user_ = "pelko";
  std::string password_;
  std::string caFile_;
  int port_ = 0;
  std::unique_ptr<ChildProcess> process_;
};

// The validation codes in the stored messages, oldest first (the number each code mail
// carries between <strong> and </strong>).
[[nodiscard]] std::vector<int> MailedCodes(const MailSink& sink);

}  // namespace pelko::testing
