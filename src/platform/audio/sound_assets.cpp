#include "platform/audio/sound_assets.h"

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "platform/audio/sound_clip.h"
#include "platform/engine/reflection.h"
#include "platform/store/built_in_resources.h"
#include "platform/store/platform_info.h"

namespace pelko {

namespace {

constexpr std::array<std::string_view, 1> kSoundResourceExtensions = {".wav"};

Result<SoundClipPtr> LoadShared(const std::filesystem::path& resources, std::string_view name) {
  static std::map<std::string, SoundClipPtr> loaded;
  std::string key = resources.string() + '\n' + std::string(name);
  if (auto it = loaded.find(key); it != loaded.end()) return it->second;
  Result<std::filesystem::path> file = FindResource(resources, name, kSoundResourceExtensions);
  if (!file) return file.failure();
  Result<SoundClipPtr> clip = LoadSoundClip(*file);
  if (!clip) return clip.failure();
  loaded.emplace(std::move(key), *clip);
  return *clip;
}

}  // namespace

void RegisterSoundAssetLoaders(std::filesystem::path resources) {
  RegisterAssetLoader<SoundClip>([resources = std::move(resources)](std::string_view name) {
    return LoadShared(resources, name);
  });
}

void RegisterSoundAssetLoaders() {
  RegisterAssetLoader<SoundClip>([](std::string_view name) {
    return LoadShared(PlatformInfo::Current().folders.resources, name);
  });
}

}  // namespace pelko
