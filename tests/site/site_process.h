#pragma once
// Starts the reference site (pelko-site) as a child process for one test: a fresh temporary
// folder holds its database, settings and log; it listens on a port it picks itself, and the
// address it prints is parsed. The process is stopped (SIGTERM) and the folder removed when
// the object goes.
//
//   SiteProcess site;                       // test settings, seeded content
//   ASSERT_TRUE(site.Started()) << site.Log();
//   auto answer = site.Client().Get("/wp-json/PelkoRestApi/v1/posts/All");

#include <httplib.h>
#include <sys/types.h>

#include <boost/json.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pelko::site::testing {

inline constexpr const char* kTestJwtSecret = "test-jwt-secret-0123456789abcdef0123456789";
inline constexpr const char* kTestSiteToken = "test-site-token";
inline constexpr const char* kTestEditorToken = "0123456789abcdef0123456789abcdef";
inline constexpr const char* kPayingCard = "4509953566233704";
inline constexpr const char* kDecliningCard = "4000000000000002";

struct SiteOptions {
  std::optional<std::string> settings;  // TOML text; unset: TestSettings()
  bool seed = true;
  std::vector<std::pair<std::string, std::string>> environment;
};

// Settings for tests: fast password hashing, trusted token providers, payments approved.
std::string TestSettings(bool trustTokenProviders = true, const char* paymentsMode = "approve");
// TestSettings() with `serverLines` added to its [server] table and `limitsLines` as its
// [limits] table.
std::string TestSettingsWith(const std::string& serverLines, const std::string& limitsLines = {});

class SiteProcess {
 public:
  explicit SiteProcess(SiteOptions options = {});
  // The same on the database file of another site (stopped first), as a restart of it.
  SiteProcess(SiteOptions options, std::filesystem::path database);
  ~SiteProcess();
  SiteProcess(const SiteProcess&) = delete;
  SiteProcess& operator=(const SiteProcess&) = delete;

  bool Started() const { return !url.empty(); }
  const std::string& Url() const { return url; }
  httplib::Client Client() const;
  const std::filesystem::path& Folder() const { return folder; }
  const std::filesystem::path& DatabaseFile() const { return database; }
  std::string Log() const;  // what the site wrote to stderr so far
  // Its log and every file it wrote (the database, uploads), but not the settings the test
  // gave it: for scans that nothing secret was kept.
  std::string EverythingWritten() const;

  // Stops the site and waits for it; answers its exit status (or -1 when killed).
  int Stop();

 private:
  std::filesystem::path folder;
  std::filesystem::path database;
  std::string url;
  pid_t pid = -1;
  int stdoutPipe = -1;
};

// Runs pelko-site with `settings` and waits for it to exit on its own (a refused start);
// answers the exit status and stderr, or status -1 when it started listening instead.
std::pair<int, std::string> RunSiteExpectingRefusal(
    const std::string& settings, std::vector<std::pair<std::string, std::string>> env = {});

// Posts `body` as JSON and parses the answer; a body that is not JSON parses to null.
httplib::Result PostJson(httplib::Client& client, const std::string& path,
                         const boost::json::value& body, const httplib::Headers& headers = {});
boost::json::value ParseJson(const std::string& text);

// An access token for the demo reader (lectora), or "" when sign-in failed.
std::string DemoReaderToken(httplib::Client& client);
// "Authorization: Bearer <token>".
httplib::Headers BearerHeader(const std::string& token);
// A token with `payload` signed HS256 under `secret`, as the site would sign it.
std::string SignTestJwt(const boost::json::object& payload, const std::string& secret);

// The user id in a token the site issued, when its HS256 signature checks under `secret`.
std::optional<std::string> VerifiedJwtUserId(const std::string& token, const std::string& secret);

}  // namespace pelko::site::testing
