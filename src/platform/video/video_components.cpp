#include "platform/video/video_components.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/reflection.h"
#include "platform/media/video_clip.h"
#include "platform/store/built_in_resources.h"
#include "platform/video/video_player.h"

namespace pelko {

void RegisterVideoComponents() {
  RegisterComponent<VideoPlayer>("VideoPlayer");
}

void RegisterVideoAssetLoader(std::filesystem::path resources) {
  RegisterAssetLoader<VideoClip>([resources = std::move(resources)](
                                     std::string_view name) -> Result<VideoClipPtr> {
    Result<std::filesystem::path> file = FindResource(resources, name, kVideoResourceExtensions);
    if (!file) return file.failure();
    return std::make_shared<VideoClip>(VideoClip{file->stem().string(), *file});
  });
}

}  // namespace pelko
