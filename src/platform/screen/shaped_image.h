#pragma once
// Images whose picture is not one plain rectangle: filled images (radial fills of any kind,
// and horizontal or vertical ones on a turned item) and tiled images, drawn as triangles
// (picture_shapes.h) so that a turned or scaled parent turns and scales them too. Sliced and
// plain images are the renderer's own affair.
//
//   if (!DrawShapedImage(canvas, image, quad, scale, color)) canvas.DrawSprite(...);

#include "platform/screen/canvas.h"

namespace pelko {

class Image;

// True when the image is of a kind drawn here (then it has been drawn, or there was
// nothing of it to show). `quad` is where the image's rectangle lands; `scale` is
// framebuffer pixels per canvas unit, the size of a tile's canvas unit; `color` is the
// image's colour under the canvas groups above it (the renderer folds them as it walks).
bool DrawShapedImage(Canvas& canvas, const Image& image, const Quad& quad, float scale,
                     Color color);

}  // namespace pelko
