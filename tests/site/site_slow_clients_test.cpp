// The reference site against slow and greedy clients: connections that trickle their request
// head must not lock other readers out, and one address may hold only so many connections.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <string>
#include <vector>

#include "site/raw_client.h"
#include "site/site_process.h"

namespace pelko::site::testing {
namespace {

// Ends after a header line without the blank line that closes a request head, so the site has to
// keep waiting for more.
const std::string kPartialHead = "GET /wp-json/PelkoRestApi/v1/posts/All HTTP/1.1\r\nHost: x\r\n";

TEST(SiteSlowClients, SixtyFourTricklingClientsDoNotKeepANormalReaderWaiting) {
  // Two workers against 64 unfinished requests: if each of those held a worker while it waited, no
  // reader would be served.
  SiteProcess site(SiteOptions{TestSettingsWith("threads = 2\n"), true, {}});
  ASSERT_TRUE(site.Started()) << site.Log();
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 64; ++i) {
    slow.push_back(std::make_unique<RawClient>(site.Url(), "127.0.0." + std::to_string(2 + i % 8)));
    ASSERT_TRUE(slow.back()->connected) << i;
    ASSERT_TRUE(slow.back()->Send(kPartialHead)) << i;
  }
  // Far more slow clients than workers; a reader still gets her answer while they wait.
  for (int round = 0; round < 3; ++round) {
    auto client = site.Client();
    // A reader who is kept waiting fails after 3 seconds with an empty result, which the assertion
    // below reports with its round.
    client.set_read_timeout(3);
    auto answer = client.Get("/wp-json/PelkoRestApi/v1/posts/All");
    ASSERT_TRUE(answer) << "round " << round << ": " << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 200);
    // Keeps the heads growing but unfinished between rounds. The result is ignored, because the
    // reader's answer is what counts here.
    for (auto& c : slow) c->Send("X-Trickle: 1\r\n");
  }
}

TEST(SiteSlowClients, AHeadStillTricklingAfterTheHeaderTimeoutIsDropped) {
  SiteProcess site(SiteOptions{TestSettingsWith("header_timeout_seconds = 1\n"), false, {}});
  ASSERT_TRUE(site.Started()) << site.Log();
  RawClient slow(site.Url(), "127.0.0.2");
  ASSERT_TRUE(slow.connected);
  ASSERT_TRUE(slow.Send(kPartialHead));
  bool dropped = false;
  // Each line comes well within the timeout of 1 second, so a timer that began anew with every
  // line would never fire. The limit has to cover the head as a whole.
  for (int line = 0; line < 40 && !dropped; ++line)  // a line every 100 ms, for up to 4 s
    dropped = !slow.Send("X-Trickle: 1\r\n") || slow.ClosedWithin(100);
  EXPECT_TRUE(dropped) << "a trickling head keeps its connection";
}

TEST(SiteSlowClients, OneAddressHoldsOnlyItsShareOfConnections) {
  SiteProcess site(SiteOptions{TestSettingsWith("connections_per_address = 4\n"), false, {}});
  ASSERT_TRUE(site.Started()) << site.Log();
  std::vector<std::unique_ptr<RawClient>> idle;
  // These connections send nothing; being open is enough to take a place.
  for (int i = 0; i < 4; ++i) {
    idle.push_back(std::make_unique<RawClient>(site.Url(), "127.0.0.2"));
    ASSERT_TRUE(idle.back()->connected);
  }
  RawClient extra(site.Url(), "127.0.0.2");
  ASSERT_TRUE(extra.connected);
  // Nothing was sent on this connection, so the refusal has to come on connecting, without waiting
  // for a request.
  auto refused = extra.ReadUntilClosed(10);
  ASSERT_TRUE(refused.has_value()) << "the fifth connection stays open";
  EXPECT_EQ(refused->rfind("HTTP/1.1 429", 0), 0u) << *refused;
  EXPECT_NE(refused->find("pelko_too_many_connections"), std::string::npos) << *refused;

  RawClient other(site.Url(), "127.0.0.3");
  // "Connection: close" is needed because ReadUntilClosed waits for the site to end the
  // connection.
  ASSERT_TRUE(
      other.Send("GET /wp-json/PelkoRestApi/v1/posts/All HTTP/1.1\r\nHost: x\r\n"
                 "Connection: close\r\n\r\n"));
  auto answer = other.ReadUntilClosed(10);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->rfind("HTTP/1.1 200", 0), 0u) << answer->substr(0, 200);

  idle.pop_back();  // a connection that goes frees its place
  bool servedAgain = false;
  // The site may notice the closed connection a little later, so early attempts may still be
  // refused; one 200 within 50 tries is enough.
  for (int attempt = 0; attempt < 50 && !servedAgain; ++attempt) {
    RawClient again(site.Url(), "127.0.0.2");
    again.Send(
        "GET /wp-json/PelkoRestApi/v1/posts/All HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    auto text = again.ReadUntilClosed(10);
    servedAgain = text && text->rfind("HTTP/1.1 200", 0) == 0;
  }
  EXPECT_TRUE(servedAgain);
}

}  // namespace
}  // namespace pelko::site::testing
