/*
 * Turns filled and tiled images into triangles: the fill settings or the tile size give a shape,
 * which is mapped onto the target quad and the sprite's part of its texture, then drawn in one
 * call. Other images are refused with false, so the caller draws them itself. A true result means
 * the image needs no further drawing, even when nothing of it was visible.
 */
#include "platform/screen/shaped_image.h"

#include <algorithm>

#include "platform/screen/picture_shapes.h"
#include "platform/widgets/image.h"

namespace pelko {

namespace {

std::vector<ShapePoint> FillShape(const Image& image) {
  switch (image.fillMethod) {
    case Image::FillMethod::Horizontal:
      return LinearFill(true, image.fillOrigin, image.fillAmount);
    case Image::FillMethod::Vertical:
      return LinearFill(false, image.fillOrigin, image.fillAmount);
    case Image::FillMethod::Radial90:
      return RadialFill(RadialSpan::Quarter, image.fillOrigin, image.fillClockwise,
                        image.fillAmount);
    case Image::FillMethod::Radial180:
      return RadialFill(RadialSpan::Half, image.fillOrigin, image.fillClockwise, image.fillAmount);
    case Image::FillMethod::Radial360:
      break;
  }
  // The full circle and any value outside the enum end here, so a shape is returned on each path.
  return RadialFill(RadialSpan::Full, image.fillOrigin, image.fillClockwise, image.fillAmount);
}

bool DrawnHere(const Image& image, const Quad& quad) {
  if (image.type == Image::Type::Tiled) return image.activeSprite() != nullptr;
  if (image.type != Image::Type::Filled) return false;
  const bool linear = image.fillMethod == Image::FillMethod::Horizontal ||
                      image.fillMethod == Image::FillMethod::Vertical;
  // Unturned linear fills are a clip of the plain drawing, which the renderer does.
  return !linear || quad.rotation != 0;
}

}  // namespace

bool DrawShapedImage(Canvas& canvas, const Image& image, const Quad& quad, float scale,
                     Color color) {
  if (!DrawnHere(image, quad)) return false;
  const SpritePtr& sprite = image.activeSprite();
  Quad target = quad;
  std::vector<ShapePoint> shape;
  if (image.type == Image::Type::Tiled) {
    // A tile is the sprite at its native size: one texture pixel per canvas unit.
    const float tileWidth = sprite->rect.width * scale / std::max(1.0f, quad.rect.width);
    // Tile sizes are shares of the quad: a 50-pixel sprite at scale 2 on a 400-pixel side gives
    // 0.25. A side below 1 counts as 1, so a collapsed quad does not divide by zero.
    const float tileHeight = sprite->rect.height * scale / std::max(1.0f, quad.rect.height);
    shape = Tiles(tileWidth, tileHeight);
  } else {
    if (sprite && image.preserveAspect) {
      target.rect = FitPreservingAspect(quad.rect, sprite->rect.width, sprite->rect.height);
    }
    shape = FillShape(image);
  }
  if (shape.empty() || color.a <= 0) return true;
  const bool textured = sprite && sprite->texture;
  // Without a texture, a unit rectangle and a size of 1 take the sprite's place and the shape is
  // drawn in plain colour.
  const Rect source = textured ? sprite->rect : Rect{0, 0, 1, 1};
  const float width = textured ? static_cast<float>(sprite->texture->width()) : 1;
  const float height = textured ? static_cast<float>(sprite->texture->height()) : 1;
  canvas.DrawTriangles(textured ? sprite->texture : nullptr,
                       ToFramebuffer(shape, target, source, width, height), color);
  return true;
}

}  // namespace pelko
