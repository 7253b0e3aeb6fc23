/*
 * Blends fills, coverage masks and images into a 32-bit framebuffer. Each public function cuts its
 * box to the clip and the target, returns if nothing is left or alpha is not positive, and hands
 * the remaining rows to a row function. Those work out a weight per pixel and let Mix combine the
 * colours. Sizes are taken on trust: a mask or image must really hold the rows and columns it
 * states.
 */
#include "platform/screen/blend.h"

#include <algorithm>

namespace pelko {
namespace {

// Boxes that do not meet give inverted edges, which Empty() reports; test that before using a
// width.
PixelBox Intersect(const PixelBox& a, const PixelBox& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

PixelBox Within(const PixelTarget& target, const PixelBox& clip, const PixelBox& box) {
  return Intersect(Intersect(box, clip), PixelBox{0, 0, target.width, target.height});
}

// 0..255 → 0..256, so that 255 replaces the pixel and the blend can shift instead of divide.
inline std::uint32_t Weight(std::uint32_t alpha) {
  // 127 stays 127, 128 becomes 129 and 255 becomes 256.
  return alpha + (alpha >> 7);
}

inline std::uint32_t Mix(std::uint32_t under, std::uint32_t rb, std::uint32_t g,
                         std::uint32_t weight) {
  // The weights add up to 256, so each channel's sum is at most 255 * 256 = 65280. That fits in 16
  // bits, so blue cannot carry into red. White over black at weight 129 gives 255 * 129 >> 8 =
  // 128.
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t outRb = (((under & 0x00FF00FFu) * keep + rb * weight) >> 8) & 0x00FF00FFu;
  const std::uint32_t outG = (((under & 0x0000FF00u) * keep + g * weight) >> 8) & 0x0000FF00u;
  return 0xFF000000u | outRb | outG;
}

// Branch-free rows, so that the compiler turns them into vector code; a transparent mask
// pixel is written back unchanged. Each row loop is built twice, for the baseline (SSE2) and
// for AVX2, and the loader picks the one the processor runs: eight pixels a step instead of
// four, about a third of the instructions per row.
#define PELKO_BLEND_ROW __attribute__((target_clones("avx2", "default")))

PELKO_BLEND_ROW void FillRow(std::uint32_t* __restrict out, int count, std::uint32_t rb,
                             std::uint32_t g, std::uint32_t weight) {
  for (int i = 0; i < count; ++i) out[i] = Mix(out[i], rb, g, weight);
}

PELKO_BLEND_ROW void MaskRow(std::uint32_t* __restrict out, const std::uint8_t* __restrict coverage,
                             int count, std::uint32_t rb, std::uint32_t g, std::uint32_t scale) {
  for (int i = 0; i < count; ++i) {
    // Multiplying by 257 and shifting by 16 stands in for dividing by 255: 128 * 128 gives 64. The
    // largest product, 255 * 255 * 257, fits in 32 bits.
    const std::uint32_t a = (coverage[i] * scale * 257u + 32768u) >> 16;  // coverage·alpha/255
    out[i] = Mix(out[i], rb, g, Weight(a));
  }
}

// __restrict promises that the rows do not overlap, so an image must not be a view of the target's
// own pixels.
PELKO_BLEND_ROW void ImageRow(std::uint32_t* __restrict out, const std::uint32_t* __restrict in,
                              int count, std::uint32_t scale) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t a = ((in[i] >> 24) * scale * 257u + 32768u) >> 16;
    out[i] = Mix(out[i], in[i] & 0x00FF00FFu, in[i] & 0x0000FF00u, Weight(a));
  }
}

// x·y/255 for bytes, exact to rounding.
inline std::uint32_t Scale(std::uint32_t x, std::uint32_t y) {
  return (x * y * 257u + 32768u) >> 16;
}

PELKO_BLEND_ROW void TintedImageRow(std::uint32_t* __restrict out,
                                    const std::uint32_t* __restrict in, int count,
                                    std::uint32_t tint, std::uint32_t scale) {
  const std::uint32_t tr = (tint >> 16) & 0xFF;
  const std::uint32_t tg = (tint >> 8) & 0xFF;
  const std::uint32_t tb = tint & 0xFF;
  for (int i = 0; i < count; ++i) {
    // The tint scales each colour channel before blending: 200 under a tint of 128 becomes 100.
    const std::uint32_t s = in[i];
    const std::uint32_t rb = (Scale((s >> 16) & 0xFF, tr) << 16) | Scale(s & 0xFF, tb);
    const std::uint32_t g = Scale((s >> 8) & 0xFF, tg) << 8;
    out[i] = Mix(out[i], rb, g, Weight(Scale(s >> 24, scale)));
  }
}

#undef PELKO_BLEND_ROW

}  // namespace

void BlendFill(const PixelTarget& target, const PixelBox& clip, const PixelBox& box,
               std::uint32_t rgb, int alpha) {
  const PixelBox area = Within(target, clip, box);
  if (area.Empty() || alpha <= 0) return;
  // Alpha above 255 counts as 255; a larger weight would make Mix's keep wrap below zero.
  const std::uint32_t weight = Weight(static_cast<std::uint32_t>(std::min(alpha, 255)));
  for (int y = area.y0; y < area.y1; ++y) {
    std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
    FillRow(row + area.x0, area.x1 - area.x0, rgb & 0x00FF00FFu, rgb & 0x0000FF00u, weight);
  }
}

void BlendMask(const PixelTarget& target, const PixelBox& clip, int x, int y, const AlphaMask& mask,
               std::uint32_t rgb, int alpha) {
  const PixelBox area = Within(target, clip, {x, y, x + mask.width, y + mask.height});
  if (area.Empty() || alpha <= 0) return;
  const auto scale = static_cast<std::uint32_t>(std::min(alpha, 255));
  for (int row = area.y0; row < area.y1; ++row) {
    std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitch;
    // Skips the rows and columns that were clipped away: a mask placed at x = -5 is read from
    // column 5 on.
    const std::uint8_t* in =
        mask.coverage.data() + static_cast<std::ptrdiff_t>(row - y) * mask.width + (area.x0 - x);
    MaskRow(out + area.x0, in, area.x1 - area.x0, rgb & 0x00FF00FFu, rgb & 0x0000FF00u, scale);
  }
}

void BlendImage(const PixelTarget& target, const PixelBox& clip, int x, int y,
                const PixelImage& image, std::uint32_t tint, int alpha) {
  const PixelBox area = Within(target, clip, {x, y, x + image.width, y + image.height});
  if (area.Empty() || alpha <= 0) return;
  const auto scale = static_cast<std::uint32_t>(std::min(alpha, 255));
  const bool white = (tint & 0x00FFFFFFu) == 0x00FFFFFFu;
  const auto count = static_cast<std::size_t>(area.x1 - area.x0);
  for (int row = area.y0; row < area.y1; ++row) {
    std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitch + area.x0;
    const std::uint32_t* in =
        image.pixels + static_cast<std::ptrdiff_t>(row - y) * image.pitch + (area.x0 - x);
    // Plain copying is right only when nothing has to be blended, and it relies on the opaque flag
    // being true, since the image's alpha bytes are copied too. The next branch saves the tint's
    // multiplications.
    if (white && image.opaque && scale == 255) {
      std::copy_n(in, count, out);
    } else if (white) {
      ImageRow(out, in, static_cast<int>(count), scale);
    } else {
      TintedImageRow(out, in, static_cast<int>(count), tint, scale);
    }
  }
}

}  // namespace pelko
