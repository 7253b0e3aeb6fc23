// What the service runner costs per request over plain libcurl: a small GET on a reused
// loopback connection, started with StartService and polled through the frame loop until
// the state reads Success, against the same request made with curl_easy_perform. The
// difference is the runner's own work: the descriptor, its routine (one frame before
// sending), the HTTP client's multi interface and the state change on the frame loop.

#include "services/service_manager.h"

#include <benchmark/benchmark.h>

#include "loopback_server.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/net/curl_handles.h"
#include "shell/message_box_manager.h"

namespace {

using namespace pelko;

std::size_t Discard(char*, std::size_t size, std::size_t count, void* user) {
  *static_cast<std::size_t*>(user) += size * count;
  return size * count;
}

void PlainCurlGet(benchmark::State& state) {
  bench::LoopbackServer server;
  const std::string url = server.Url(false);
  CurlEasy easy = MakeCurlEasy();
  std::size_t received = 0;
  curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, Discard);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &received);
  curl_easy_setopt(easy.get(), CURLOPT_ACCEPT_ENCODING, "");
  for (auto _ : state) {
    if (curl_easy_perform(easy.get()) != CURLE_OK) state.SkipWithError("request failed");
  }
  benchmark::DoNotOptimize(received);
}
BENCHMARK(PlainCurlGet)->UseRealTime();

void ServiceRunnerGet(benchmark::State& state) {
  bench::LoopbackServer server;
  const std::string url = server.Url(false);
  Log::Logger().set_level(spdlog::level::warn);  // the per-request info lines are not the point
  {
    Engine engine;
    GameObject::Create("MessageBox").AddComponent<MessageBoxManager>();
    auto& service = GameObject::Create("Service").AddComponent<ServiceManager>();
    service.enableDebug = false;
    engine.Step(Engine::kDefaultStep);
    for (auto _ : state) {
      service.StartService(url, false);
      for (;;) {
        engine.Step(Engine::kDefaultStep);
        if (service.currentServiceState == ConsultServiceState::Success) break;
        // Between frames the loop sleeps on the sockets, as the app sleeps on vsync.
        if (service.httpClient().PendingCount() > 0) {
          service.httpClient().Wait(std::chrono::milliseconds(100));
        }
        if (service.currentServiceState == ConsultServiceState::Fail) {
          state.SkipWithError("request failed");
          break;
        }
      }
    }
    benchmark::DoNotOptimize(service.serviceResult);
    engine.DestroyImmediate(service.gameObject());
  }
  Log::Logger().set_level(spdlog::level::info);
}
BENCHMARK(ServiceRunnerGet)->UseRealTime();

}  // namespace
