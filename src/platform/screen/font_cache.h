#pragma once
// The app's fonts, opened once per face and pixel size and kept open for the cache's life.
// The faces are DejaVu Sans regular, bold, oblique and bold oblique, read from
// resources/fonts (or the folder named by PELKO_FONT_DIR). A face that cannot be opened is
// reported once in the log and falls back to the regular face; without any font, text
// measures as empty and draws nothing. One thread per cache (the shared one is the frame
// loop's); caches on other threads open their own faces.
//
//   FontCache& fonts = FontCache::Shared();
//   int width = fonts.Width({.bold = true}, 40, "Notificación");

#include <filesystem>
#include <map>
#include <memory>
#include <string_view>

#include "platform/screen/rich_text.h"

struct _TTF_Font;

namespace pelko {

struct FontMetrics {
  int ascent = 0;    // baseline to the top of the tallest glyph
  int descent = 0;   // baseline to the bottom, positive
  int lineSkip = 0;  // recommended distance between baselines
};

class FontCache {
 public:
  explicit FontCache(std::filesystem::path directory = DefaultDirectory());
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // One cache for the process, used by measuring and drawing alike.
  static FontCache& Shared();
  [[nodiscard]] static std::filesystem::path DefaultDirectory();
  [[nodiscard]] const std::filesystem::path& directory() const { return directory_; }
  // Sizes are rounded to whole pixels within the run-size bounds.
  [[nodiscard]] static int PixelSize(float size);

  // nullptr when no font could be opened.
  [[nodiscard]] _TTF_Font* Get(TextFace face, int pixelSize);
  [[nodiscard]] int Width(TextFace face, int pixelSize, std::string_view utf8);
  [[nodiscard]] FontMetrics Metrics(TextFace face, int pixelSize);
  [[nodiscard]] bool ProvidesGlyph(TextFace face, char32_t character);

 private:
  std::filesystem::path directory_;
  struct Deleter {
    void operator()(_TTF_Font* font) const;
  };
  std::map<std::pair<int, int>, std::unique_ptr<_TTF_Font, Deleter>> fonts_;
  bool reported_[4] = {};
  bool initialised_ = false;
};

}  // namespace pelko
