#pragma once
// What the post view needs from the pieces it hands content to: a slideshow that takes a
// list of images, and a share button that takes the text it shares. The slideshow and the
// share trigger derive from these, so the post view holds scene references to them without
// depending on their headers.
//
//   class OSlideshow : public GallerySlideshowTarget { void AddImagesAndUpdate(...) override; };
//   if (auto* gallery = view.slideshow.Get()) gallery->AddImagesAndUpdate(images, true, true);

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "services/image_file.h"

namespace pelko {

class GallerySlideshowTarget : public Behaviour {
 public:
  // Replaces the slides by `images`; `resizeFromParent` sizes the slides from their parent,
  // `loadFromPath` loads each image from its `path` (an address or a file).
  virtual void AddImagesAndUpdate(std::vector<ImageFile> images, bool resizeFromParent,
                                  bool loadFromPath) = 0;
};

class ShareTextTarget : public Behaviour {
 public:
  // The text the next share sends.
  virtual void SetShareText(std::string text) = 0;
};

}  // namespace pelko
