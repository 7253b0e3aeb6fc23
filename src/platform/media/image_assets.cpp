#include "platform/media/image_assets.h"

#include <map>
#include <memory>
#include <string>

#include "platform/engine/reflection.h"
#include "platform/media/texture_io.h"
#include "platform/store/built_in_resources.h"

namespace pelko {

namespace {

Result<TexturePtr> LoadShared(const std::filesystem::path& resources, std::string_view name) {
  static std::map<std::string, TexturePtr> loaded;
  std::string key = resources.string() + '\n' + std::string(name);
  if (auto it = loaded.find(key); it != loaded.end()) return it->second;
  Result<std::filesystem::path> file = FindResource(resources, name, kImageResourceExtensions);
  if (!file) return file.failure();
  Result<TexturePtr> texture = LoadTexture(*file);
  if (!texture) return texture.failure();
  loaded.emplace(std::move(key), *texture);
  return *texture;
}

}  // namespace

void RegisterImageAssetLoaders(std::filesystem::path resources) {
  RegisterAssetLoader<Texture>(
      [resources](std::string_view name) { return LoadShared(resources, name); });
  RegisterAssetLoader<Sprite>([resources](std::string_view name) -> Result<SpritePtr> {
    Result<TexturePtr> texture = LoadShared(resources, name);
    if (!texture) return texture.failure();
    return Sprite::Whole(*texture);
  });
}

}  // namespace pelko
