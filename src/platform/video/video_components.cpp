/*
 * Registers the player component and a loader that turns a resource name into a VideoClip. Both
 * loader overloads go through FindClip and differ in the folder they search: one keeps the path it
 * was given, the other asks the platform again at each load.
 */
#include "platform/video/video_components.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/reflection.h"
#include "platform/media/video_clip.h"
#include "platform/store/built_in_resources.h"
#include "platform/store/platform_info.h"
#include "platform/video/video_player.h"

namespace pelko {

namespace {

Result<VideoClipPtr> FindClip(const std::filesystem::path& resources, std::string_view name) {
  Result<std::filesystem::path> file = FindResource(resources, name, kVideoResourceExtensions);
  if (!file) return file.failure();
  // Only the path is stored, without opening the video; pelko.mp4 gets the name "pelko".
  return std::make_shared<VideoClip>(VideoClip{file->stem().string(), *file});
}

}  // namespace

void RegisterVideoComponents() {
  RegisterComponent<VideoPlayer>("VideoPlayer");
  RegisterVideoAssetLoader();
}

void RegisterVideoAssetLoader(std::filesystem::path resources) {
  RegisterAssetLoader<VideoClip>([resources = std::move(resources)](std::string_view name) {
    return FindClip(resources, name);
  });
}

void RegisterVideoAssetLoader() {
  RegisterAssetLoader<VideoClip>([](std::string_view name) {
    return FindClip(PlatformInfo::Current().folders.resources, name);
  });
}

}  // namespace pelko
