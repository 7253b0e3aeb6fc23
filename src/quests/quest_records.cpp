/*
 * Loads quest pictures from the built-in resources and turns a failure into a logged warning and a
 * null texture, so callers only have to test for null.
 */
#include "quests/quest_records.h"

#include "platform/engine/log.h"
#include "platform/media/texture_io.h"
#include "platform/store/built_in_resources.h"
#include "platform/store/platform_info.h"

namespace pelko {

TexturePtr LoadQuestPicture(const std::string& resourcePath) {
  // An empty path means no picture was asked for, so nothing is logged.
  if (resourcePath.empty()) return nullptr;
  Result<TexturePtr> picture = LoadSharedResource<Texture>(
      PlatformInfo::Current().folders.resources, resourcePath, kImageResourceExtensions,
      [](const std::filesystem::path& file) { return LoadTexture(file); });
  if (!picture) {
    Log::Warning("Quest picture {}: {}", resourcePath, picture.error());
    return nullptr;
  }
  return *picture;
}

}  // namespace pelko
