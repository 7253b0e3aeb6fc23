#pragma once
// Keeps a picture's height in proportion to its width, so it shows neither squashed nor
// stretched whatever width the layout gives it: each frame, before layout, the LayoutElement
// on the same object gets the preferred height the RawImage's texture asks for at the
// present width (`aspect`, width over height, until a texture has arrived). `maxHeight`
// caps it; the picture is then cropped, not squashed.
//
//   auto& fit = picture.AddComponent<HeightFromAspect>();
//   fit.aspect = 800.0f / 600;   // from the <img> tag, until the picture itself is here

#include <boost/describe.hpp>

#include "platform/engine/engine.h"

namespace pelko {

class HeightFromAspect : public Behaviour {
 public:
  static constexpr float kDefaultAspect = 16.0f / 9;

  float aspect = 0;     // <= 0: kDefaultAspect
  float maxHeight = 0;  // <= 0: no cap

  // The height for `width`: by the texture's shape when it has one.
  [[nodiscard]] float HeightFor(float width) const;

  BOOST_DESCRIBE_CLASS(HeightFromAspect, (), (aspect, maxHeight), (), ())

 protected:
  void LateUpdate() override;
};

}  // namespace pelko
