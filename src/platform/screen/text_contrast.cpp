/*
 * Estimates how readable drawn texts are from the picture itself: the most common colour in a
 * text's box is taken as its background, the text's colour is blended over it, and the two
 * luminances give a ratio. One table of counts serves the whole list and is cleared for each box
 * that holds pixels. The frame and the text list must come from the same drawing, or the boxes
 * point at other pixels.
 */
#include "platform/screen/text_contrast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace pelko {

namespace {

// Undoes the sRGB curve, because the luminance weights apply to linear light; the clamp keeps
// out-of-range channels out of the power.
double Linear(float channel) {
  const double c = std::clamp(static_cast<double>(channel), 0.0, 1.0);
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Pixels fall into bins of 8 levels a channel: the letters' smoothed edges scatter over many
// bins, a flat background fills one.
constexpr int kBinBits = 5;
constexpr int kBins = 1 << (3 * kBinBits);

int BinOf(const std::uint8_t* pixel) {
  constexpr int shift = 8 - kBinBits;
  // Packs the top five bits of the three channels into 15 bits: 255, 128, 0 becomes 31, 16, 0, so
  // bin 31 × 1024 + 16 × 32 = 32256.
  return (pixel[0] >> shift) << (2 * kBinBits) | (pixel[1] >> shift) << kBinBits |
         (pixel[2] >> shift);
}

// The mean colour of the most common bin of the pixels in `box` (whole pixels inside the
// frame); false when the box holds none.
bool CommonColour(const Texture& frame, const Rect& box, std::vector<int>& counts, Color& out) {
  // Rounding inwards drops partly covered edge pixels: x 10.4 with width 5 reads columns 11 to 14.
  const int x0 = std::max(0, static_cast<int>(std::ceil(box.x)));
  const int y0 = std::max(0, static_cast<int>(std::ceil(box.y)));
  const int x1 = std::min(frame.width(), static_cast<int>(std::floor(box.x + box.width)));
  const int y1 = std::min(frame.height(), static_cast<int>(std::floor(box.y + box.height)));
  if (x1 <= x0 || y1 <= y0) return false;
  const std::size_t bytes = static_cast<std::size_t>(BytesPerPixel(frame.format()));
  const auto pixels = frame.pixels();
  const auto at = [&](int x, int y) {
    return pixels.data() + static_cast<std::size_t>(y) * frame.stride() +
           static_cast<std::size_t>(x) * bytes;
  };
  std::fill(counts.begin(), counts.end(), 0);
  int best = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const int bin = BinOf(at(x, y));
      if (++counts[static_cast<std::size_t>(bin)] > counts[static_cast<std::size_t>(best)])
        best = bin;
    }
  }
  std::array<double, 3> sum{};
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* pixel = at(x, y);
      // The second pass averages real pixel values, which is finer than the bin's step of 8
      // levels.
      if (BinOf(pixel) != best) continue;
      for (std::size_t c = 0; c < 3; ++c) sum[c] += pixel[c];
      ++n;
    }
  }
  out = {static_cast<float>(sum[0] / n / 255), static_cast<float>(sum[1] / n / 255),
         static_cast<float>(sum[2] / n / 255), 1};
  return true;
}

}  // namespace

double RelativeLuminance(Color color) {
  return 0.2126 * Linear(color.r) + 0.7152 * Linear(color.g) + 0.0722 * Linear(color.b);
}

double ContrastRatio(Color a, Color b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<TextContrast> MeasureTextContrast(const Texture& frame,
                                              const std::vector<VisibleText>& texts) {
  std::vector<TextContrast> measured;
  std::vector<int> counts(kBins);
  for (const VisibleText& shown : texts) {
    TextContrast entry;
    entry.text = shown.text;
    if (!CommonColour(frame, shown.rect, counts, entry.background)) continue;
    const Color& c = shown.color;
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    const Color& bg = entry.background;
    // Mixed on the encoded channel values: white at opacity 0.5 over black becomes 0.5 grey.
    entry.textColor = {c.r * a + bg.r * (1 - a), c.g * a + bg.g * (1 - a), c.b * a + bg.b * (1 - a),
                       1};
    entry.ratio = ContrastRatio(entry.textColor, entry.background);
    measured.push_back(std::move(entry));
  }
  return measured;
}

}  // namespace pelko
