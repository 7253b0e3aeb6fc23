#include "content/thumbnail_download.h"

#include <memory>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/media/image_codec.h"
#include "platform/widgets/image.h"

namespace pelko {

Routine ThumbnailDownload::DownloadThumbImage(std::string url, Ref<RawImage> target) {
  const std::uint64_t mine = ++generation_;
  auto result = std::make_shared<std::optional<DownloadResult>>();
  // Replacing the handle drops the download in flight: its handler will not run.
  download_ = Downloads::Of(Engine::Current()).Start(url, [result](const DownloadResult& answer) {
    *result = answer;
  });
  // A plain frame loop rather than a condition awaiter holding a copy of `result`: the
  // compiler mishandles such temporaries in a co_await expression (destroyed twice).
  while (!result->has_value()) {
    if (generation_ != mine) co_return;  // a newer download took this one's place
    co_await NextFrame();
  }
  const DownloadResult& answer = **result;
  if (!answer.ok()) {
    Log::Warning("Thumbnail {}: {}", url, answer.error);
  } else if (Result<TexturePtr> texture = DecodeImage(answer.bytes, url); !texture) {
    Log::Warning("Thumbnail {}: {}", url, texture.error());
  } else if (RawImage* image = target.Get()) {
    image->texture = *texture;
  }
}

}  // namespace pelko
