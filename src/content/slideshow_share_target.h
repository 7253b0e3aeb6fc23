#pragma once
// What the parental gate needs from a slideshow: sharing the image on show. The slideshow
// derives from it, so a gate (or any other caller) can hold a scene reference to "a
// slideshow that can share" without depending on the slideshow's own header.
//
//   class OSlideshow : public SlideshowShareTarget { void ShareCurrentImage() override; };
//   if (auto* slideshow = gate.currentSlideshow.Get()) slideshow->ShareCurrentImage();

#include "platform/engine/engine.h"

namespace pelko {

class SlideshowShareTarget : public Behaviour {
 public:
  // Opens the share sheet with the current slide's image; nothing when there is none.
  virtual void ShareCurrentImage() = 0;
};

}  // namespace pelko
