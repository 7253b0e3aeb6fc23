// The reference site under a concurrent load: 50 clients creating accounts and uploading
// images for 10 seconds, then every answered write must be in the database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "site/site_process.h"

namespace pelko::site::testing {
namespace {

// Returns -1 when the file cannot be opened or the query fails, which no expected count can equal,
// so a failed read never passes for an empty table. The read-only flag also keeps SQLite from
// creating a missing file.
std::int64_t CountRows(const std::filesystem::path& db, const char* table) {
  sqlite3* connection = nullptr;
  std::int64_t count = -1;
  if (sqlite3_open_v2(db.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    // SQLite cannot bind a table name as a parameter, so it is pasted into the text; pass only
    // fixed names.
    std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
    if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      count = sqlite3_column_int64(statement, 0);
    // Finalizing comes before closing, because sqlite3_close refuses a connection with open
    // statements. Both calls accept a null pointer.
    sqlite3_finalize(statement);
  }
  sqlite3_close(connection);
  return count;
}

TEST(SiteLoad, FiftyParallelClientsForTenSecondsLoseNoWrite) {
  constexpr int kClients = 50;
  // One address opens all the connections, and every client signs in and signs up at will.
  SiteProcess site(
      SiteOptions{TestSettingsWith("connections_per_address = 1000\n",
                                   "sign_ups_per_minute = 0\nsign_ins_per_minute = 0\n"),
                  false,
                  {}});
  ASSERT_TRUE(site.Started()) << site.Log();
  // Taken after the site has started, so startup does not use up the ten seconds. Clients look at
  // it only between requests; one already under way is finished and counted.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::atomic<int> users{0}, uploads{0}, failures{0};
  // One slot per client: each thread writes only its own element and the vector keeps its size, so
  // no lock is needed.
  std::vector<std::string> firstFailure(kClients);
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(2048, 'j');

  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    // The client number is copied because the loop changes it; the rest is shared by reference and
    // outlives the threads, which are joined below.
    clients.emplace_back([&, c] {
      auto client = site.Client();
      const std::string token = DemoReaderToken(client);
      for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
        // Neighbouring clients are out of step, so both kinds of write overlap: client 3 uploads
        // at i = 0 and creates "carga-3-1" at i = 1. The two numbers keep each name unique.
        const bool createsUser = (i + c) % 2 == 0;
        const std::string name = "carga-" + std::to_string(c) + "-" + std::to_string(i);
        httplib::Result answer =
            createsUser
                ? PostJson(
                      client, "/wp-json/wp/v2/users",
                      {{"username", name}, {"email", name + "@example.com"}, {"password", "p"}},
                      {{"Authorization", std::string("Bearer ") + kTestSiteToken}})
                : client.Post(
                      "/imageUpload", BearerHeader(token),
                      httplib::MultipartFormDataItems{{"image", jpeg, "a.jpg", "image/jpeg"}});
        const int expected = createsUser ? 201 : 200;
        if (answer && answer->status == expected) {
          ++(createsUser ? users : uploads);
        } else {
          // The increment stands left of the || so that it runs for every failure; the text is
          // kept only for a client's first one.
          if (failures++ == 0 || firstFailure[c].empty())
            firstFailure[c] = answer ? std::to_string(answer->status) + " " + answer->body
                                     : std::string(createsUser ? "user " : "upload ") +
                                           httplib::to_string(answer.error());
        }
      }
    });
  }
  for (auto& t : clients) t.join();
  std::string failureText;
  for (const auto& f : firstFailure)
    if (!f.empty()) failureText += f + "\n";
  EXPECT_EQ(failures.load(), 0) << failureText;
  // Without a lower bound the test would pass on a site that wrote nothing.
  EXPECT_GT(users.load(), kClients);
  EXPECT_GT(uploads.load(), kClients);

  // The rows are counted only after a clean exit, when no request is still writing.
  ASSERT_EQ(site.Stop(), 0) << site.Log();
  EXPECT_EQ(CountRows(site.DatabaseFile(), "users"), users.load() + 1) << "plus the demo reader";
  EXPECT_EQ(CountRows(site.DatabaseFile(), "uploads"), uploads.load());
  std::int64_t files = 0;
  // The comparison adds 1 or 0, so only names beginning with "upload-" count. Each upload must
  // have left a file as well as a row.
  for (const auto& entry : std::filesystem::directory_iterator(site.Folder() / "site.db.uploads"))
    files += entry.path().filename().string().rfind("upload-", 0) == 0;
  EXPECT_EQ(files, uploads.load());
}

}  // namespace
}  // namespace pelko::site::testing
