#include "site_server.h"

#include <netinet/in.h>
#include <spdlog/spdlog.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "account_routes.h"
#include "content_routes.h"
#include "http_answers.h"
#include "payment_routes.h"
#include "seed_loader.h"
#include "site_schema.h"
#include "upload_routes.h"

namespace pelko::site {

namespace {

Outcome<Done> EnsureDemoReader(SiteContext& site) {
  if (!site.settings.demoReader) return Done{};
  const DemoReader& reader = *site.settings.demoReader;
  auto taken = site.users.LoginTaken(reader.username);
  if (!taken) return taken.error();
  if (taken.value()) return Done{};
  auto hash = site.hasher.Hash(reader.password);
  if (!hash) return hash.error();
  std::string display =
      reader.firstName.empty() ? reader.username : reader.firstName + " " + reader.lastName;
  auto id = site.users.Create({reader.username,
                               reader.email,
                               hash.value(),
                               display,
                               reader.firstName,
                               reader.lastName,
                               {}});
  if (!id)
    return SiteError{id.error().status, id.error().code, "demo_reader: " + id.error().message};
  spdlog::info("created the demo reader account (user {})", id.value());
  return Done{};
}

// httplib listens with a backlog of 5, so a burst of clients overflows the accept queue
// and some connections die unanswered. Listening again on the same socket widens it; the
// socket is found as the one that listens on our port (httplib does not expose it).
void WidenListenBacklog(int port) {
  for (int fd = 3; fd < 1024; ++fd) {
    int listening = 0;
    socklen_t size = sizeof listening;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.sin_family != AF_INET || ntohs(address.sin_port) != port)
      continue;
    if (listen(fd, SOMAXCONN) != 0) spdlog::warn("cannot widen the listen backlog");
    return;
  }
}

void LogTrust(bool trusted) {
  if (trusted) {
    spdlog::warn(
        "token-provider sign-ins are TRUSTED: SignInUsingTokenProvider takes the client's word "
        "for Google, Facebook and partner identities (no provider token is verified). Use this "
        "only for development and demos.");
  } else {
    spdlog::info("token-provider sign-ins are refused (auth.trust_token_providers = false)");
  }
}

}  // namespace

bool SiteServer::Run() {
  const bool ok = stopRequested || http.listen_after_bind();
  http.Shutdown();
  runOver = true;
  return ok;
}

void SiteServer::Stop() {
  stopRequested = true;
  // httplib drops a stop that comes before its listen loop has begun, and may be asked only
  // once; so wait for the loop (or for Run to be over) and ask then.
  while (!runOver) {
    if (http.is_running()) {
      http.stop();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

Outcome<Done> SiteServer::Bind(int port, const std::string& publicUrl) {
  const char* host = "127.0.0.1";
  int bound = port;
  if (port == 0) {
    bound = http.bind_to_any_port(host);
  } else if (!http.bind_to_port(host, port)) {
    bound = -1;
  }
  if (bound <= 0)
    return InternalError("cannot listen on " + std::string(host) + ":" + std::to_string(port));
  WidenListenBacklog(bound);
  listenUrl = "http://" + std::string(host) + ":" + std::to_string(bound);
  if (publicUrl.empty()) return Done{};
  listenUrl = publicUrl;
  return Done{};
}

Outcome<std::unique_ptr<SiteServer>> SiteServer::Create(SiteSettings settings,
                                                        const std::filesystem::path& dbPath,
                                                        const std::filesystem::path& seedDir,
                                                        int port) {
  std::unique_ptr<SiteServer> server(new SiteServer());
  auto db = Database::Open(dbPath.string());
  if (!db) return db.error();
  server->db = std::move(db.value());
  auto schema = CreateSiteSchema(*server->db);
  if (!schema) return schema.error();

  // httplib applies TCP_NODELAY only to the sockets it creates after the call, so it goes
  // before the bind; accepted sockets inherit it from the listening one. Without it an
  // answer (headers and body in separate writes) waits about 40 ms on every request after
  // the first of a kept-alive connection, for the client's delayed ACK.
  server->http.set_tcp_nodelay(true);
  auto bound = server->Bind(port, settings.publicUrl);
  if (!bound) return bound.error();

  std::filesystem::path uploads = settings.uploadsDir.empty()
                                      ? std::filesystem::path(dbPath.string() + ".uploads")
                                      : std::filesystem::path(settings.uploadsDir);
  std::error_code ec;
  std::filesystem::create_directories(uploads, ec);
  if (ec)
    return InternalError("cannot create uploads folder " + uploads.string() + ": " + ec.message());

  const auto cost = settings.passwordHashCost;
  const auto secret = settings.jwtSecret;
  const auto lifetime = settings.tokenLifetimeSeconds;
  const auto clockOffset = settings.clockOffsetSeconds;
  const auto rates = settings.rates;
  const IdentitySettings identity = settings.identity;
  server->context.reset(new SiteContext{
      std::move(settings), *server->db, UserStore(*server->db), ContentStore(*server->db),
      PasswordHasher(cost), JwtSigner(secret, server->listenUrl, lifetime, clockOffset),
      server->listenUrl, seedDir.empty() ? std::filesystem::path() : seedDir / "images", uploads,
      RateLimiter(rates), IdentityProvider(identity, server->listenUrl)});
  SiteContext& site = *server->context;

  if (!seedDir.empty()) {
    auto seeded = LoadSeed(seedDir, *server->db, site.content);
    if (!seeded) return seeded.error();
  }
  auto reader = EnsureDemoReader(site);
  if (!reader) return reader.error();
  LogTrust(site.settings.trustTokenProviders);
  if (!site.settings.editorTestToken.empty() && !site.settings.development)
    spdlog::warn("payments.editor_test_token is ignored: the site is not in development mode");

  auto& http = server->http;
  http.Start(site.settings.connections);
  http.set_payload_max_length(kMaxUploadBody + 64 * 1024);
  http.set_error_handler(httplib::Server::HandlerWithResponse(AnswerLibraryError));
  http.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        AnswerError(res, InternalError("The site could not answer this request."));
      });
  AddAccountRoutes(http, site);
  site.identity.AddRoutes(http);
  AddContentRoutes(http, site);
  AddPaymentRoutes(http, site);
  AddUploadRoutes(http, site);
  AddPermalinkRoutes(http, site);
  return server;
}

}  // namespace pelko::site
