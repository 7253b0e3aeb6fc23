/*
 * Sends mail through MailSender to a local sink and checks the outcome from both ends. Send
 * returns at once and its result says only whether the job was taken; the outcome is read from
 * succeeded() and message() after the state has become Done. Refusals by the server are compared
 * with what the sink stored, which must be nothing. The sink can also stall the TLS handshake,
 * which the time-out and destruction tests use to keep a send running.
 */
#include "platform/net/mail_sender.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <thread>

#include "support/mail_sink.h"

namespace pelko {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testing::MailSink;
using testing::MailSinkOptions;

// The worker thread publishes Done; the frame loop would look once per frame.
bool WaitUntilDone(const MailSender& sender, std::chrono::seconds limit = 30s) {
  // A steady clock is used so that a change of the system time can neither shorten nor stretch the
  // limit.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (sender.state() != MailSendState::Done) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Subject and body both contain accented letters, so a plain send already goes through both
// encodings.
MailMessage TestMail() {
  return {.from = "app@pelko.test",
          .to = {"ana@example.org"},
          .subject = "Código de validación",
          .body = "Tu código es 4821.\nGracias."};
}

TEST(MailSender, AcceptedMessageCountsAsSentAndIsStored) {
  MailSink sink;
  MailSender sender;
  ASSERT_TRUE(sender.Send(sink.Config(), TestMail()));
  ASSERT_TRUE(WaitUntilDone(sender));
  EXPECT_TRUE(sender.succeeded()) << sender.message();
  auto messages = sink.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(messages[0], HasSubstr("X-Envelope-To: ana@example.org"));
  EXPECT_THAT(messages[0], HasSubstr("From: app@pelko.test\r\n"));
  EXPECT_THAT(messages[0], HasSubstr("Subject: =?UTF-8?B?"));
  EXPECT_THAT(messages[0], HasSubstr("Content-Type: text/plain; charset=UTF-8"));
  // The ó arrives as =C3=B3 and the line feed as \r\n, so the stored body is the encoded form.
  EXPECT_THAT(messages[0], HasSubstr("Tu c=C3=B3digo es 4821.\r\nGracias."));
}

// A case may change the sink's behaviour, the sender's configuration, or both. The message has to
// name the cause: the reply code for what the server refused, a word for a failed login or
// certificate.
TEST(MailSender, RefusalsAreFailuresWithTheServersReplyAndStoreNothing) {
  struct Case {
    const char* what;
    MailSinkOptions sink;
    std::function<void(MailServerConfig&)> change;
    std::string named;
  };
  const std::vector<Case> cases = {
      {"wrong password", {}, [](MailServerConfig& c) { c.password = "wrong"; }, "login"},
      {"refused recipient", {.refusedRecipients = {"ana@example.org"}}, {}, "550"},
      {"refused message", {.refuseMessages = true}, {}, "554"},
      {"untrusted certificate", {}, [](MailServerConfig& c) { c.caFile.clear(); }, "certificate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MailSink sink(c.sink);
    MailServerConfig config = sink.Config();
    // Cases that alter just the sink leave this function empty, and calling an empty std::function
    // throws.
    if (c.change) c.change(config);
    MailSender sender;
    ASSERT_TRUE(sender.Send(config, TestMail()));
    ASSERT_TRUE(WaitUntilDone(sender));
    EXPECT_FALSE(sender.succeeded());
    EXPECT_THAT(sender.message(), HasSubstr(c.named));
    EXPECT_TRUE(sink.Messages().empty());
    std::cout << "MSG " << sender.message() << "\n";
  }
}

TEST(MailSender, ServerThatNeverCompletesTheHandshakeFailsAtTheTimeOut) {
  MailSink sink({.stallStartTls = true});
  MailServerConfig config = sink.Config();
  config.timeout = 500ms;
  MailSender sender;
  ASSERT_TRUE(sender.Send(config, TestMail()));
  // The stalled handshake keeps the first send running for up to 500 ms, so this second one meets
  // a busy sender and is turned down.
  EXPECT_FALSE(sender.Send(config, TestMail()));  // one send at a time
  ASSERT_TRUE(WaitUntilDone(sender));
  EXPECT_FALSE(sender.succeeded());
  EXPECT_THAT(sender.message(), HasSubstr("in time"));
}

TEST(MailSender, DestroyingTheSenderStopsARunningSend) {
  MailSink sink({.stallStartTls = true});
  MailServerConfig config = sink.Config();
  config.timeout = 60s;
  // Held by pointer so that the test decides when the destructor runs and can measure it.
  auto sender = std::make_unique<MailSender>();
  ASSERT_TRUE(sender->Send(config, TestMail()));
  EXPECT_EQ(sender->state(), MailSendState::Sending);
  // Waiting for the send's own time-out would take the whole minute.
  const auto start = std::chrono::steady_clock::now();
  sender.reset();
  // The destructor has to interrupt the send: 10 s leaves room for a slow machine but is far from
  // the 60 s time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_TRUE(sink.Messages().empty());
}

// Messages that cannot be sent are found while Send runs. It still returns true, because the
// failure is reported like others through the state and message. One case hides a second recipient
// command behind a line break, which must be refused as one bad address.
TEST(MailSender, UnsendableMessagesFailAtOnceWithoutAConnection) {
  struct Case {
    const char* what;
    std::function<void(MailMessage&, MailServerConfig&)> change;
    std::string named;
  };
  const std::vector<Case> cases = {
      {"recipient not an address", [](MailMessage& m, auto&) { m.to = {"ana"}; }, "recipient"},
      {"recipient smuggling another",
       [](MailMessage& m, auto&) { m.to = {"ana@example.org>\r\nRCPT TO:<x@y.z"}; }, "recipient"},
      {"line break in subject", [](MailMessage& m, auto&) { m.subject = "a\r\nBcc: x@y.z"; },
       "subject"},
      {"no recipient", [](MailMessage& m, auto&) { m.to.clear(); }, "recipient"},
      {"host with a path", [](auto&, MailServerConfig& c) { c.host = "a/b"; }, "host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MailMessage message = TestMail();
    MailServerConfig config{.host = "localhost", .port = 9};
    c.change(message, config);
    MailSender sender;
    ASSERT_TRUE(sender.Send(config, message));
    // Read without waiting: Done must already be set when Send returns.
    EXPECT_EQ(sender.state(), MailSendState::Done);
    EXPECT_FALSE(sender.succeeded());
    EXPECT_THAT(sender.message(), HasSubstr(c.named));
  }
}

}  // namespace
}  // namespace pelko
