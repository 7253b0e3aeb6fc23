// pelko-site: the reference publisher site for development, the demo and the tests.
//
//   pelko-site --port 0 --db /tmp/site.db --seed site/seed --settings site/demo-settings.toml
//
// The first line on stdout is "listening on http://127.0.0.1:PORT"; logs go to stderr.
// SIGINT or SIGTERM stop it cleanly.

#include <sodium.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>
#include <thread>

#include "site_server.h"

namespace {

// Waits for SIGINT/SIGTERM on a thread of its own, so stopping runs outside a handler.
std::thread StopOnSignal(pelko::site::SiteServer& server, sigset_t signals) {
  return std::thread([&server, signals] {
    int received = 0;
    sigwait(&signals, &received);
    spdlog::info("stopping on signal {}", received);
    server.Stop();
  });
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Pelko reference publisher site"};
  int port = 0;
  std::string dbPath;
  std::string seedDir;
  std::string settingsPath;
  app.add_option("--port", port, "port on 127.0.0.1; 0 picks a free one")
      ->check(CLI::Range(0, 65535));
  app.add_option("--db", dbPath, "SQLite database file (created when missing)")->required();
  app.add_option("--seed", seedDir, "seed folder with seed.json and images/")
      ->check(CLI::ExistingDirectory);
  app.add_option("--settings", settingsPath, "TOML settings file")->check(CLI::ExistingFile);
  CLI11_PARSE(app, argc, argv);

  spdlog::set_default_logger(spdlog::stderr_color_mt("pelko-site"));
  if (sodium_init() < 0) {
    std::cerr << "pelko-site: libsodium cannot start\n";
    return 1;
  }
  auto settings = pelko::site::LoadSiteSettings(settingsPath);
  if (!settings) {
    std::cerr << "pelko-site: " << settings.error().message << "\n";
    return 2;
  }

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before any thread starts
  std::signal(SIGPIPE, SIG_IGN);

  auto site = pelko::site::SiteServer::Create(std::move(settings.value()), dbPath, seedDir, port);
  if (!site) {
    std::cerr << "pelko-site: " << site.error().message << "\n";
    return 1;
  }
  auto& server = *site.value();
  std::thread stopper = StopOnSignal(server, signals);
  std::cout << "listening on " << server.BaseUrl() << std::endl;
  bool ok = server.Run();
  if (!ok) {
    std::cerr << "pelko-site: the server stopped with an error\n";
    pthread_kill(stopper.native_handle(), SIGTERM);
  }
  stopper.join();
  return ok ? 0 : 1;
}
