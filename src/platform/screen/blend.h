#pragma once
// Straight-alpha compositing into the 32-bit framebuffer (0xAARRGGBB words), for what the
// software renderer's generic blitters do slowly: translucent fills and coverage masks
// (glyphs, rounded corners), and pictures drawn at their size. Two channels are blended per
// multiply, which the compiler vectorises; a fully transparent mask pixel costs a compare. The
// framebuffer's own alpha is left opaque.
//
//   PixelTarget target{pixels, pitch / 4, width, height};
//   BlendFill(target, clip, {10, 10, 200, 40}, 0xFF2060C0, 128);
//   BlendMask(target, clip, 10, 10, glyphs, 0xFF000000, 255);

#include <cstdint>
#include <vector>

namespace pelko {

struct PixelTarget {
  std::uint32_t* pixels = nullptr;
  int pitch = 0;  // in pixels
  int width = 0;
  int height = 0;
};

// Integer rectangle by its edges: x0 <= x < x1, y0 <= y < y1.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  [[nodiscard]] bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// 8-bit coverage, rows top to bottom.
struct AlphaMask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};

// A view of 32-bit pixels (0xAARRGGBB, straight alpha) owned elsewhere.
struct PixelImage {
  const std::uint32_t* pixels = nullptr;
  int pitch = 0;  // in pixels
  int width = 0;
  int height = 0;
  bool opaque = false;  // every alpha is 255
};

// `rgb` is 0x00RRGGBB (the top byte is ignored); `alpha` 0..255 scales the whole item.
void BlendFill(const PixelTarget& target, const PixelBox& clip, const PixelBox& box,
               std::uint32_t rgb, int alpha);
// Unscaled; `tint` (0x00RRGGBB) multiplies the image's colours, `alpha` its alpha. An opaque
// image with a white tint and full alpha is copied row by row.
void BlendImage(const PixelTarget& target, const PixelBox& clip, int x, int y,
                const PixelImage& image, std::uint32_t tint, int alpha);
void BlendMask(const PixelTarget& target, const PixelBox& clip, int x, int y, const AlphaMask& mask,
               std::uint32_t rgb, int alpha);
// Unscaled; `tint` (0x00RRGGBB) multiplies the image's colours, `alpha` its alpha. An opaque
// image with a white tint and full alpha is copied row by row.
void BlendImage(const PixelTarget& target, const PixelBox& clip, int x, int y,
                const PixelImage& image, std::uint32_t tint, int alpha);

}  // namespace pelko
