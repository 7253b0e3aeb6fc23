/*
 * Fills an album folder with generated landscape pictures when it holds no .jpg file yet. Awake
 * calls SeedIfEmpty, which makes the folder, looks for existing photos, then draws each picture
 * with SamplePicture and saves it as a JPEG. The drawing is computed from the sample's number
 * alone, so a given number gives the same pixels each time.
 */
#include "app/album_sample_seeder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "platform/engine/log.h"
#include "platform/media/texture_io.h"
#include "services/save_and_load_manager.h"

namespace pelko {

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kMaxSamples = 20;

struct Colour {
  float r, g, b;
};

Colour Mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Points outside the picture are dropped, so shapes may overlap its edges. Colours are clamped
// before the cast, as converting an out-of-range float to a byte is undefined; the fraction is cut
// off, so 0.85 becomes 216 (216.75).
void Put(Texture& picture, int x, int y, Colour c) {
  if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) return;
  // Rows are stride() bytes apart, which need not equal width times 3, and each pixel takes three
  // bytes.
  const std::size_t at =
      static_cast<std::size_t>(y) * picture.stride() + static_cast<std::size_t>(x) * 3;
  picture.pixels()[at] = static_cast<std::uint8_t>(std::clamp(c.r, 0.f, 1.f) * 255);
  picture.pixels()[at + 1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.f, 1.f) * 255);
  picture.pixels()[at + 2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.f, 1.f) * 255);
}

void FillBox(Texture& picture, int x, int y, int w, int h, Colour c) {
  for (int row = y; row < y + h; ++row) {
    for (int column = x; column < x + w; ++column) Put(picture, column, row, c);
  }
}

// Seven-segment digits: bits a..g = top, top right, bottom right, bottom, bottom left,
// top left, middle.
constexpr std::array<std::uint8_t, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                    0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// The digit must be 0 to 9, as it indexes the table unchecked. Strokes overlap at the corners; the
// middle one starts at 110 / 2 - 14 / 2 = 48 below the top.
void DrawDigit(Texture& picture, int digit, int x, int y, Colour c) {
  constexpr int w = 60, h = 110, t = 14;
  const std::uint8_t on = kSegments[static_cast<std::size_t>(digit)];
  const auto segment = [&](int bit, int sx, int sy, int sw, int sh) {
    if (on & (1 << bit)) FillBox(picture, x + sx, y + sy, sw, sh, c);
  };
  segment(0, 0, 0, w, t);
  segment(1, w - t, 0, t, h / 2);
  segment(2, w - t, h / 2, t, h / 2);
  segment(3, 0, h - t, w, t);
  segment(4, 0, h / 2, t, h / 2);
  segment(5, 0, 0, t, h / 2);
  segment(6, 0, h / 2 - t / 2, w, t);
}

}  // namespace

// The number must not be negative, because a minus sign would reach DrawDigit as an invalid digit.
TexturePtr AlbumSampleSeeder::SamplePicture(int number) {
  auto picture = std::make_shared<Texture>(kWidth, kHeight, PixelFormat::RGB24);
  picture->name = "muestra_" + std::to_string(number) + ".jpg";
  // Each sample turns the palette a little further: dawn, noon, dusk, night ...
  const float turn = static_cast<float>(number) * 0.9f;
  const Colour skyTop{0.25f + 0.2f * std::sin(turn), 0.45f + 0.2f * std::cos(turn), 0.85f};
  const Colour skyLow{0.95f, 0.75f + 0.15f * std::sin(turn * 1.7f), 0.55f};
  const Colour hill{0.2f + 0.15f * std::cos(turn), 0.55f + 0.15f * std::sin(turn), 0.25f};
  const Colour sun{1.f, 0.9f, 0.35f};
  // The centre stays within x 370 to 670 and y 130 to 210, so with a radius of 60 the whole sun is
  // in the picture.
  const float sunX = 520 + 150 * std::sin(turn), sunY = 170 + 40 * std::cos(turn);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The hill line runs between y 355 and 445, with y growing downwards. The sun reaches down
      // to 270 at most, so the hills never cover it.
      const float ground = 400 + 45 * std::sin(static_cast<float>(x) / 90 + turn);
      Colour c = Mix(skyTop, skyLow, static_cast<float>(y) / kHeight);
      if (std::hypot(static_cast<float>(x) - sunX, static_cast<float>(y) - sunY) < 60) c = sun;
      if (static_cast<float>(y) > ground) {
        c = Mix(hill, Colour{0.1f, 0.25f, 0.1f}, (static_cast<float>(y) - ground) / kHeight);
      }
      Put(*picture, x, y, c);
    }
  }
  const std::string digits = std::to_string(number);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Digits are 60 wide and set 80 apart: for 12 the 1 starts at x 40 and the 2 at x 120.
    DrawDigit(*picture, digits[i] - '0', 40 + static_cast<int>(i) * 80, 40, {1, 1, 1});
  }
  picture->MarkChanged();
  return picture;
}

Status AlbumSampleSeeder::SeedIfEmpty(const std::string& album, int count) {
  Result<fs::path> folder = SaveAndLoadManager::AlbumFolder(album);
  if (!folder) return folder.failure();
  std::error_code error;
  fs::create_directories(*folder, error);
  if (error)
    return Fail("cannot make the album folder " + folder->string() + ": " + error.message());
  // If the folder cannot be opened, the iterator is at its end at once and the loop is skipped;
  // the test after it reports the error.
  for (const auto& entry : fs::directory_iterator(*folder, error)) {
    if (entry.path().extension() == ".jpg") return Ok();  // the reader's photos stay alone
  }
  if (error) return Fail("cannot list " + folder->string() + ": " + error.message());
  // A negative count gives no samples, and 35 gives 20.
  const int samples = std::clamp(count, 0, kMaxSamples);
  for (int number = 1; number <= samples; ++number) {
    TexturePtr picture = SamplePicture(number);
    // The first failed save ends the seeding; pictures already written stay in the folder.
    if (Status saved = SaveTexture(*picture, *folder / picture->name, ImageFormat::Jpeg, 85);
        !saved) {
      return saved;
    }
  }
  Log::Info("AlbumSampleSeeder: {} sample photos in {}", samples, folder->string());
  return Ok();
}

void AlbumSampleSeeder::Awake() {
  // A failure is only logged, so missing samples do not stop the scene.
  if (Status seeded = SeedIfEmpty(album, count); !seeded) {
    Log::Warning("AlbumSampleSeeder: {}", seeded.error());
  }
}

}  // namespace pelko
