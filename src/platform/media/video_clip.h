#pragma once
// A video clip asset: a named video file the player opens by path (built-in resources,
// downloaded clips). Shared like textures: scenes and players hold it by shared pointer.
//
//   VideoClipPtr intro = store->GetVideoClipFromResourcers("Clips/Intro");
//   if (intro) player.Open(intro->path);

#include <filesystem>
#include <memory>
#include <string>

namespace pelko {

struct VideoClip {
  std::string name;
  std::filesystem::path path;
};
using VideoClipPtr = std::shared_ptr<VideoClip>;

}  // namespace pelko
