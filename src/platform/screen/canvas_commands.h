#pragma once
// One frame of canvas drawing as a list. The canvas records what it is asked to draw during a
// frame and compares the list with the one that made the pixels on screen: an unchanged
// frame costs the comparison and draws nothing. A changed one is drawn from the list, leaving
// out items that a later opaque item covers entirely (a page under the page on top, the
// clear under a full-screen panel).
//
// Each command carries what its drawing depends on, so equal lists draw equal pixels:
// rectangles, colours, the texture with its version, the glyph mask's id. A frame's own list
// holds its textures until it is drawn; the list of the frame on screen only watches them
// (`seen`), so a picture nobody shows any more is freed, and one freed cannot be mistaken
// for a new one made at its address. The clip and opacity stacks
// are commands of their own. `paints` and `covers` are worked out when the command is
// recorded, under the clip and opacity of that moment.

#include <cstdint>
#include <vector>

#include "platform/media/texture.h"
#include "platform/screen/blend.h"

namespace pelko {

enum class Flip : std::uint8_t { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

// Where an item goes: a rectangle, then turned about a pivot inside it.
struct Quad {
  Rect rect;               // before rotation; top-left corner, width, height
  float rotation = 0;      // degrees, clockwise on screen
  Vec2 pivot{0.5f, 0.5f};  // in the rectangle, normalised from its top-left corner
  Flip flip = Flip::None;
  friend bool operator==(const Quad&, const Quad&) = default;
};

// A corner of a drawn triangle: framebuffer pixels, and where it samples its texture
// (0..1 from the texture's top-left corner).
struct TexturedPoint {
  Vec2 at;
  Vec2 uv;
  friend bool operator==(const TexturedPoint&, const TexturedPoint&) = default;
};

enum class CanvasOp : std::uint8_t {
  Clear,
  Fill,
  FillTurned,
  FillRounded,
  Border,
  Picture,
  Glyphs,
  Triangles,
  PushClip,
  PopClip,
  PushOpacity,
  PopOpacity,
};

struct CanvasCommand {
  CanvasOp op = CanvasOp::Clear;
  Quad quad{};                           // the item's place; PushClip: the clip asked for
  Color color{};                         // fill colour or tint
  Rect source{};                         // Picture: texture pixels, when hasSource
  bool hasSource = false;                //
  float radius = 0;                      // FillRounded, Border
  float amount = 0;                      // Border: thickness; PushOpacity: the opacity
  TexturePtr texture{};                  // Picture: held while the frame is drawn
  std::weak_ptr<const Texture> seen{};   // the same, watched once it is on screen
  std::uint64_t version = 0;             // Picture: the texture's version; Glyphs: the mask's id
  std::vector<TexturedPoint> corners{};  // Triangles, three a triangle
  const AlphaMask* mask = nullptr;       // Glyphs: owned by a cache that keeps it for the frame
  PixelBox paints{};                     // the pixels it may change (empty for stack commands)
  PixelBox covers{};                     // the pixels it certainly paints opaque (often empty)

  [[nodiscard]] bool IsStackChange() const { return op >= CanvasOp::PushClip; }
  // Once drawn, the list only watches its textures.
  void LetGoOfTexture() { texture.reset(); }
};

[[nodiscard]] bool operator==(const CanvasCommand& a, const CanvasCommand& b);

// For each command, whether a later one covers every pixel it paints. Stack changes are
// never hidden. Each item is tested against single covering items, not their union: that
// catches the cases that matter and stays linear in practice.
[[nodiscard]] std::vector<bool> HiddenUnderOpaque(const std::vector<CanvasCommand>& commands);

}  // namespace pelko
