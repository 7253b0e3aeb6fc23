/*
 * Connects SoundClip fields to the resource loader: both overloads register a callback that passes
 * a folder and the requested name to LoadShared. They differ in when the folder is chosen.
 */
#include "platform/audio/sound_assets.h"

#include <string_view>

#include "platform/audio/sound_clip.h"
#include "platform/engine/reflection.h"
#include "platform/store/built_in_resources.h"
#include "platform/store/platform_info.h"

namespace pelko {

namespace {

Result<SoundClipPtr> LoadShared(const std::filesystem::path& resources, std::string_view name) {
  return LoadSharedResource<SoundClip>(
      resources, name, kSoundResourceExtensions,
      [](const std::filesystem::path& file) { return LoadSoundClip(file); });
}

}  // namespace

void RegisterSoundAssetLoaders(std::filesystem::path resources) {
  // The callback outlives this call, so it owns its copy of the path.
  RegisterAssetLoader<SoundClip>([resources = std::move(resources)](std::string_view name) {
    return LoadShared(resources, name);
  });
}

void RegisterSoundAssetLoaders() {
  RegisterAssetLoader<SoundClip>([](std::string_view name) {
    // Looked up on each load rather than at registration.
    return LoadShared(PlatformInfo::Current().folders.resources, name);
  });
}

}  // namespace pelko
