#include "content/thumbnail_download.h"

#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/media/image_codec.h"
#include "platform/net/http_client.h"
#include "platform/net/http_download.h"
#include "platform/widgets/image.h"

namespace pelko {

ThumbnailDownload::ThumbnailDownload() = default;
ThumbnailDownload::~ThumbnailDownload() = default;

Routine ThumbnailDownload::DownloadThumbImage(std::string url, Ref<RawImage> target) {
  // A fresh client per download: dropping the old one cancels its transfer, whose handler
  // would otherwise write into state this routine no longer owns.
  client_ = std::make_unique<HttpClient>();
  client_->AttachTo(Engine::Current());
  auto result = std::make_shared<DownloadResult>();
  auto done = std::make_shared<bool>(false);
  (void)StartDownload(*client_, url, [result, done](const DownloadResult& answer) {
    *result = answer;
    *done = true;
  });
  // A plain frame loop rather than a condition awaiter holding a copy of `done`: the
  // compiler mishandles such temporaries in a co_await expression (destroyed twice).
  while (!*done) co_await NextFrame();
  client_->Detach();
  if (!result->ok()) {
    Log::Warning("Thumbnail {}: {}", url, result->error);
  } else if (Result<TexturePtr> texture = DecodeImage(result->bytes, url); !texture) {
    Log::Warning("Thumbnail {}: {}", url, texture.error());
  } else if (RawImage* image = target.Get()) {
    image->texture = *texture;
  }
}

}  // namespace pelko
