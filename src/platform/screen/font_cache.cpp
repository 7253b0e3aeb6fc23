/*
 * Opens font files through SDL_ttf on first request and keeps them by face index and pixel size.
 * Width, Metrics and ProvidesGlyph all go through Get, which returns a kept font, opens one, or
 * falls back to the regular face. Starting, stopping, opening and closing take one process-wide
 * mutex; measuring takes none.
 */
#include "platform/screen/font_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/engine/log.h"
#include "platform/screen/sdl_handles.h"
#include "platform/store/platform_info.h"

namespace pelko {
namespace {

int FaceIndex(TextFace face) {
  // Bold adds 1 and italic 2, so bold italic is 3: the order of kFaceFiles. Underline has no file
  // of its own.
  return (face.bold ? 1 : 0) + (face.italic ? 2 : 0);
}

constexpr const char* kFaceFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                       "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"};

// The font engine's library is shared by every cache: faces are opened and closed one at a
// time, while each cache's own faces measure on the thread that owns the cache.
std::mutex& FontEngineMutex() {
  // Built during the first cache's constructor, so it is destroyed after a static cache that still
  // needs it.
  static std::mutex mutex;
  return mutex;
}

}  // namespace

void FontCache::Deleter::operator()(_TTF_Font* font) const {
  const std::lock_guard lock(FontEngineMutex());
  TTF_CloseFont(font);
}

FontCache::FontCache(std::filesystem::path directory) : directory_(std::move(directory)) {
  const std::lock_guard lock(FontEngineMutex());
  initialised_ = TTF_Init() == 0;
  if (!initialised_) Log::Error("cannot start the font engine: {}", TTF_GetError());
}

FontCache::~FontCache() {
  // Fonts go first and outside the lock: each Deleter takes the same non-recursive mutex, and they
  // must close before TTF_Quit.
  fonts_.clear();
  const std::lock_guard lock(FontEngineMutex());
  if (initialised_) TTF_Quit();
}

FontCache& FontCache::Shared() {
  static FontCache shared;
  return shared;
}

std::filesystem::path FontCache::DefaultDirectory() {
  if (const char* folder = std::getenv("PELKO_FONT_DIR"); folder && *folder) return folder;
  return BuiltInResourcesFolder() / "fonts";
}

int FontCache::PixelSize(float size) {
  // Written as a negation so that NaN also becomes the minimum.
  if (!(size > 0)) size = kMinRunSize;
  return static_cast<int>(std::lround(std::clamp(size, kMinRunSize, kMaxRunSize)));
}

_TTF_Font* FontCache::Get(TextFace face, int pixelSize) {
  if (!initialised_) return nullptr;
  const int index = FaceIndex(face);
  auto& slot = fonts_[{index, pixelSize}];
  if (slot) return slot.get();
  const auto path = directory_ / kFaceFiles[index];
  {
    const std::lock_guard lock(FontEngineMutex());
    slot.reset(TTF_OpenFont(path.c_str(), pixelSize));
  }
  if (slot) {
    TTF_SetFontHinting(slot.get(), TTF_HINTING_LIGHT);
    return slot.get();
  }
  if (!reported_[index]) {
    reported_[index] = true;
    Log::Error("cannot open font '{}': {}", path.string(), TTF_GetError());
  }
  // Leaves no null entry behind; a later request tries the file again, while reported_ keeps the
  // log to one line per face.
  fonts_.erase({index, pixelSize});
  return index == 0 ? nullptr : Get({}, pixelSize);
}

int FontCache::Width(TextFace face, int pixelSize, std::string_view utf8) {
  TTF_Font* font = Get(face, pixelSize);
  if (!font || utf8.empty()) return 0;
  int width = 0;
  int height = 0;
  const std::string text(utf8);  // SDL_ttf wants a terminated string
  if (TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) return 0;
  return width;
}

FontMetrics FontCache::Metrics(TextFace face, int pixelSize) {
  TTF_Font* font = Get(face, pixelSize);
  if (!font) return {};
  // SDL_ttf gives the descent as negative below the baseline; FontMetrics wants it positive.
  return {TTF_FontAscent(font), -TTF_FontDescent(font), TTF_FontLineSkip(font)};
}

bool FontCache::ProvidesGlyph(TextFace face, char32_t character) {
  TTF_Font* font = Get(face, 16);
  return font && TTF_GlyphIsProvided32(font, character) != 0;
}

}  // namespace pelko
