#pragma once
// The reference publisher site as one object: opens (and if needed seeds) the database,
// binds 127.0.0.1 on the given port (0: any free port), and serves the WordPress, app and
// payments endpoints until Stop(). The server owns its database, stores and HTTP server.
//
//   auto site = SiteServer::Create(settings, "site.db", "site/seed", 0);
//   std::cout << "listening on " << site.value()->BaseUrl() << std::endl;
//   site.value()->Run();   // from another thread: site.value()->Stop();

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "database.h"
#include "site_context.h"
#include "site_settings.h"

namespace pelko::site {

class SiteServer {
 public:
  [[nodiscard]] static Outcome<std::unique_ptr<SiteServer>> Create(
      SiteSettings settings, const std::filesystem::path& dbPath,
      const std::filesystem::path& seedDir, int port);

  const std::string& BaseUrl() const { return context->baseUrl; }
  bool Run() { return http.listen_after_bind(); }
  void Stop() { http.stop(); }

 private:
  SiteServer() = default;
  Outcome<Done> Bind(int port, const std::string& publicUrl);

  std::unique_ptr<Database> db;
  httplib::Server http;
  std::string listenUrl;
  std::unique_ptr<SiteContext> context;
};

}  // namespace pelko::site
