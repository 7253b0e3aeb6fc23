#pragma once
// The framebuffer the user interface is drawn into each frame, with SDL2's software
// renderer on a plain surface: it needs no display, so headless runs draw real pictures
// and screen captures read them back.
//
// Coordinates are framebuffer pixels with the origin at the TOP-LEFT corner and y growing
// DOWN (SDL's convention). Callers holding bottom-left, y-up positions convert with
// `FromBottomLeft`. Rotations are in degrees, clockwise as seen on screen.
//
// Items are drawn in call order (painter's algorithm); each is blended (straight alpha)
// with what is below. Every item's alpha is multiplied by the opacity stack
// (PushOpacity) and cut by the clip stack (PushClip), so a group's opacity and a scroll
// view's viewport apply to everything drawn while they are pushed.
//
// Textures are converted to the framebuffer's format on first use, and a picture drawn at
// another size than its own is scaled (bilinear) once per size, keeping the latest few
// sizes. Both stay until the texture's `version` changes, the texture is freed, or it goes
// unused for `kEvictAfterFrames` frames (counted by BeginFrame). Unturned pictures, glyphs,
// translucent fills and rounded corners are composited by our own loops (blend.h); turned
// or flipped items go through SDL's renderer. The canvas owns its SDL objects; it is used
// on the frame-loop thread only.
//
//   Canvas canvas;                                   // 1080 × 1920
//   canvas.BeginFrame();
//   canvas.Clear({1, 1, 1, 1});
//   canvas.FillRect(Rect{0, 0, 1080, 160}, {0.1f, 0.3f, 0.8f, 1});
//   canvas.PushClip({0, 160, 1080, 1600});
//   canvas.DrawSprite(*photo, {.rect = {40, 200, 1000, 600}}, {1, 1, 1, 1});
//   canvas.PopClip();
//   TexturePtr shot = canvas.Capture();              // RGB24, rows top to bottom

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/texture.h"
#include "platform/screen/blend.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace pelko {

struct CachedTexture;

enum class Flip : std::uint8_t { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

// Where an item goes: a rectangle, then turned about a pivot inside it.
struct Quad {
  Rect rect;               // before rotation; top-left corner, width, height
  float rotation = 0;      // degrees, clockwise on screen
  Vec2 pivot{0.5f, 0.5f};  // in the rectangle, normalised from its top-left corner
  Flip flip = Flip::None;
};

// A corner of a drawn triangle: framebuffer pixels, and where it samples its texture
// (0..1 from the texture's top-left corner).
struct TexturedPoint {
  Vec2 at;
  Vec2 uv;
};

// The largest rectangle of the source's aspect that fits in `box`, centred.
[[nodiscard]] Rect FitPreservingAspect(Rect box, float sourceWidth, float sourceHeight);
// The largest centred part of `source` with the aspect of a `width` × `height` target: what
// fills the target without stretching.
[[nodiscard]] Rect CropToAspect(Rect source, float width, float height);
// Texture pixels (from the top-left) of a region given in 0..1 of the texture with its
// origin at the bottom-left, as texture coordinates usually are. Kept within the texture.
[[nodiscard]] Rect SourceRectFromUv(Rect uv, const Texture& texture);
// A rectangle given from the bottom-left corner (y up) of a screen `screenHeight` tall.
[[nodiscard]] Rect FromBottomLeft(Rect rect, float screenHeight);

class Canvas {
 public:
  static constexpr int kDefaultWidth = 1080;
  static constexpr int kDefaultHeight = 1920;
  static constexpr std::uint64_t kEvictAfterFrames = 300;

  explicit Canvas(int width = kDefaultWidth, int height = kDefaultHeight);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

  // Starts a frame: resets the clip and opacity stacks and drops stale cached textures.
  void BeginFrame();
  [[nodiscard]] std::uint64_t frame() const { return frame_; }

  // Replaces every pixel, ignoring clip and opacity.
  void Clear(Color color);
  void FillRect(const Rect& rect, Color color);
  void FillRect(const Quad& quad, Color color);
  void FillRoundedRect(const Rect& rect, float radius, Color color);
  // An outline `thickness` wide inside the rectangle; with a radius, its corners round.
  void DrawBorder(const Rect& rect, float thickness, Color color, float radius = 0);

  // `source` is in texture pixels from the top-left corner; none means the whole texture.
  // The tint multiplies every pixel (white draws the picture as it is).
  void DrawTexture(const TexturePtr& texture, const Quad& destination, Color tint = {},
                   const Rect* source = nullptr);
  // The sprite's rect is in its texture's pixels, from the top-left corner.
  void DrawSprite(const Sprite& sprite, const Quad& destination, Color tint = {});

  // Nine pieces: the sprite's border margins keep their size (shrunk together when the
  // rectangle is smaller than they are), edges and middle stretch. A sprite without a border
  // draws as DrawSprite does.
  void DrawSlicedSprite(const Sprite& sprite, const Rect& destination, Color tint = {});

  // Triangles, three corners each, showing the texture tinted (or, without one, filled
  // with the tint): the shapes of fills and tiles (picture_shapes.h), turned or not.
  void DrawTriangles(const TexturePtr& texture, const std::vector<TexturedPoint>& corners,
                     Color tint);

  // Clips are intersected with the one below; opacities multiply.
  void PushClip(const Rect& rect);
  void PopClip();
  [[nodiscard]] Rect clip() const;
  void PushOpacity(float opacity);
  void PopOpacity();
  [[nodiscard]] float opacity() const { return opacities_.back(); }

  // The framebuffer as it is now: a new RGB24 texture, rows top to bottom.
  [[nodiscard]] TexturePtr Capture();
  // Reads one pixel (for checks and pickers); alpha is always 1.
  [[nodiscard]] Color PixelAt(int x, int y);

  // How many textures are cached, and how many uploads have happened since creation.
  [[nodiscard]] std::size_t cachedTextureCount() const;
  [[nodiscard]] std::uint64_t uploadCount() const { return uploads_; }

  // For the rest of the screen layer (text, the window host).
  [[nodiscard]] SDL_Renderer* renderer() const;
  // Flushes pending drawing first, so the pixels are current.
  [[nodiscard]] SDL_Surface* surface();
  // Draws an SDL texture made on renderer(); tint and opacity are applied.
  void DrawNative(SDL_Texture* texture, const Rect* source, const Quad& destination, Color tint);
  // Coverage (glyphs, shapes) in one colour, at whole pixels, unscaled.
  void DrawMask(const AlphaMask& mask, int x, int y, Color color);
  // 1 × 1 white, for drawing turned solid panels with DrawNative; owned by the canvas.
  [[nodiscard]] SDL_Texture* WhiteTexture();

 private:
  struct Sdl;

  CachedTexture& Upload(const TexturePtr& texture);
  SDL_Texture* NativeTexture(CachedTexture& entry);
  PixelImage Scaled(CachedTexture& entry, const PixelBox& from, int width, int height);
  // The four corners of a rounded shape: top-left, top-right, bottom-left, bottom-right.
  const std::array<AlphaMask, 4>& CornerMasks(int radius, int thickness);
  [[nodiscard]] PixelTarget Target();
  void FillRectUnclipped(const Rect& rect, Color color);
  void DrawCorners(const PixelBox& edges, int radius, int thickness, Color color);
  void ApplyClip();
  [[nodiscard]] bool Culled(const Quad& quad) const;

  int width_;
  int height_;
  std::unique_ptr<Sdl> sdl_;
  std::vector<Rect> clips_;
  std::vector<float> opacities_{1.0f};
  std::uint64_t frame_ = 0;
  std::uint64_t uploads_ = 0;
};

}  // namespace pelko
