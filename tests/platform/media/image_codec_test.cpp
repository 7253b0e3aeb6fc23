/*
 * Checks PNG and JPEG encoding and decoding in memory, the limits on how large a decoded picture
 * may get, the byte budget shared by decoded textures, and saving and loading through files. Most
 * tests encode a computed gradient, decode the result and compare it with values worked out from
 * the same formula: exactly for PNG, within a tolerance for JPEG. Failures come back as results
 * whose error text must name the source. The budget is static state, so its test measures from the
 * usage it finds and puts the old limit back.
 */
#include "platform/media/image_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/media/decoded_texture_budget.h"
#include "platform/media/texture_io.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

// A smooth gradient JPEG keeps close to; a few exact colours would ring.
TexturePtr Gradient(int width, int height, PixelFormat format) {
  auto texture = std::make_shared<Texture>(width, height, format);
  const int channels = BytesPerPixel(format);
  auto pixels = texture->pixels();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      auto* p = &pixels[(static_cast<std::size_t>(y) * width + x) * channels];
      // Width and height must be at least 2, since both divisors are the size less one. Red runs
      // from 0 at the left edge to exactly 255 at the right, and green does the same from top to
      // bottom.
      p[0] = static_cast<std::uint8_t>(x * 255 / (width - 1));
      p[1] = static_cast<std::uint8_t>(y * 255 / (height - 1));
      p[2] = 128;
      // Alpha changes from pixel to pixel, so a lost or constant alpha channel shows up in an
      // exact comparison.
      if (channels == 4) p[3] = static_cast<std::uint8_t>((x + y) % 256);
    }
  }
  return texture;
}

// Owns a randomly named folder for the length of one test and deletes it with its contents on the
// way out, including when an ASSERT returns early.
class TempDir {
 public:
  TempDir() {
    std::random_device entropy;
    path_ = fs::temp_directory_path() /
            ("pelko-codec-" + std::to_string(entropy()) + std::to_string(entropy()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The stream is closed on return, so the bytes are in the file before the caller opens it again.
void WriteBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixelWithAndWithoutAlpha) {
  for (PixelFormat format : {PixelFormat::RGB24, PixelFormat::RGBA32}) {
    // At 37 pixels an RGB row takes 111 bytes, not a multiple of four, so padding left between
    // rows would shift the pixels and fail the comparison.
    auto original = Gradient(37, 21, format);
    auto encoded = EncodePng(*original);
    ASSERT_TRUE(encoded) << encoded.error();
    EXPECT_EQ(SniffImageFormat(*encoded), ImageFormat::Png);
    auto decoded = DecodeImage(*encoded);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ((*decoded)->format(), format);
    EXPECT_EQ((*decoded)->width(), 37);
    EXPECT_EQ((*decoded)->height(), 21);
    EXPECT_TRUE(std::ranges::equal((*decoded)->pixels(), original->pixels()));
  }
}

TEST(ImageCodec, JpegRoundTripKeepsSizeAndApproximateColours) {
  auto original = Gradient(64, 48, PixelFormat::RGB24);
  auto encoded = EncodeJpeg(*original, 90);
  ASSERT_TRUE(encoded) << encoded.error();
  EXPECT_EQ(SniffImageFormat(*encoded), ImageFormat::Jpeg);
  auto decoded = DecodeImage(*encoded);
  ASSERT_TRUE(decoded) << decoded.error();
  ASSERT_EQ((*decoded)->width(), 64);
  ASSERT_EQ((*decoded)->height(), 48);
  EXPECT_EQ((*decoded)->format(), PixelFormat::RGB24);
  // The largest difference in any single channel. The bytes are promoted to int before the
  // subtraction, so a negative difference reaches std::abs intact.
  int worst = 0;
  for (std::size_t i = 0; i < original->pixels().size(); ++i)
    worst = std::max(worst, std::abs(original->pixels()[i] - (*decoded)->pixels()[i]));
  EXPECT_LE(worst, 16);
}

TEST(ImageCodec, JpegOfAnRgbaTextureDropsAlphaAndKeepsColour) {
  auto original = Gradient(16, 16, PixelFormat::RGBA32);
  auto encoded = EncodeJpeg(*original, 95);
  ASSERT_TRUE(encoded) << encoded.error();
  auto decoded = DecodeJpeg(*encoded);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ((*decoded)->format(), PixelFormat::RGB24);
  // Pixel 15 of 16 has red 15 * 255 / 15 = 255. The decoded picture has three channels, hence the
  // index 15 * 3 although the source had four.
  EXPECT_NEAR((*decoded)->pixels()[15 * 3], 255, 16);  // red at the right edge of row 0
}

TEST(ImageCodec, DamagedDataIsAnErrorNamingTheSource) {
  auto png = EncodePng(*Gradient(32, 32, PixelFormat::RGB24));
  auto jpeg = EncodeJpeg(*Gradient(32, 32, PixelFormat::RGB24));
  // Both encodings must have succeeded before the cases below take iterators into them.
  ASSERT_TRUE(png && jpeg);
  const std::vector<std::uint8_t> garbage = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Case {
    const char* label;
    std::vector<std::uint8_t> bytes;
  };
  // The inputs break off at different depths. The PNG cut to 8 bytes has its complete signature
  // and no header after it, so recognising the format is not enough to decode it.
  const Case cases[] = {
      {"empty", {}},
      {"garbage", garbage},
      {"half a PNG", {png->begin(), png->begin() + static_cast<long>(png->size() / 2)}},
      {"half a JPEG", {jpeg->begin(), jpeg->begin() + static_cast<long>(jpeg->size() / 2)}},
      {"PNG magic only", {png->begin(), png->begin() + 8}},
      {"JPEG header only", {jpeg->begin(), jpeg->begin() + 20}},
  };
  for (const auto& each : cases) {
    auto decoded = DecodeImage(each.bytes, "uploads/photo-7.img");
    EXPECT_FALSE(decoded) << each.label;
    EXPECT_NE(decoded.error().find("uploads/photo-7.img"), std::string::npos)
        << each.label << ": " << decoded.error();
  }
}

TEST(ImageCodec, JpegClaimingHugeDimensionsIsRefusedBeforeDecoding) {
  auto jpeg = EncodeJpeg(*Gradient(8, 8, PixelFormat::RGB24));
  ASSERT_TRUE(jpeg);
  auto& bytes = *jpeg;
  // The baseline frame header: FF C0, length (2), precision (1), height (2), width (2).
  auto sof = std::ranges::search(bytes, std::array<std::uint8_t, 2>{0xFF, 0xC0});
  // When the marker isn't found the search returns an empty range at the end, and the writes below
  // would land outside the buffer.
  ASSERT_FALSE(sof.empty());
  auto at = static_cast<std::size_t>(sof.begin() - bytes.begin());
  // Counting from the FF byte, marker, length and precision take 5 bytes, so height starts at +5
  // and width at +7. Both are big-endian: 0xEA60 is 234 * 256 + 96. The frame now claims 3.6
  // billion pixels while the data is still that of an 8 × 8 picture.
  for (std::size_t offset : {at + 5, at + 7}) {
    bytes[offset] = 0xEA;
    bytes[offset + 1] = 0x60;  // 60000
  }
  auto decoded = DecodeImage(bytes, "bomb.jpg");
  ASSERT_FALSE(decoded);
  EXPECT_NE(decoded.error().find("exceeds the limit"), std::string::npos) << decoded.error();
}

TEST(ImageCodec, PicturesLargerThanTheScreenCanShowAreScaledDownWhileDecoding) {
  const auto original = Gradient(600, 400, PixelFormat::RGB24);
  // The limit counts pixels, not bytes or sides. Of the 240,000 source pixels, 4 × 4 blocks would
  // leave 150 × 100 = 15,000, still too many, while 5 × 5 blocks leave 9,600. For JPEG, 1/4 gives
  // the same 15,000, so 1/8 with 3,750 is used.
  const std::int64_t limit = 100 * 100;
  // PNG: 5 × 5 blocks averaged, 120 × 80. JPEG: TurboJPEG's 1/8 scaling, 75 × 50.
  const struct {
    ImageFormat format;
    int width, height;
  } cases[] = {{ImageFormat::Png, 120, 80}, {ImageFormat::Jpeg, 75, 50}};
  for (const auto& c : cases) {
    auto encoded = EncodeImage(*original, c.format, 95);
    ASSERT_TRUE(encoded) << encoded.error();
    auto decoded = DecodeImage(*encoded, "big", limit);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ((*decoded)->width(), c.width);
    EXPECT_EQ((*decoded)->height(), c.height);
    // The far corner is still the gradient's far corner: red and green near full.
    const auto pixels = (*decoded)->pixels();
    // Index of the red byte of the bottom right pixel; green and blue follow it.
    const std::size_t last = pixels.size() - 3;
    EXPECT_GT(pixels[last], 230);
    EXPECT_GT(pixels[last + 1], 230);
    EXPECT_NEAR(pixels[last + 2], 128, 8);
  }
  // A PNG's block average, exactly: the top-left 5 × 5 block of the gradient.
  auto png = DecodeImage(*EncodePng(*original), "big", limit);
  ASSERT_TRUE(png);
  // One row of the block gives 0, 0, 0, 1, 1, so red is 2. Red doesn't depend on y, so five rows
  // give 10, and adding 12, half of 25 rounded down, makes the division round to nearest: 22 / 25
  // = 0.
  int red = 0;
  for (int x = 0; x < 5; ++x) red += x * 255 / 599;
  EXPECT_EQ((*png)->pixels()[0], (red * 5 + 12) / 25);
}

TEST(ImageCodec, ByDefaultAPictureIsDecodedNoLargerThanTwiceTheScreen) {
  auto huge = std::make_shared<Texture>(4096, 4096, PixelFormat::RGB24);  // a solid colour
  // With a single colour, scaling down can't change the value, so the tolerance of 2 is left for
  // JPEG loss.
  std::fill(huge->pixels().begin(), huge->pixels().end(), std::uint8_t{90});
  for (ImageFormat format : {ImageFormat::Png, ImageFormat::Jpeg}) {
    auto encoded = EncodeImage(*huge, format);
    ASSERT_TRUE(encoded) << encoded.error();
    auto decoded = DecodeImage(*encoded, "huge");
    ASSERT_TRUE(decoded) << decoded.error();
    // One side is widened to 64 bits first, so the product can't overflow int.
    EXPECT_LE(std::int64_t{(*decoded)->width()} * (*decoded)->height(), kMaxDecodedPixels);
    EXPECT_EQ((*decoded)->width(), (*decoded)->height());
    EXPECT_NEAR((*decoded)->pixels()[0], 90, 2);
  }
}

TEST(DecodedTextureBudget, PicturesPastTheBudgetAreRefusedAfterTheEvictorsHadTheirSay) {
  // Textures alive elsewhere in the process may already count, so the figures below are relative
  // to this one.
  const std::size_t before = DecodedTextureBudget::InUse();
  const std::size_t previousLimit = DecodedTextureBudget::Limit();
  const auto encoded = EncodePng(*Gradient(100, 100, PixelFormat::RGB24));  // 30,000 bytes
  ASSERT_TRUE(encoded);
  // Room for two pictures of 100 * 100 * 3 bytes, 60,000 together, but not for a third, which
  // would need 90,000.
  DecodedTextureBudget::SetLimit(before + 70'000);
  std::vector<TexturePtr> held;
  for (int i = 0; i < 2; ++i) {
    auto decoded = DecodeImage(*encoded, "photo");
    ASSERT_TRUE(decoded) << decoded.error();
    // Holding the pointer keeps the texture alive, and with it its share of the budget.
    held.push_back(*decoded);
  }
  EXPECT_EQ(DecodedTextureBudget::InUse(), before + 60'000);
  auto refused = DecodeImage(*encoded, "third");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("budget"), std::string::npos) << refused.error();
  EXPECT_NE(refused.error().find("third"), std::string::npos) << refused.error();

  int evictions = 0;
  // The callback refers to two locals by reference, so it has to be removed before they go out of
  // scope. Erasing the first entry drops the last pointer to that picture and frees 30,000 bytes;
  // the new one brings usage back to 60,000, so a single call is enough.
  const int evictor = DecodedTextureBudget::AddEvictor([&] {
    ++evictions;
    held.erase(held.begin());  // a picture nobody shows any more
  });
  auto fits = DecodeImage(*encoded, "third");
  DecodedTextureBudget::RemoveEvictor(evictor);
  EXPECT_TRUE(fits) << fits.error();
  EXPECT_EQ(evictions, 1);
  held.clear();
  // Overwriting the result releases the third picture, the last one still counted after held was
  // cleared.
  fits = Result<TexturePtr>(Fail("dropped"));
  EXPECT_EQ(DecodedTextureBudget::InUse(), before) << "every texture gave its bytes back";
  DecodedTextureBudget::SetLimit(previousLimit);
}

TEST(TextureIo, SaveThenLoadGivesThePictureBackUnderItsFileName) {
  TempDir dir;
  auto original = Gradient(20, 10, PixelFormat::RGB24);
  const auto path = dir.path() / "shot.png";
  // A file with other contents already stands at the target, so the save has to replace it.
  WriteBytes(path, std::vector<std::uint8_t>{'o', 'l', 'd'});
  ASSERT_TRUE(SaveTexture(*original, path, ImageFormat::Png));
  auto loaded = LoadTexture(path);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ((*loaded)->name, "shot.png");
  EXPECT_TRUE(std::ranges::equal((*loaded)->pixels(), original->pixels()));
  // Only the target is left: the temporary was renamed over it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

  const auto jpegPath = dir.path() / "shot.jpg";
  ASSERT_TRUE(SaveTexture(*original, jpegPath, ImageFormat::Jpeg));
  auto jpeg = LoadTexture(jpegPath);
  ASSERT_TRUE(jpeg) << jpeg.error();
  // JPEG is lossy, so the size is compared here and not the pixels.
  EXPECT_EQ((*jpeg)->width(), 20);
}

TEST(TextureIo, UnreadableOrUndecodableFilesAreErrorsNamingThem) {
  TempDir dir;
  const auto missing = dir.path() / "missing.jpg";
  const auto corrupt = dir.path() / "corrupt.jpg";
  // Starts like a real JPEG, but the segment after the start marker declares 16 bytes, its own two
  // length bytes included, and the file ends after one byte of its contents.
  WriteBytes(corrupt, std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J'});
  for (const auto& path : {missing, corrupt}) {
    auto loaded = LoadTexture(path);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().find(path.string()), std::string::npos) << loaded.error();
  }
  // The parent folder is never created, so the save must fail, and the error must name the
  // requested target path.
  const auto intoMissingFolder = dir.path() / "no-such-album" / "a.png";
  auto saved =
      SaveTexture(*Gradient(4, 4, PixelFormat::RGB24), intoMissingFolder, ImageFormat::Png);
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find(intoMissingFolder.string()), std::string::npos) << saved.error();
}

}  // namespace
}  // namespace pelko
