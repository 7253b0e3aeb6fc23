#pragma once
// The reference publisher site as one object: opens (and if needed seeds) the database,
// binds 127.0.0.1 on the given port (0: any free port), and serves the WordPress, app and
// payments endpoints until Stop(). The server owns its database, stores and HTTP server.
//
//   auto site = SiteServer::Create(settings, "site.db", "site/seed", 0);
//   std::cout << "listening on " << site.value()->BaseUrl() << std::endl;
//   site.value()->Run();   // from another thread: site.value()->Stop();

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "database.h"
#include "guarded_server.h"
#include "site_context.h"
#include "site_settings.h"

namespace pelko::site {

class SiteServer {
 public:
  [[nodiscard]] static Outcome<std::unique_ptr<SiteServer>> Create(
      SiteSettings settings, const std::filesystem::path& dbPath,
      const std::filesystem::path& seedDir, int port);

  const std::string& BaseUrl() const { return context->baseUrl; }
  // The stores, hasher and settings the routes answer from (tests look at them in-process).
  SiteContext& Context() { return *context; }
  // Serves until Stop(); false when listening failed.
  bool Run();
  // From any thread, also before Run has begun listening (a signal that comes right after
  // the address was printed): the stop is kept until the listen loop can take it.
  void Stop();

 private:
  SiteServer() = default;
  Outcome<Done> Bind(int port, const std::string& publicUrl);

  std::unique_ptr<Database> db;
  GuardedServer http;
  std::string listenUrl;
  std::unique_ptr<SiteContext> context;
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> runOver{false};
};

}  // namespace pelko::site
