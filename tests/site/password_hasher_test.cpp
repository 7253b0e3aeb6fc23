// Password hashing of the reference site: libsodium's stored texts still check, every check
// runs exactly one Argon2id computation (so a wrong user name and a wrong password cost the
// same), and the work stays within its bounded, memory-keeping work areas.
#include "site/src/password_hasher.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "site/site_process.h"
#include "site/src/site_server.h"

namespace pelko::site {
namespace {

// Makes the stored text with libsodium alone, so the hasher is also checked on a text it did not
// produce. The buffer is zero-terminated, and the returned string stops at that zero.
std::string SodiumHash(const char* password) {
  char out[crypto_pwhash_STRBYTES];
  EXPECT_EQ(crypto_pwhash_str(out, password, std::strlen(password), crypto_pwhash_OPSLIMIT_MIN,
                              crypto_pwhash_MEMLIMIT_MIN),
            0);
  return out;
}

TEST(PasswordHasher, ChecksItsOwnAndLibsodiumTextsAndRunsOneComputationPerCheck) {
  PasswordHasher hasher(PasswordHashCost::Minimum);
  const std::string ours = hasher.Hash("secreto").value();
  // The opposite direction: libsodium must accept the hasher's text. 7 is the length of the
  // password without its terminating zero.
  EXPECT_EQ(crypto_pwhash_str_verify(ours.c_str(), "secreto", 7), 0) << ours;
  EXPECT_NE(crypto_pwhash_str_verify(ours.c_str(), "secretO", 7), 0);
  const std::string sodium = SodiumHash("secreto");

  std::string hugeCost = sodium;
  // Swaps the memory field, from "m=" up to the first comma. Argon2 counts memory in KiB, so
  // 4194304 asks for 4 GiB.
  hugeCost.replace(hugeCost.find("m="), hugeCost.find(',') - hugeCost.find("m="), "m=4194304");
  struct Case {
    std::string stored;
    const char* typed;
    bool matches;
  };
  const std::vector<Case> cases = {
      {ours, "secreto", true},
      {ours, "secretO", false},
      {ours, "", false},
      {sodium, "secreto", true},
      {sodium, "secreto ", false},
      {"", "secreto", false},  // an account of a token provider
      {"$argon2i$v=19$m=8,t=1,p=1$c2FsdHNhbHQ$aGFzaGhhc2hoYXNo", "secreto", false},
      {sodium.substr(0, sodium.size() - 5), "secreto", false},  // cut short
      {hugeCost, "secreto", false},                             // refused, never allocated
  };
  for (const Case& c : cases) {
    // The counter already includes the run made by Hash, so each case compares a difference. Texts
    // that cannot be parsed must also add exactly one, or a refusal would be quicker than a real
    // check.
    const auto before = hasher.ComputationsRun();
    EXPECT_EQ(hasher.Verify(c.stored, c.typed), c.matches) << c.stored << " / " << c.typed;
    EXPECT_EQ(hasher.ComputationsRun() - before, 1u) << c.stored;
  }
  const auto before = hasher.ComputationsRun();
  hasher.VerifyDummy("secreto");
  EXPECT_EQ(hasher.ComputationsRun() - before, 1u);
}

TEST(PasswordHasher, ManyThreadsShareBoundedWorkAreasThatKeepTheirMemory) {
  // The second argument limits the hasher to two work areas, which the eight threads below must
  // share.
  PasswordHasher hasher(PasswordHashCost::Minimum, 2);
  const std::string stored = hasher.Hash("clave").value();
  std::atomic<int> wrongAnswers{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        // An odd i + t types the right password and an even one the wrong password. Thread 0
        // starts with "otra" and thread 1 with "clave", so results mixed up between threads would
        // show as wrong answers.
        if (hasher.Verify(stored, (i + t) % 2 ? "clave" : "otra") != ((i + t) % 2 == 1))
          ++wrongAnswers;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrongAnswers, 0);
  // One computation from Hash plus 8 threads with 25 checks each makes 201.
  EXPECT_EQ(hasher.ComputationsRun(), 1u + 8 * 25);
  EXPECT_EQ(hasher.Workers(), 2u);
  EXPECT_LE(hasher.AreaGrowths(), 2u);  // each area got its memory once
  EXPECT_LE(hasher.PeakInUse(), 2u);
}

// The route itself: an unknown user, a wrong password and a right one each cost one check.
TEST(PasswordHasher, SignInRunsOneCheckForAnUnknownUserAWrongPasswordAndARightOne) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // database.
  const auto folder =
      std::filesystem::temp_directory_path() / ("pelko-hasher-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  SiteSettings settings;
  settings.jwtSecret = testing::kTestJwtSecret;
  settings.siteToken = testing::kTestSiteToken;
  settings.passwordHashCost = PasswordHashCost::Minimum;
  settings.connections.workers = 2;
  settings.demoReader = DemoReader{"lectora", "lectora@pelko.example", "Lectura-2024", "", ""};
  auto created = SiteServer::Create(settings, folder / "site.db", {}, 0);
  ASSERT_TRUE(created) << created.error().message;
  SiteServer& server = *created.value();
  // Run keeps its thread busy until Stop is called, so the requests are sent from the test's own
  // thread.
  std::thread serving([&] { server.Run(); });
  httplib::Client client(server.BaseUrl());
  // This is the hasher the running server uses, so its counter shows what the route really did.
  // The reference must not be used once the server is destroyed below.
  const PasswordHasher& hasher = server.Context().hasher;

  struct Case {
    const char* username;
    const char* password;
    int status;
  };
  for (const Case& c : {Case{"nadie", "Lectura-2024", 403}, Case{"lectora", "otra", 403},
                        Case{"lectora", "Lectura-2024", 200}}) {
    const auto before = hasher.ComputationsRun();
    auto answer = testing::PostJson(client, "/wp-json/jwt-auth/v1/token",
                                    {{"username", c.username}, {"password", c.password}});
    ASSERT_TRUE(answer) << c.username;
    EXPECT_EQ(answer->status, c.status) << c.username << " / " << c.password;
    EXPECT_EQ(hasher.ComputationsRun() - before, 1u) << c.username << " / " << c.password;
  }
  // The order matters: Stop lets Run return, join waits for that, and only then may the server be
  // destroyed and the folder with its database removed.
  server.Stop();
  serving.join();
  created.value().reset();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pelko::site
