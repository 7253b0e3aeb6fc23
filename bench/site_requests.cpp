// Round trips against the reference site (pelko-site started as a child, release build):
// the feed answer, a sign-in at the demo's interactive Argon2id cost, and an image upload.
#include <benchmark/benchmark.h>

#include "site/site_process.h"

namespace {

using pelko::site::testing::PostJson;
using pelko::site::testing::SiteOptions;
using pelko::site::testing::SiteProcess;
using pelko::site::testing::TestSettings;

// One site per benchmark run; "interactive" hashing as in the demo's settings.
SiteProcess& Site() {
  static SiteProcess site(SiteOptions{[] {
                                        std::string s = TestSettings();
                                        auto at = s.find("\"minimum\"");
                                        return s.replace(at, 9, "\"interactive\"");
                                      }(),
                                      true,
                                      {}});
  return site;
}

void BM_SitePostsAll(benchmark::State& state) {
  auto client = Site().Client();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto answer = client.Get("/wp-json/PelkoRestApi/v1/posts/All");
    if (!answer || answer->status != 200) state.SkipWithError("posts request failed");
    bytes = answer ? answer->body.size() : 0;
  }
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SitePostsAll);

// 200 feed requests on one kept-alive connection (as the app's feed and thumbnails go)
// against 200 on fresh connections: the kept-alive run must not wait on Nagle's algorithm.
void Posts200(benchmark::State& state, bool keepAlive) {
  for (auto _ : state) {
    auto client = Site().Client();
    client.set_keep_alive(keepAlive);
    for (int i = 0; i < 200; ++i) {
      auto answer = client.Get("/wp-json/PelkoRestApi/v1/posts/All");
      if (!answer || answer->status != 200) state.SkipWithError("posts request failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
void BM_SitePosts200KeptAlive(benchmark::State& state) {
  Posts200(state, true);
}
void BM_SitePosts200Fresh(benchmark::State& state) {
  Posts200(state, false);
}
BENCHMARK(BM_SitePosts200KeptAlive)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SitePosts200Fresh)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SiteSignInInteractiveHash(benchmark::State& state) {
  auto client = Site().Client();
  for (auto _ : state) {
    auto answer = PostJson(client, "/wp-json/jwt-auth/v1/token",
                           {{"username", "lectora"}, {"password", "Lectura-2024"}});
    if (!answer || answer->status != 200) state.SkipWithError("sign-in failed");
  }
}
BENCHMARK(BM_SiteSignInInteractiveHash)->Unit(benchmark::kMillisecond);

void BM_SiteUpload64KiB(benchmark::State& state) {
  auto client = Site().Client();
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(64 * 1024, 'j');
  for (auto _ : state) {
    auto answer = client.Post(
        "/imageUpload", httplib::MultipartFormDataItems{{"image", jpeg, "a.jpg", "image/jpeg"}});
    if (!answer || answer->status != 200) state.SkipWithError("upload failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * jpeg.size()));
}
BENCHMARK(BM_SiteUpload64KiB);

}  // namespace
