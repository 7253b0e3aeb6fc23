/*
 * Registers a Texture loader and a Sprite loader that share one lookup of pictures by resource
 * name. The folder is passed as a callable, so a fixed path and a folder looked up at load time go
 * through the same code.
 */
#include "platform/media/image_assets.h"

#include "platform/engine/reflection.h"
#include "platform/media/texture_io.h"
#include "platform/store/built_in_resources.h"
#include "platform/store/platform_info.h"

namespace pelko {

namespace {

Result<TexturePtr> LoadShared(const std::filesystem::path& resources, std::string_view name) {
  return LoadSharedResource<Texture>(
      resources, name, kImageResourceExtensions,
      [](const std::filesystem::path& file) { return LoadTexture(file); });
}

// `resources` gives the folder each time a picture is loaded.
template <typename Folder>
void RegisterWith(Folder resources) {
  // Each loader keeps its own copy of the callable, because it is used after this function has
  // returned.
  RegisterAssetLoader<Texture>(
      [resources](std::string_view name) { return LoadShared(resources(), name); });
  RegisterAssetLoader<Sprite>([resources](std::string_view name) -> Result<SpritePtr> {
    Result<TexturePtr> texture = LoadShared(resources(), name);
    if (!texture) return texture.failure();
    // The Sprite is built anew for each call, around the shared texture.
    return Sprite::Whole(*texture);
  });
}

}  // namespace

void RegisterImageAssetLoaders(std::filesystem::path resources) {
  RegisterWith([resources = std::move(resources)] { return resources; });
}

void RegisterImageAssetLoaders() {
  RegisterWith([] { return PlatformInfo::Current().folders.resources; });
}

}  // namespace pelko
