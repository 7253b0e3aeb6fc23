/*
 * Starts the mail script as a child process, learns its port and CA file from its first output
 * lines, and reads the stored messages back from disk. Config hands a client the same account that
 * was passed on the command line. MailedCodes works on Messages, so both see just what has been
 * stored at the time of the call.
 */
#include "support/mail_sink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

namespace pelko::testing {

MailSink::MailSink(MailSinkOptions options) {
  folder_ = root_.path() / "messages";
  std::random_device random;
  password_ = "pw-" + std::to_string(random()) + std::to_string(random());
  std::vector<std::string> argv = {"/usr/bin/python3",
                                   std::string(PELKO_SOURCE_DIR) + "/scripts/mail-sink",
                                   "--port",
                                   "0",
                                   "--folder",
                                   folder_.string(),
                                   "--state",
                                   (root_.path() / "state").string(),
                                   "--user",
                                   user_,
                                   "--password",
                                   password_,
                                   "--exit-on-stdin-eof"};
  for (const std::string& refused : options.refusedRecipients) {
    argv.insert(argv.end(), {"--refuse-recipient", refused});
  }
  if (options.refuseMessages) argv.push_back("--refuse-messages");
  if (options.stallStartTls) argv.push_back("--stall-starttls");
  process_ = std::make_unique<ChildProcess>(argv);
  // Reads at most three lines, in any order, and stops early when the output ends or a line takes
  // over 20 s. "PORT=4025" gives 4025; without such a line port_ stays 0 and the test fails below.
  for (int i = 0; i < 3; ++i) {
    auto line = process_->ReadLine(std::chrono::seconds(20));
    if (!line) break;
    if (line->starts_with("PORT=")) port_ = std::stoi(line->substr(5));
    if (line->starts_with("CA=")) caFile_ = line->substr(3);
  }
  if (port_ <= 0) ADD_FAILURE() << "scripts/mail-sink did not start";
}

MailSink::~MailSink() {
  process_.reset();
}  // before its folder goes

MailServerConfig MailSink::Config() const {
  return {.host = "localhost",
          .port = port_,
          .username = user_,
          .password = password_,
          .caFile = caFile_,
          .timeout = std::chrono::seconds(20)};
}

std::vector<std::string> MailSink::Messages() const {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // With the error_code overload, a folder that does not exist gives an empty range instead of an
  // exception, so the result is empty.
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    if (entry.path().extension() == ".eml") files.push_back(entry.path());
  }
  // Directory order is unspecified. Sorting by path gives oldest first as long as the file names
  // ascend in order of arrival.
  std::sort(files.begin(), files.end());
  std::vector<std::string> messages;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    messages.push_back(text.str());
  }
  return messages;
}

std::vector<int> MailedCodes(const MailSink& sink) {
  std::vector<int> codes;
  static const std::regex code("<strong>([0-9]+)</strong>");
  for (const std::string& message : sink.Messages()) {
    std::smatch found;
    // Takes the first match in a message and skips messages without one, so positions may differ
    // from those in Messages(). Leading zeros are lost: "0421" becomes 421.
    if (std::regex_search(message, found, code)) codes.push_back(std::stoi(found[1]));
  }
  return codes;
}

}  // namespace pelko::testing
