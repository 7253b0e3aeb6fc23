#pragma once
// The image record shared by the store, the slideshow and the feed. The store fills `id`,
// `name`, `path` and `texture` when it lists an album; the slideshow uses the rest.
// `texture` is shared: the slide that shows it and the list that loaded it both hold it.

#include <boost/describe.hpp>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/media/texture.h"

namespace pelko {

struct ImageFile {
  int id = 0;
  std::string name;  // file name with extension
  std::string title;
  std::string path;  // full path
  TexturePtr texture;
  bool needLoadTexture = false;
  bool textureLoaded = false;
  Ref<GameObject> gameObject;  // the scene object that shows it
};
BOOST_DESCRIBE_STRUCT(ImageFile, (),
                      (id, name, title, path, texture, needLoadTexture, textureLoaded, gameObject))

}  // namespace pelko
