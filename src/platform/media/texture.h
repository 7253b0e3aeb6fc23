#pragma once
// Pictures in memory. A Texture owns its pixels (rows top to bottom, tightly packed);
// a Sprite is a rectangle of a texture with a pivot. Both are shared assets: widgets,
// slides and the store hold them through shared pointers. `version` changes whenever the
// pixels do, so the screen can keep a cached copy until then.
//
//   auto photo = std::make_shared<Texture>(1080, 1920, PixelFormat::RGB24);
//   photo->pixels()[0] = 255;  photo->MarkChanged();

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace pelko {

enum class PixelFormat { RGB24, RGBA32 };

[[nodiscard]] constexpr int BytesPerPixel(PixelFormat format) {
  return format == PixelFormat::RGB24 ? 3 : 4;
}

class Texture {
 public:
  Texture(int width, int height, PixelFormat format)
      : width_(width),
        height_(height),
        format_(format),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                static_cast<std::size_t>(BytesPerPixel(format))) {}

  std::string name;

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] PixelFormat format() const { return format_; }
  [[nodiscard]] std::size_t stride() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(BytesPerPixel(format_));
  }
  [[nodiscard]] std::span<std::uint8_t> pixels() { return pixels_; }
  [[nodiscard]] std::span<const std::uint8_t> pixels() const { return pixels_; }
  [[nodiscard]] std::uint64_t version() const { return version_; }
  void MarkChanged() { ++version_; }

 private:
  int width_;
  int height_;
  PixelFormat format_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

struct Sprite {
  TexturePtr texture;
  Rect rect;               // in texture pixels, x and y from the top-left corner
  Vec2 pivot{0.5f, 0.5f};  // normalised
  std::string name;
  // Sliced drawing: these margins (texture pixels) keep their size, the middle stretches.
  struct Border {
    float left = 0, bottom = 0, right = 0, top = 0;
  };
  Border border;

  static std::shared_ptr<Sprite> Whole(TexturePtr texture) {
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, static_cast<float>(texture->width()),
                    static_cast<float>(texture->height())};
    sprite->name = texture->name;
    sprite->texture = std::move(texture);
    return sprite;
  }
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace pelko
