#include "platform/net/downloads.h"

#include <optional>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/store/offline_cache.h"
#include "platform/store/settings.h"

namespace pelko {

DownloadHandle::DownloadHandle(DownloadHandle&& other) noexcept
    : client_(std::move(other.client_)), id_(std::exchange(other.id_, 0)) {}

DownloadHandle& DownloadHandle::operator=(DownloadHandle&& other) noexcept {
  if (this != &other) {
    Cancel();
    client_ = std::move(other.client_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void DownloadHandle::Cancel() {
  if (id_ == 0) return;
  if (std::shared_ptr<HttpClient> client = client_.lock()) client->Cancel(id_);
  client_.reset();
  id_ = 0;
}

bool DownloadHandle::pending() const {
  const std::shared_ptr<HttpClient> client = client_.lock();
  return client && id_ != 0 && client->IsPending(id_);
}

Downloads& Downloads::Of(Engine& engine) {
  if (Downloads* shared = engine.FindService<Downloads>()) return *shared;
  return engine.AddService(std::make_shared<Downloads>(engine));
}

// The same extra trust anchor as the service runner's client (a test or demo site's CA).
Downloads::Downloads(Engine& engine)
    : client_(std::make_shared<HttpClient>(
          HttpClientSettings{.caFile = Settings::Current().GetString("http.ca_file", "")})) {
  client_->AttachTo(engine);
}

Downloads::~Downloads() {
  client_->Detach();
}

// With the offline cache on, every picture that came is kept, and a kept one stands in for
// one that cannot come, so a picture already seen never shows as an empty box offline.
DownloadCompletion KeptOffline(const std::string& url, DownloadCompletion onDone) {
  return [key = "picture:" + url, onDone = std::move(onDone)](const DownloadResult& result) {
    OfflineCache* kept = OfflineCache::Shared();
    if (kept == nullptr) return onDone(result);
    if (result.ok()) {
      if (Status saved = kept->Put(key, result.bytes); !saved) {
        Log::Warning("offline cache: {}", saved.error());
      }
      return onDone(result);
    }
    if (std::optional<std::vector<std::uint8_t>> bytes = kept->Get(key)) {
      DownloadResult keptResult;
      keptResult.bytes = std::move(*bytes);
      return onDone(keptResult);
    }
    onDone(result);
  };
}

DownloadHandle Downloads::Start(const std::string& url, DownloadCompletion onDone,
                                std::size_t maxBytes) {
  const HttpRequestId id =
      StartDownload(*client_, url, KeptOffline(url, std::move(onDone)), maxBytes);
  return {client_, id};
}

Task<DownloadResult> Download(std::string url, std::size_t maxBytes) {
  auto result = std::make_shared<std::optional<DownloadResult>>();
  DownloadHandle handle =
      Downloads::Of(Engine::Current())
          .Start(
              url, [result](const DownloadResult& answer) { *result = answer; }, maxBytes);
  // A plain frame loop rather than a condition awaiter holding a copy of `result`: GCC 12
  // destroys such temporaries of a co_await expression twice.
  while (!result->has_value()) co_await NextFrame();
  co_return std::move(**result);
}

}  // namespace pelko
