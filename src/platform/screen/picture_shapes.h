#pragma once
// The shapes a picture is drawn in when it is not one plain rectangle: a share of it cut by
// a radial or a linear fill (countdown rings, progress bars) and a grid of tiles. Each
// comes as triangles in the item's own square — (0, 0) its bottom-left corner, (1, 1) its
// top-right, so a turned or scaled item turns and scales its shape with it — and becomes
// framebuffer triangles through ToFramebuffer.
//
//   std::vector<ShapePoint> fan = RadialFill(RadialSpan::Full, 2, true, 0.25f);  // a quarter
//   canvas.DrawTriangles(texture, ToFramebuffer(fan, quad, sprite.rect, *texture), tint);

#include <vector>

#include "platform/engine/math.h"
#include "platform/screen/canvas_commands.h"

namespace pelko {

// A corner of a triangle: where it lies in the item's square and which point of the
// picture shows there (both 0..1, y up from the bottom-left).
struct ShapePoint {
  Vec2 at;
  Vec2 picture;
};

enum class RadialSpan { Quarter = 90, Half = 180, Full = 360 };

// The part of the square swept by a hand `amount` (0..1) of the way round, as triangles.
// Full turns about the centre from origin 0 bottom, 1 right, 2 top, 3 left; Half about the
// middle of an edge (0 bottom, 1 left, 2 top, 3 right); Quarter about a corner (0 bottom-left,
// 1 top-left, 2 top-right, 3 bottom-right). Clockwise as seen on screen, or the other way.
[[nodiscard]] std::vector<ShapePoint> RadialFill(RadialSpan span, int origin, bool clockwise,
                                                 float amount);
// `amount` of the square from one edge: horizontal from the left (origin 0) or the right
// (1), vertical from the bottom (0) or the top (1).
[[nodiscard]] std::vector<ShapePoint> LinearFill(bool horizontal, int origin, float amount);
// Tiles of `tileWidth` × `tileHeight` (fractions of the square) from its bottom-left corner;
// the last column and row are cut, showing the matching part of the picture. At most
// `maxTiles` tiles: beyond that the picture is stretched over the square once.
[[nodiscard]] std::vector<ShapePoint> Tiles(float tileWidth, float tileHeight, int maxTiles = 4096);

// Where a point lands when turned `degrees` clockwise on screen about `pivot` (framebuffer
// coordinates, y down), and the axis-aligned box round a rectangle so turned.
[[nodiscard]] Vec2 TurnedPoint(Vec2 point, Vec2 pivot, float degrees);
[[nodiscard]] Rect TurnedBounds(const Rect& rect, Vec2 pivot, float degrees);

// Framebuffer triangles for a quad (its rotation and pivot included) showing `source` of
// the texture (pixels from the top-left corner; none: the whole of it).
[[nodiscard]] std::vector<TexturedPoint> ToFramebuffer(const std::vector<ShapePoint>& shape,
                                                       const Quad& quad, const Rect& source,
                                                       float textureWidth, float textureHeight);

}  // namespace pelko
