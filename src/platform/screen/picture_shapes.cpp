/*
 * Builds triangle lists in a unit square with y up, then maps them to the framebuffer. RadialFill
 * fans out from a pivot along the square's edge between two angles, with HandOf choosing the pivot
 * and start and LeaveSquare finding the end points. LinearFill and Tiles build quads instead. In
 * the fills each corner shows the picture's point at its own position, so a smaller amount cuts
 * the picture and does not squeeze it. ToFramebuffer flips y for both position and picture, and
 * rotates last.
 */
#include "platform/screen/picture_shapes.h"

#include <algorithm>
#include <cmath>

namespace pelko {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = kPi / 180.0f;

// A point of the square shows the same point of the picture.
ShapePoint Same(Vec2 p) {
  return {p, p};
}

void AddQuad(std::vector<ShapePoint>& out, ShapePoint a, ShapePoint b, ShapePoint c, ShapePoint d) {
  // Two triangles sharing the diagonal from a to c, so the corners must come in order round the
  // quad.
  out.insert(out.end(), {a, b, c, a, c, d});
}

// Where a ray from `centre` at `degrees` (counter-clockwise from +x) leaves the square.
Vec2 LeaveSquare(Vec2 centre, float degrees) {
  const float dx = std::cos(degrees * kDegrees);
  const float dy = std::sin(degrees * kDegrees);
  // The nearest edge ahead of the ray wins, so t keeps the smallest distance. A direction within
  // kTiny of zero skips its axis: from (0.5, 0) at 180 degrees, rounding can leave dy just below
  // zero, and the last test would then give t = 0 and pin the point to the centre.
  float t = 1e30f;
  constexpr float kTiny = 1e-6f;
  if (dx > kTiny) t = std::min(t, (1 - centre.x) / dx);
  if (dx < -kTiny) t = std::min(t, -centre.x / dx);
  if (dy > kTiny) t = std::min(t, (1 - centre.y) / dy);
  if (dy < -kTiny) t = std::min(t, -centre.y / dy);
  return {std::clamp(centre.x + dx * t, 0.0f, 1.0f), std::clamp(centre.y + dy * t, 0.0f, 1.0f)};
}

struct Hand {
  Vec2 centre;
  float clockwiseStart;  // degrees, counter-clockwise from +x
};

Hand HandOf(RadialSpan span, int origin) {
  // Wraps any origin to a table index: -1 becomes 3 and 6 becomes 2. The added 4 is needed because
  // a negative remainder keeps its sign.
  origin = ((origin % 4) + 4) % 4;
  switch (span) {
    case RadialSpan::Full: {
      constexpr float kStart[] = {-90, 0, 90, 180};  // bottom, right, top, left
      return {{0.5f, 0.5f}, kStart[origin]};
    }
    case RadialSpan::Half: {
      constexpr Vec2 kCentre[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      constexpr float kStart[] = {180, 90, 0, -90};  // bottom, left, top, right edge
      return {kCentre[origin], kStart[origin]};
    }
    case RadialSpan::Quarter:
      break;
  }
  constexpr Vec2 kCentre[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  constexpr float kStart[] = {90, 0, -90, 180};  // bottom-left, top-left, top-right, bottom-right
  return {kCentre[origin], kStart[origin]};
}

}  // namespace

std::vector<ShapePoint> RadialFill(RadialSpan span, int origin, bool clockwise, float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0) return {};
  const Hand hand = HandOf(span, origin);
  const float sweep = static_cast<float>(span) * amount;
  // The swept angles as one rising range [from, to].
  const float spanDegrees = static_cast<float>(span);
  // A clockwise sweep runs down from its start. The other way, Half and Quarter begin at the
  // opposite end of their span, while Full begins at the same ray. Half from the bottom edge with
  // amount 0.5 covers 90 to 180 clockwise and 0 to 90 otherwise.
  const float from = clockwise ? hand.clockwiseStart - sweep
                               : hand.clockwiseStart - (span == RadialSpan::Full ? 0 : spanDegrees);
  const float to = from + sweep;
  // The outline from the centre: where the hand starts, every corner it passes, where it
  // ends. The square seen from a point inside it is star-shaped, so a fan covers it exactly.
  std::vector<Vec2> outline{LeaveSquare(hand.centre, from)};
  struct Corner {
    float angle;
    Vec2 at;
  };
  std::vector<Corner> corners;
  for (const Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
    const Vec2 d = corner - hand.centre;
    // A quarter's pivot is itself a corner, and a corner has no direction from itself.
    if (std::abs(d.x) < 1e-6f && std::abs(d.y) < 1e-6f) continue;
    // Moved into (from, from + 360], so a corner on the starting ray lands a full turn away and
    // does not repeat the outline's first point.
    float angle = std::atan2(d.y, d.x) / kDegrees;
    while (angle <= from) angle += 360;
    while (angle > from + 360) angle -= 360;
    if (angle < to) corners.push_back({angle, corner});
  }
  std::sort(corners.begin(), corners.end(),
            [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
  for (const Corner& corner : corners) outline.push_back(corner.at);
  // A clockwise quarter of Full from the top runs from 0 to 90 degrees: the outline is (1, 0.5),
  // the corner (1, 1) at 45 degrees, then (0.5, 1), which makes two triangles.
  outline.push_back(LeaveSquare(hand.centre, to));
  std::vector<ShapePoint> triangles;
  for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
    triangles.insert(triangles.end(), {Same(hand.centre), Same(outline[i]), Same(outline[i + 1])});
  }
  return triangles;
}

std::vector<ShapePoint> LinearFill(bool horizontal, int origin, float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0) return {};
  // Starts as the whole square and moves one edge: horizontal from the right with amount 0.3 sets
  // x0 to 0.7.
  float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
  if (horizontal) {
    (origin == 1 ? x0 : x1) = origin == 1 ? 1 - amount : amount;
  } else {
    (origin == 1 ? y0 : y1) = origin == 1 ? 1 - amount : amount;
  }
  std::vector<ShapePoint> out;
  AddQuad(out, Same({x0, y0}), Same({x1, y0}), Same({x1, y1}), Same({x0, y1}));
  return out;
}

std::vector<ShapePoint> Tiles(float tileWidth, float tileHeight, int maxTiles) {
  std::vector<ShapePoint> out;
  if (!(tileWidth > 0) || !(tileHeight > 0)) return out;
  // The small subtraction stops rounding from adding a sliver: 3.00001 columns count as 3. The
  // counts stay double until the limit is checked, since tiny tiles could overflow an int.
  const double columns = std::ceil(1.0 / tileWidth - 1e-4);
  const double rows = std::ceil(1.0 / tileHeight - 1e-4);
  if (columns * rows > maxTiles) {
    AddQuad(out, Same({0, 0}), Same({1, 0}), Same({1, 1}), Same({0, 1}));
    return out;
  }
  for (int row = 0; row < static_cast<int>(rows); ++row) {
    const float y0 = static_cast<float>(row) * tileHeight;
    const float y1 = std::min(1.0f, y0 + tileHeight);
    const float shownY = (y1 - y0) / tileHeight;
    for (int column = 0; column < static_cast<int>(columns); ++column) {
      const float x0 = static_cast<float>(column) * tileWidth;
      const float x1 = std::min(1.0f, x0 + tileWidth);
      // The share of the tile that fits: at width 0.3 the fourth column spans 0.9 to 1 and shows
      // the left third of the picture.
      const float shownX = (x1 - x0) / tileWidth;
      AddQuad(out, {{x0, y0}, {0, 0}}, {{x1, y0}, {shownX, 0}}, {{x1, y1}, {shownX, shownY}},
              {{x0, y1}, {0, shownY}});
    }
  }
  return out;
}

Vec2 TurnedPoint(Vec2 point, Vec2 pivot, float degrees) {
  const float c = std::cos(degrees * kDegrees);
  const float s = std::sin(degrees * kDegrees);
  const Vec2 d = point - pivot;
  // With y down, this turn is clockwise: (1, 0) about the origin by 90 degrees lands on (0, 1),
  // below it.
  return {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
}

Rect TurnedBounds(const Rect& rect, Vec2 pivot, float degrees) {
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const Vec2 corner :
       {Vec2{rect.x, rect.y}, Vec2{rect.x + rect.width, rect.y}, Vec2{rect.x, rect.y + rect.height},
        Vec2{rect.x + rect.width, rect.y + rect.height}}) {
    const Vec2 p = TurnedPoint(corner, pivot, degrees);
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

std::vector<TexturedPoint> ToFramebuffer(const std::vector<ShapePoint>& shape, const Quad& quad,
                                         const Rect& source, float textureWidth,
                                         float textureHeight) {
  const Rect& r = quad.rect;
  const Vec2 pivot{r.x + quad.pivot.x * r.width, r.y + quad.pivot.y * r.height};
  // A texture without a size divides by 1 instead of by zero.
  const float tw = textureWidth > 0 ? textureWidth : 1;
  const float th = textureHeight > 0 ? textureHeight : 1;
  std::vector<TexturedPoint> out;
  out.reserve(shape.size());
  for (const ShapePoint& point : shape) {
    // y up in the square, down on the canvas; then turned clockwise about the pivot.
    const Vec2 flat{r.x + point.at.x * r.width, r.y + (1 - point.at.y) * r.height};
    const Vec2 at = TurnedPoint(flat, pivot, quad.rotation);
    // The picture's y is up and the texture's is down: with source y 20, height 40 and a texture
    // 100 high, the picture's top samples 0.2 and its bottom 0.6.
    const Vec2 uv{(source.x + point.picture.x * source.width) / tw,
                  (source.y + (1 - point.picture.y) * source.height) / th};
    out.push_back({at, uv});
  }
  return out;
}

}  // namespace pelko
