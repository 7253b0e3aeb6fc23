// What our HTTP client costs per request over plain libcurl, on loopback against an
// in-process server: a small GET on a reused connection. Both sides use the same server
// and the same connection reuse, so the difference is the client's own work (request
// checks, setup of the pooled handle, the multi interface and delivery through Poll).

#include "platform/net/http_client.h"

#include <benchmark/benchmark.h>

#include <optional>

#include "loopback_server.h"
#include "platform/engine/log.h"
#include "platform/net/curl_handles.h"

namespace {

using namespace pelko;

using Server = pelko::bench::LoopbackServer;

std::size_t Discard(char*, std::size_t size, std::size_t count, void* user) {
  *static_cast<std::size_t*>(user) += size * count;
  return size * count;
}

void PlainCurl(benchmark::State& state) {
  Server server;
  const std::string url = server.Url(state.range(0) == 1);
  CurlEasy easy = MakeCurlEasy();
  std::size_t received = 0;
  curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, Discard);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &received);
  curl_easy_setopt(easy.get(), CURLOPT_ACCEPT_ENCODING, "");  // as ours does
  for (auto _ : state) {
    if (curl_easy_perform(easy.get()) != CURLE_OK) state.SkipWithError("request failed");
  }
  benchmark::DoNotOptimize(received);
}
BENCHMARK(PlainCurl)->ArgName("json")->Arg(0)->Arg(1)->UseRealTime();

void OurClient(benchmark::State& state) {
  Server server;
  const std::string url = server.Url(state.range(0) == 1);
  Log::Logger().set_level(spdlog::level::warn);  // one info line per request is not the point
  HttpClient client;
  for (auto _ : state) {
    bool done = false;
    long status = 0;
    (void)client.Start({.url = url}, [&](const HttpResponse& answer) {
      done = true;
      status = answer.status;
    });
    while (!done) {
      client.Poll();
      if (!done) client.Wait(std::chrono::milliseconds(100));
    }
    if (status != 200) state.SkipWithError("request failed");
  }
  Log::Logger().set_level(spdlog::level::info);
}
BENCHMARK(OurClient)->ArgName("json")->Arg(0)->Arg(1)->UseRealTime();

}  // namespace
