#pragma once
// Picture widgets. Image draws a sprite (or a flat colour without one) tinted by its
// colour; RawImage draws a texture region given by `uvRect` (0..1 of the texture, origin
// bottom-left). The screen draws `activeSprite()`, which is the sprite a Selectable's
// sprite-swap transition put in `overrideSprite`, else `sprite`.
//
//   image.sprite = Sprite::Whole(photo);
//   image.preserveAspect = true;
//   image.SetNativeSize();   // rectangle as big as the sprite, in canvas units

#include <boost/describe.hpp>

#include "platform/media/texture.h"
#include "platform/widgets/graphic.h"

namespace pelko {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  SpritePtr sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;  // letterbox the sprite inside the rectangle
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1;  // Filled: the part shown, 0..1
  bool fillClockwise = true;
  int fillOrigin = 0;  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top
  // Run-time replacement from a sprite-swap transition. Not scene content.
  SpritePtr overrideSprite;

  [[nodiscard]] const SpritePtr& activeSprite() const {
    return overrideSprite ? overrideSprite : sprite;
  }
  void SetNativeSize();
  [[nodiscard]] float PreferredSize(int axis) const override;

  BOOST_DESCRIBE_NESTED_ENUM(Type, Simple, Sliced, Tiled, Filled)
  BOOST_DESCRIBE_NESTED_ENUM(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)

  BOOST_DESCRIBE_CLASS(Image, (Graphic),
                       (sprite, type, preserveAspect, fillMethod, fillAmount, fillClockwise,
                        fillOrigin, SetNativeSize),
                       (), ())
};

class RawImage : public Graphic {
 public:
  TexturePtr texture;
  Rect uvRect{0, 0, 1, 1};
  // Fill the rectangle without squashing: the centred part of the region that has the
  // rectangle's shape is drawn, the rest cut off (photos in square thumbnails).
  bool cropToFill = false;
  // Show the whole picture without squashing it, as large as the rectangle allows and
  // centred in it (a gallery's photos of any shape in one frame); cropToFill wins.
  bool preserveAspect = false;

  void SetNativeSize();
  [[nodiscard]] float PreferredSize(int axis) const override;

  BOOST_DESCRIBE_CLASS(RawImage, (Graphic),
                       (texture, uvRect, cropToFill, preserveAspect, SetNativeSize), (), ())
};

}  // namespace pelko
