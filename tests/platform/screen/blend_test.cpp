// The compositing loops against a per-pixel formula written the plain way: whichever
// instruction set the loops were built for, every pixel of every row length comes out as
// the formula says.
#include "platform/screen/blend.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace pelko {
namespace {

std::uint32_t Channel(std::uint32_t pixel, int shift) {
  return (pixel >> shift) & 0xFF;
}

// under·(256−w) + over·w, over 256, per channel, with w = a + a/128 (0..256).
std::uint32_t Expected(std::uint32_t under, std::uint32_t over, std::uint32_t alpha) {
  // The extra one from 128 upwards makes alpha 255 weigh 256, so an opaque colour replaces the one
  // under it exactly; at 255 of 256 a trace would remain. Alpha 0 weighs 0 and keeps the pixel
  // below.
  const std::uint32_t weight = alpha + (alpha >> 7);
  std::uint32_t out = 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    const std::uint32_t mixed =
        (Channel(under, shift) * (256 - weight) + Channel(over, shift) * weight) >> 8;
    out |= (mixed & 0xFF) << shift;
  }
  return out;
}

// Close to x·y/255, rounded, without a division: 128 and 77 give 9856/255 = 38.65, hence 39.
// Scaling by 255 returns the other byte as it was.
std::uint32_t ByteScale(std::uint32_t x, std::uint32_t y) {
  return (x * y * 257u + 32768u) >> 16;
}

// The target points into pixels, so a Frame is used where it was made: a copy's target would still
// write to the first one's buffer.
struct Frame {
  std::vector<std::uint32_t> pixels;
  PixelTarget target;
  explicit Frame(std::minstd_rand& random, int width = 67, int height = 5)
      : pixels(static_cast<std::size_t>(width) * height) {
    for (auto& p : pixels) p = 0xFF000000u | (random() & 0xFFFFFFu);
    target = {pixels.data(), width, width, height};
  }
};

TEST(Blend, FillsMasksAndPicturesOfEveryRowLengthMatchThePlainFormula) {
  std::minstd_rand random(11);
  // Steps of three alternate odd and even widths, and the 23 widths leave every remainder from 0
  // to 15 when divided by 16, so loops that take pixels in groups are checked on their leftovers
  // too.
  for (int width = 1; width <= 67; width += 3) {
    for (int alpha : {0, 1, 77, 128, 254, 255}) {
      const auto rgb = static_cast<std::uint32_t>(random() & 0xFFFFFFu);
      // Fill.
      Frame fill(random);
      const std::vector<std::uint32_t> before = fill.pixels;
      const PixelBox all{0, 0, fill.target.width, fill.target.height};
      // Right and bottom edges are exclusive: columns 1 to width - 1, rows 1 to 3. Width 1 gives
      // an empty box, which must change nothing.
      BlendFill(fill.target, all, {1, 1, 1 + width - 1, 4}, rgb, alpha);
      // Mask (coverage scaled by alpha) and picture (its alpha scaled, tinted or not).
      Frame mask(random);
      const std::vector<std::uint32_t> maskBefore = mask.pixels;
      AlphaMask coverage{width, 3, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * 3)};
      for (auto& c : coverage.coverage) c = static_cast<std::uint8_t>(random() % 4 ? random() : 0);
      BlendMask(mask.target, all, 0, 1, coverage, rgb, alpha);
      Frame picture(random);
      const std::vector<std::uint32_t> pictureBefore = picture.pixels;
      std::vector<std::uint32_t> source(static_cast<std::size_t>(width) * 2);
      for (auto& s : source) s = static_cast<std::uint32_t>(random());
      const PixelImage image{source.data(), width, width, 2, false};
      // The odd alphas 1, 77 and 255 draw the picture untinted, 128 and 254 with the tint; at
      // alpha 0 nothing is drawn.
      const std::uint32_t tint = alpha % 2 ? 0xFFFFFFu : rgb;
      BlendImage(picture.target, all, 0, 2, image, tint, alpha);

      for (int y = 0; y < fill.target.height; ++y) {
        for (int x = 0; x < fill.target.width; ++x) {
          const auto i = static_cast<std::size_t>(y) * fill.target.width + x;
          const bool inFill = x >= 1 && x < width && y >= 1 && y < 4;
          // Pixels outside the box are compared as well, so a loop that writes past its row's end
          // or into row 0 or 4 fails here.
          ASSERT_EQ(fill.pixels[i],
                    inFill && alpha > 0
                        ? Expected(before[i], rgb, static_cast<std::uint32_t>(alpha))
                        : before[i])
              << "fill width " << width << " alpha " << alpha << " at " << x << "," << y;
          const bool inMask = x < width && y >= 1 && y < 4;
          const std::uint32_t c =
              inMask ? coverage.coverage[static_cast<std::size_t>(y - 1) * width + x] : 0;
          // Coverage and alpha are combined first and weighed once: coverage 128 under alpha 128
          // becomes 64, so the weight is 64 of 256.
          ASSERT_EQ(mask.pixels[i], inMask && alpha > 0
                                        ? Expected(maskBefore[i], rgb,
                                                   ByteScale(c, static_cast<std::uint32_t>(alpha)))
                                        : maskBefore[i])
              << "mask width " << width << " alpha " << alpha << " at " << x << "," << y;
          const bool inPicture = x < width && y >= 2 && y < 4;
          std::uint32_t want = pictureBefore[i];
          if (inPicture && alpha > 0) {
            const std::uint32_t s = source[static_cast<std::size_t>(y - 2) * width + x];
            std::uint32_t over = s & 0xFFFFFFu;
            // White needs no scaling, since ByteScale with 255 gives each channel back unchanged.
            if (tint != 0xFFFFFFu) {
              over = (ByteScale(Channel(s, 16), Channel(tint, 16)) << 16) |
                     (ByteScale(Channel(s, 8), Channel(tint, 8)) << 8) |
                     ByteScale(Channel(s, 0), Channel(tint, 0));
            }
            want = Expected(pictureBefore[i], over,
                            ByteScale(s >> 24, static_cast<std::uint32_t>(alpha)));
          }
          ASSERT_EQ(picture.pixels[i], want)
              << "picture width " << width << " alpha " << alpha << " at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace pelko
