/*
 * Paints the 2D screen into a memory framebuffer and skips frames that would look like the one
 * already there. Between BeginFrame and FinishFrame the drawing calls cull and Record commands;
 * clip and opacity changes also run at once, because culling reads them. FinishFrame compares the
 * list with the last one shown and, if it differs, DrawRecorded replays it through Execute without
 * the hidden items. Calls that need pixels flush the list early, and those that draw around it
 * also end the comparison. SDL and the blend functions write to the same surface, so SDL is
 * flushed before direct access.
 */
#include "platform/screen/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/screen/picture_shapes.h"
#include "platform/screen/sdl_handles.h"

namespace pelko {
// Whole-pixel edges, rounded the same way for every item so that neighbours never leave a
// gap or overlap by a pixel.
using Edges = PixelBox;

namespace {

SDL_Rect SdlRect(const Edges& e) {
  return {e.x0, e.y0, e.x1 - e.x0, e.y1 - e.y0};
}

// Boxes are half open, so 0..10 and 10..20 touch without overlapping.
bool Overlap(const Edges& a, const Edges& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Rounds both edges instead of the size: x 10.4 with width 10.4 covers 10..21, and a neighbour
// starting at 20.8 begins at 21 too.
Edges EdgesOf(const Rect& rect) {
  return {static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(rect.y)),
          static_cast<int>(std::lround(rect.x + rect.width)),
          static_cast<int>(std::lround(rect.y + rect.height))};
}

Rect RectOf(const Edges& edges) {
  return {static_cast<float>(edges.x0), static_cast<float>(edges.y0),
          static_cast<float>(edges.x1 - edges.x0), static_cast<float>(edges.y1 - edges.y0)};
}

// Alpha is left out; callers pass it separately, after the opacity is applied. Channels are
// clamped and rounded, so 0.5 becomes 128.
std::uint32_t Rgb(Color color) {
  const auto channel = [](float value) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
  };
  return (channel(color.r) << 16) | (channel(color.g) << 8) | channel(color.b);
}

Uint8 Channel(float value) {
  return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// The axis-aligned box around a turned quad.
Rect BoundsOf(const Quad& quad) {
  if (quad.rotation == 0) return quad.rect;
  // The pivot is a fraction of the rectangle, so (0.5, 0.5) turns it about its centre.
  const Vec2 pivot{quad.rect.x + quad.pivot.x * quad.rect.width,
                   quad.rect.y + quad.pivot.y * quad.rect.height};
  return TurnedBounds(quad.rect, pivot, quad.rotation);
}

}  // namespace

// One scaled version of part of a texture, identified by the source edges and the target size.
// lastUsed counts the entry's scaleUses, not frames.
struct ScaledCopy {
  Edges from;
  int width = 0;
  int height = 0;
  std::uint64_t lastUsed = 0;
  std::vector<std::uint32_t> pixels;
};

// A texture as the framebuffer wants it (32-bit ARGB), with what was made from it: an SDL
// texture for turned or flipped drawing, and copies scaled to the sizes it was last drawn
// at, so a picture shown at a steady size is scaled once, not every frame. An atlas whose
// sprites are drawn at many sizes keeps only the most recent few.
struct CachedTexture {
  static constexpr std::size_t kMaxScaledCopies = 16;
  // Weak, so the cache does not keep a texture alive, and a new texture at a reused address is not
  // taken for the old one.
  std::weak_ptr<const Texture> owner;
  // The texture's version when argb was converted; a difference makes Upload convert again.
  std::uint64_t version = 0;
  // Frame number of the last Upload; BeginFrame evicts by it.
  std::uint64_t lastUsed = 0;
  int width = 0;
  int height = 0;
  // Every pixel has alpha 255, which allows plain copying and lets the picture hide what lies
  // beneath it.
  bool opaque = false;
  std::vector<std::uint32_t> argb;
  SdlTexture texture;
  std::vector<ScaledCopy> scaled;
  std::uint64_t scaleUses = 0;
};

struct Canvas::Sdl {
  // The renderer draws into this surface. Members are destroyed in reverse order, so the surface
  // outlives it.
  SdlSurface surface;
  SdlRenderer renderer;
  // Keyed by address alone; Upload checks the entry's owner before trusting it.
  std::unordered_map<const Texture*, CachedTexture> textures;
  // Keyed by radius and thickness packed together, see CornerMasks.
  std::unordered_map<std::uint64_t, std::array<AlphaMask, 4>> corners;
  SdlTexture white;
  // The clip in force, in whole pixels. ApplyClip sets it together with SDL's own clip; the
  // culling and blending code reads this one.
  Edges clip;
  bool clipped = false;
};

Rect FitPreservingAspect(Rect box, float sourceWidth, float sourceHeight) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || box.width <= 0 || box.height <= 0) return box;
  // The smaller ratio makes both sides fit. A 50 x 50 source in a 200 x 100 box scales by 2 to 100
  // x 100 and starts 50 from the left.
  const float scale = std::min(box.width / sourceWidth, box.height / sourceHeight);
  const float width = sourceWidth * scale;
  const float height = sourceHeight * scale;
  return {box.x + (box.width - width) / 2, box.y + (box.height - height) / 2, width, height};
}

// Fitting the wanted shape inside the source finds the largest centred part with that aspect: a
// 200 x 100 source asked for 1:1 gives 100 x 100 starting at x 50.
Rect CropToAspect(Rect source, float width, float height) {
  if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0) return source;
  return FitPreservingAspect(source, width, height);
}

// UV counts v from the bottom, rows count from the top. In a texture 100 rows high, v from 0 to
// 0.25 gives rows 75 to 100. Parts outside the picture are cut off, and a negative size becomes
// zero.
Rect SourceRectFromUv(Rect uv, const Texture& texture) {
  const auto width = static_cast<float>(texture.width());
  const auto height = static_cast<float>(texture.height());
  const float x0 = std::clamp(uv.x, 0.0f, 1.0f) * width;
  const float x1 = std::clamp(uv.x + uv.width, 0.0f, 1.0f) * width;
  const float top = std::clamp(1 - (uv.y + uv.height), 0.0f, 1.0f) * height;
  const float bottom = std::clamp(1 - uv.y, 0.0f, 1.0f) * height;
  return {x0, top, std::max(0.0f, x1 - x0), std::max(0.0f, bottom - top)};
}

// Turns the y axis over: y 10 with height 20 on a screen 100 high gives 70.
Rect FromBottomLeft(Rect rect, float screenHeight) {
  return {rect.x, screenHeight - rect.y - rect.height, rect.width, rect.height};
}

Canvas::Canvas(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), sdl_(std::make_unique<Sdl>()) {
  sdl_->surface.reset(
      SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888));
  // Made only if there is a surface, so the renderer check below covers both failures.
  if (sdl_->surface) sdl_->renderer.reset(SDL_CreateSoftwareRenderer(sdl_->surface.get()));
  // Without a framebuffer nothing of the screen can work; this is the host's start-up.
  if (!sdl_->renderer)
    throw std::runtime_error(std::string("cannot create the framebuffer: ") + SDL_GetError());
  sdl_->clip = {0, 0, width_, height_};
}

Canvas::~Canvas() {
  // Textures belong to the renderer; they go before it.
  sdl_->textures.clear();
  sdl_->corners.clear();
  sdl_->white.reset();
}

SDL_Renderer* Canvas::sdlRenderer() const {
  return sdl_->renderer.get();
}

// The caller may draw anything through this pointer. Pending commands are painted first to keep
// the order, and the frame can no longer be compared.
SDL_Renderer* Canvas::renderer() {
  GiveUpComparing();
  ++contentVersion_;
  return sdlRenderer();
}

// As in renderer(), the caller may change the pixels. SDL batches its commands, so they are
// flushed before the surface is handed out.
SDL_Surface* Canvas::surface() {
  GiveUpComparing();
  ++contentVersion_;
  SDL_RenderFlush(sdlRenderer());
  return sdl_->surface.get();
}

// Read-only, so the comparison goes on: Flush paints what is recorded so far but keeps the list,
// and the next frame can still be found unchanged.
const SDL_Surface* Canvas::pixels() {
  Flush();
  SDL_RenderFlush(sdlRenderer());
  return sdl_->surface.get();
}

std::size_t Canvas::cachedTextureCount() const {
  return sdl_->textures.size();
}

// Closes a frame that was left open, then resets both stacks so that an unmatched push does not
// leak into the new frame.
void Canvas::BeginFrame() {
  FinishFrame();
  ++frame_;
  clips_.clear();
  // The bottom entry stays for the whole frame, so opacities_.back() is always valid.
  opacities_.assign(1, 1.0f);
  ApplyClip();
  // Drops textures that are gone or have not been asked for in more than kEvictAfterFrames frames.
  // Adding to lastUsed avoids an unsigned subtraction that would wrap in the first frames.
  std::erase_if(sdl_->textures, [&](const auto& entry) {
    return entry.second.owner.expired() || entry.second.lastUsed + kEvictAfterFrames < frame_;
  });
  recorded_.clear();
  inFrame_ = comparing_ = deferring_ = true;
}

void Canvas::FinishFrame() {
  if (!inFrame_) return;
  inFrame_ = false;
  if (deferring_) {
    deferring_ = false;
    // The framebuffer already shows this list, so nothing is painted, and shown_ stays valid for
    // the next frame.
    if (shownValid_ && recorded_ == shown_) {
      ++unchangedFrames_;
      recorded_.clear();
      comparing_ = false;
      return;
    }
    DrawRecorded();
  }
  // comparing_ is still true only if nothing was drawn around the list. Otherwise the list does
  // not describe the whole picture, and the next frame must be painted.
  shownValid_ = comparing_;
  comparing_ = false;
  // Swapping lets both lists reuse their storage.
  shown_.swap(recorded_);
  recorded_.clear();
  if (!shownValid_) shown_.clear();
  // The kept list is compared but never painted again, so it has no need to hold on to its
  // textures.
  for (CanvasCommand& command : shown_) command.LetGoOfTexture();
}

// Stack changes run even while drawing is deferred, because Culled, InClip and opacity() need the
// current values during recording. Execute comes before the push, which moves the command away.
void Canvas::Record(CanvasCommand command) {
  if (!deferring_ || command.IsStackChange()) Execute(command);
  if (comparing_) recorded_.push_back(std::move(command));
}

// Paints the list so far and lets the rest of the frame draw at once. The list is kept, and Record
// goes on adding to it.
void Canvas::Flush() {
  if (!deferring_) return;
  deferring_ = false;
  DrawRecorded();
}

// Flush has to come first, since it paints from the list cleared here. With shownValid_ false,
// this frame's predecessor no longer counts, and FinishFrame leaves it false, so the following
// frame is painted as well.
void Canvas::GiveUpComparing() {
  Flush();
  comparing_ = false;
  shownValid_ = false;
  recorded_.clear();
  shown_.clear();
}

void Canvas::DrawRecorded() {
  // Worked out over the whole list before painting, because an item is hidden by those that come
  // after it.
  const std::vector<bool> hidden = HiddenUnderOpaque(recorded_);
  // The stacks are built again as the list goes; they end as the recording left them.
  clips_.clear();
  opacities_.assign(1, 1.0f);
  ApplyClip();
  for (std::size_t i = 0; i < recorded_.size(); ++i) {
    if (hidden[i]) {
      ++hiddenItems_;
      continue;
    }
    Execute(recorded_[i]);
  }
}

void Canvas::Execute(const CanvasCommand& command) {
  // Clip and opacity changes touch no pixels, so the content version stays.
  if (!command.IsStackChange()) ++contentVersion_;
  switch (command.op) {
    case CanvasOp::Clear:
      // Without blending, the clear replaces the pixels instead of mixing with them.
      SDL_SetRenderDrawBlendMode(sdlRenderer(), SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(sdlRenderer(), Channel(command.color.r), Channel(command.color.g),
                             Channel(command.color.b), Channel(command.color.a));
      SDL_RenderClear(sdlRenderer());
      break;
    case CanvasOp::Fill:
      FillRectUnclipped(command.quad.rect, command.color);
      break;
    case CanvasOp::FillTurned:
      // A plain SDL rectangle cannot be turned but a texture copy can, so a white texture is
      // stretched, turned and tinted.
      PaintNative(WhiteTexture(), nullptr, command.quad, command.color);
      break;
    case CanvasOp::FillRounded:
      PaintRoundedRect(command.quad.rect, command.radius, command.color);
      break;
    case CanvasOp::Border:
      PaintBorder(command.quad.rect, command.amount, command.color, command.radius);
      break;
    case CanvasOp::Picture:
      PaintTexture(command);
      break;
    case CanvasOp::Glyphs:
      PaintMask(*command.mask, static_cast<int>(command.quad.rect.x),
                static_cast<int>(command.quad.rect.y), command.color);
      break;
    case CanvasOp::Triangles:
      PaintTriangles(command);
      break;
    case CanvasOp::PushClip:
      PushClipNow(command.quad.rect);
      break;
    case CanvasOp::PopClip:
      PopClipNow();
      break;
    case CanvasOp::PushOpacity:
      // Nested values multiply: 0.5 inside 0.5 gives 0.25.
      opacities_.push_back(opacities_.back() * std::clamp(command.amount, 0.0f, 1.0f));
      break;
    case CanvasOp::PopOpacity:
      // The base value stays, so a surplus pop is ignored.
      if (opacities_.size() > 1) opacities_.pop_back();
      break;
  }
}

// Gives inverted edges when the box lies outside the clip; Empty() reports that.
PixelBox Canvas::InClip(const Edges& box) const {
  const Edges& c = sdl_->clip;
  return {std::max(box.x0, c.x0), std::max(box.y0, c.y0), std::min(box.x1, c.x1),
          std::min(box.y1, c.y1)};
}

void Canvas::Clear(Color color) {
  // SDL's clear ignores the clip, so the command paints and covers the whole screen even inside a
  // pushed clip.
  const Edges whole{0, 0, width_, height_};
  Record({.op = CanvasOp::Clear, .color = color, .paints = whole, .covers = whole});
}

void Canvas::FillRect(const Rect& rect, Color color) {
  if (Culled(Quad{.rect = rect})) return;
  const Edges edges = EdgesOf(rect);
  const float alpha = color.a * opacity();
  if (edges.Empty() || alpha <= 0) return;
  const Edges paints = InClip(edges);
  // covers tells which pixels are fully replaced, so that earlier items under them can be left
  // out. A translucent fill covers nothing.
  Record({.op = CanvasOp::Fill,
          .quad = {.rect = rect},
          .color = color,
          .paints = paints,
          .covers = alpha >= 1 ? paints : Edges{}});
}

// Does no culling of its own: the clip is applied by BlendFill or by SDL. Callers have to rule out
// an empty clip first, since ApplyClip then switches SDL's clipping off.
void Canvas::FillRectUnclipped(const Rect& rect, Color color) {
  const Edges edges = EdgesOf(rect);
  const float alpha = color.a * opacity();
  if (edges.Empty() || alpha <= 0) return;
  // Translucent fills go to the faster blend code, opaque ones to SDL, which need not read the
  // pixels beneath.
  if (alpha < 1) {
    BlendFill(Target(), sdl_->clip, edges, Rgb(color), Channel(alpha));
    return;
  }
  SDL_SetRenderDrawBlendMode(sdlRenderer(), SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdlRenderer(), Channel(color.r), Channel(color.g), Channel(color.b), 255);
  const SDL_Rect target = SdlRect(edges);
  SDL_RenderFillRect(sdlRenderer(), &target);
}

void Canvas::FillRect(const Quad& quad, Color color) {
  if (quad.rotation == 0) return FillRect(quad.rect, color);
  if (color.a * opacity() <= 0 || Culled(quad)) return;
  // No covers: a turned rectangle does not fill the box around it.
  Record({.op = CanvasOp::FillTurned,
          .quad = quad,
          .color = color,
          .paints = InClip(EdgesOf(BoundsOf(quad)))});
}

void Canvas::FillRoundedRect(const Rect& rect, float radius, Color color) {
  const Edges e = EdgesOf(rect);
  // The radius is limited to half the shorter side: 15 on a 40 x 20 rectangle becomes 10. Below
  // one pixel the shape is a plain fill, which can also hide items beneath it.
  const int r =
      std::min({static_cast<int>(std::lround(radius)), (e.x1 - e.x0) / 2, (e.y1 - e.y0) / 2});
  if (r < 1) return FillRect(rect, color);
  if (Culled(Quad{.rect = rect})) return;
  // The corners let the background through, so covers stays empty even for an opaque colour.
  Record({.op = CanvasOp::FillRounded,
          .quad = {.rect = rect},
          .color = color,
          .radius = radius,
          .paints = InClip(e)});
}

void Canvas::PaintRoundedRect(const Rect& rect, float radius, Color color) {
  const Edges e = EdgesOf(rect);
  // The same limit as in FillRoundedRect, worked out again because the command carries the radius
  // as asked. The two must agree.
  const int r =
      std::min({static_cast<int>(std::lround(radius)), (e.x1 - e.x0) / 2, (e.y1 - e.y0) / 2});
  // Seven pieces that do not overlap, so a translucent colour blends once everywhere.
  FillRectUnclipped(RectOf({e.x0 + r, e.y0, e.x1 - r, e.y1}), color);
  FillRectUnclipped(RectOf({e.x0, e.y0 + r, e.x0 + r, e.y1 - r}), color);
  FillRectUnclipped(RectOf({e.x1 - r, e.y0 + r, e.x1, e.y1 - r}), color);
  DrawCorners(e, r, 0, color);
}

// The masks come in the order top left, top right, bottom left, bottom right, each r x r pixels.
// Thickness 0 asks for filled quarters.
void Canvas::DrawCorners(const Edges& e, int r, int thickness, Color color) {
  const auto& masks = CornerMasks(r, thickness);
  PaintMask(masks[0], e.x0, e.y0, color);
  PaintMask(masks[1], e.x1 - r, e.y0, color);
  PaintMask(masks[2], e.x0, e.y1 - r, color);
  PaintMask(masks[3], e.x1 - r, e.y1 - r, color);
}

// This mask comes without an id to recognise its contents by, so the frame cannot be compared and
// the mask is painted at once.
void Canvas::DrawMask(const AlphaMask& mask, int x, int y, Color color) {
  GiveUpComparing();
  ++contentVersion_;
  PaintMask(mask, x, y, color);
}

// The id stands for the mask's contents when frames are compared, so changed coverage needs a new
// id. Only the mask's address is recorded; the mask must live until the frame is painted. The
// rectangle has no size, because painting takes it from the mask.
void Canvas::DrawCachedMask(const AlphaMask& mask, std::uint64_t id, int x, int y, Color color) {
  if (color.a * opacity() <= 0 || sdl_->clip.Empty()) return;
  const Edges paints = InClip({x, y, x + mask.width, y + mask.height});
  if (paints.Empty()) return;
  Record({.op = CanvasOp::Glyphs,
          .quad = {.rect = {static_cast<float>(x), static_cast<float>(y), 0, 0}},
          .color = color,
          .version = id,
          .mask = &mask,
          .paints = paints});
}

void Canvas::PaintMask(const AlphaMask& mask, int x, int y, Color color) {
  const float alpha = color.a * opacity();
  if (alpha <= 0 || sdl_->clip.Empty()) return;
  BlendMask(Target(), sdl_->clip, x, y, mask, Rgb(color), Channel(alpha));
}

// Gives direct access to the pixels. Flushing first lets earlier SDL drawing land beneath what is
// blended next. SDL's pitch is in bytes, the target's in pixels, hence the 4.
PixelTarget Canvas::Target() {
  SDL_RenderFlush(sdlRenderer());
  SDL_Surface* target = sdl_->surface.get();
  return {static_cast<std::uint32_t*>(target->pixels), target->pitch / 4, target->w, target->h};
}

void Canvas::DrawBorder(const Rect& rect, float thickness, Color color, float radius) {
  const Edges e = EdgesOf(rect);
  // PaintBorder's clamps need a width and height of at least 1, so empty boxes stop here.
  if (e.Empty() || Culled(Quad{.rect = rect})) return;
  Record({.op = CanvasOp::Border,
          .quad = {.rect = rect},
          .color = color,
          .radius = radius,
          .amount = thickness,
          .paints = InClip(e)});
}

void Canvas::PaintBorder(const Rect& rect, float thickness, Color color, float radius) {
  const Edges e = EdgesOf(rect);
  const int w = e.x1 - e.x0;
  const int h = e.y1 - e.y0;
  // At least one pixel, so a border thinner than half a pixel does not vanish.
  const int t = std::clamp(static_cast<int>(std::lround(thickness)), 1, std::min(w, h) / 2 + 1);
  int r = std::clamp(static_cast<int>(std::lround(radius)), 0, std::min(w, h) / 2);
  // A round corner must be at least as large as the border is thick, or the ring would not meet
  // the strips. Thickness 6 with radius 3 on a 40 x 40 box makes the radius 6.
  if (r > 0) r = std::max(r, std::min(t, std::min(w, h) / 2));
  // Square corners belong to the top and bottom strips; round ones are drawn apart.
  const int inset = r > 0 ? r : t;
  FillRectUnclipped(RectOf({e.x0 + r, e.y0, e.x1 - r, e.y0 + t}), color);
  FillRectUnclipped(RectOf({e.x0 + r, e.y1 - t, e.x1 - r, e.y1}), color);
  // The side strips begin where the corners or the horizontal strips end, so a translucent border
  // does not blend twice there.
  FillRectUnclipped(RectOf({e.x0, e.y0 + inset, e.x0 + t, e.y1 - inset}), color);
  FillRectUnclipped(RectOf({e.x1 - t, e.y0 + inset, e.x1, e.y1 - inset}), color);
  if (r > 0) DrawCorners(e, r, t, color);
}

void Canvas::DrawTexture(const TexturePtr& texture, const Quad& destination, Color tint,
                         const Rect* source) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
  const float alpha = tint.a * opacity();
  if (alpha <= 0 || Culled(destination)) return;
  // Converted now: the cache entry stays fresh on frames that are not drawn, and whether the
  // picture is opaque decides what it hides.
  const CachedTexture& entry = Upload(texture);
  const Edges whole{0, 0, entry.width, entry.height};
  Edges from = source ? EdgesOf(*source) : whole;
  // Cuts the source to the picture, which keeps later reads inside the converted pixels.
  from = {std::max(from.x0, 0), std::max(from.y0, 0), std::min(from.x1, entry.width),
          std::min(from.y1, entry.height)};
  const Edges to = EdgesOf(destination.rect);
  if (from.Empty() || to.Empty()) return;
  const bool plain = destination.rotation == 0 && destination.flip == Flip::None;
  // The version makes a texture edited in place compare as different. The picture hides what is
  // beneath only if it is upright, unflipped, opaque and at full opacity.
  Record({.op = CanvasOp::Picture,
          .quad = destination,
          .color = tint,
          .source = source ? *source : Rect{},
          .hasSource = source != nullptr,
          .texture = texture,
          .seen = texture,
          .version = texture->version(),
          .paints = InClip(EdgesOf(BoundsOf(destination))),
          .covers = plain && entry.opaque && alpha >= 1 ? InClip(to) : Edges{}});
}

void Canvas::PaintTexture(const CanvasCommand& command) {
  const Quad& destination = command.quad;
  // Normally finds the entry made while recording; if the texture has changed since, it is
  // converted again.
  CachedTexture& entry = Upload(command.texture);
  const Edges whole{0, 0, entry.width, entry.height};
  Edges from = command.hasSource ? EdgesOf(command.source) : whole;
  from = {std::max(from.x0, 0), std::max(from.y0, 0), std::min(from.x1, entry.width),
          std::min(from.y1, entry.height)};
  const Edges to = EdgesOf(destination.rect);
  // Turned or flipped pictures go through SDL; upright ones use the blend code with a copy scaled
  // once.
  if (destination.rotation != 0 || destination.flip != Flip::None) {
    const Rect fromRect = RectOf(from);
    PaintNative(NativeTexture(entry), &fromRect, destination, command.color);
    return;
  }
  // A view straight into the converted pixels, enough when the picture is drawn at its own size.
  // Its pitch is the full texture width, so that each row steps over the part outside the source.
  PixelImage image{entry.argb.data() + static_cast<std::ptrdiff_t>(from.y0) * entry.width + from.x0,
                   entry.width, from.x1 - from.x0, from.y1 - from.y0, entry.opaque};
  if (image.width != to.x1 - to.x0 || image.height != to.y1 - to.y0)
    image = Scaled(entry, from, to.x1 - to.x0, to.y1 - to.y0);
  const float alpha = command.color.a * opacity();
  BlendImage(Target(), sdl_->clip, to.x0, to.y0, image, Rgb(command.color), Channel(alpha));
}

void Canvas::DrawSprite(const Sprite& sprite, const Quad& destination, Color tint) {
  DrawTexture(sprite.texture, destination, tint, &sprite.rect);
}

void Canvas::DrawSlicedSprite(const Sprite& sprite, const Rect& destination, Color tint) {
  const Sprite::Border& b = sprite.border;
  if (b.left <= 0 && b.right <= 0 && b.top <= 0 && b.bottom <= 0)
    return DrawSprite(sprite, Quad{.rect = destination}, tint);
  // Margins shrink in proportion when the rectangle cannot hold them.
  const float horizontal = b.left + b.right;
  const float vertical = b.top + b.bottom;
  // Borders of 20 and 20 in a width of 30 shrink by 0.75 to 15 each, leaving no room for the
  // middle column.
  const float shrinkX = horizontal > destination.width ? destination.width / horizontal : 1;
  const float shrinkY = vertical > destination.height ? destination.height / vertical : 1;
  const Rect& s = sprite.rect;
  // Four cuts along each axis make nine cells. Corners keep their size unless shrunk, edge cells
  // stretch one way and the centre both ways. Neighbours share a cut and so round to the same
  // pixel.
  const float sx[4] = {s.x, s.x + b.left, s.x + s.width - b.right, s.x + s.width};
  const float sy[4] = {s.y, s.y + b.top, s.y + s.height - b.bottom, s.y + s.height};
  const Rect& d = destination;
  const float dx[4] = {d.x, d.x + b.left * shrinkX, d.x + d.width - b.right * shrinkX,
                       d.x + d.width};
  const float dy[4] = {d.y, d.y + b.top * shrinkY, d.y + d.height - b.bottom * shrinkY,
                       d.y + d.height};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const Rect from{sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]};
      const Rect to{dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]};
      // Leaves out cells without area, such as those of a border that is zero on one side.
      if (from.width > 0 && from.height > 0 && to.width > 0 && to.height > 0)
        DrawTexture(sprite.texture, Quad{.rect = to}, tint, &from);
    }
  }
}

// The contents of a caller's SDL texture cannot be compared between frames, so this draws at once
// and gives up comparing.
void Canvas::DrawNative(SDL_Texture* texture, const Rect* source, const Quad& destination,
                        Color tint) {
  GiveUpComparing();
  ++contentVersion_;
  PaintNative(texture, source, destination, tint);
}

void Canvas::PaintNative(SDL_Texture* texture, const Rect* source, const Quad& destination,
                         Color tint) {
  const float alpha = tint.a * opacity();
  if (!texture || alpha <= 0 || Culled(destination)) return;
  const Edges target = EdgesOf(destination.rect);
  if (target.Empty()) return;
  // Colour and alpha modulation stay with the texture after the draw, so they are set every time.
  SDL_SetTextureColorMod(texture, Channel(tint.r), Channel(tint.g), Channel(tint.b));
  SDL_SetTextureAlphaMod(texture, Channel(alpha));
  SDL_Rect from{};
  if (source) {
    const Edges edges = EdgesOf(*source);
    if (edges.Empty()) return;
    from = SdlRect(edges);
  }
  const SDL_Rect to = SdlRect(target);
  if (destination.rotation == 0 && destination.flip == Flip::None) {
    SDL_RenderCopy(sdlRenderer(), texture, source ? &from : nullptr, &to);
    return;
  }
  const SDL_FRect toF{static_cast<float>(to.x), static_cast<float>(to.y), static_cast<float>(to.w),
                      static_cast<float>(to.h)};
  // SDL takes the centre of rotation relative to the destination's corner. It is worked out from
  // the rounded size, to match the rectangle drawn.
  const SDL_FPoint centre{destination.pivot.x * toF.w, destination.pivot.y * toF.h};
  // The cast requires the values of Flip to equal those of SDL_RendererFlip.
  SDL_RenderCopyExF(sdlRenderer(), texture, source ? &from : nullptr, &toF, destination.rotation,
                    &centre, static_cast<SDL_RendererFlip>(destination.flip));
}

void Canvas::DrawTriangles(const TexturePtr& texture, const std::vector<TexturedPoint>& corners,
                           Color tint) {
  const float alpha = tint.a * opacity();
  if (corners.size() < 3 || alpha <= 0 || sdl_->clip.Empty()) return;
  // Starts inside out, so the first corner sets all four limits.
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const TexturedPoint& p : corners) {
    minX = std::min(minX, p.at.x), maxX = std::max(maxX, p.at.x);
    minY = std::min(minY, p.at.y), maxY = std::max(maxY, p.at.y);
  }
  const Quad bounds{.rect = {minX, minY, maxX - minX, maxY - minY}};
  if (Culled(bounds)) return;
  const bool textured = texture && texture->width() > 0 && texture->height() > 0;
  if (textured) (void)Upload(texture);  // fresh on frames that are not drawn
  // Edges rounded outwards: a triangle's antialiased rim may reach into the next pixel.
  const Edges paints{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
                     static_cast<int>(std::ceil(maxX)), static_cast<int>(std::ceil(maxY))};
  // An unusable texture is recorded as null, and the triangles are then filled with the tint
  // alone.
  Record({.op = CanvasOp::Triangles,
          .quad = bounds,
          .color = tint,
          .texture = textured ? texture : nullptr,
          .seen = textured ? texture : nullptr,
          .version = textured ? texture->version() : 0,
          .corners = corners,
          .paints = InClip(paints)});
}

void Canvas::PaintTriangles(const CanvasCommand& command) {
  const Color tint = command.color;
  const float alpha = tint.a * opacity();
  SDL_Texture* native = nullptr;
  if (command.texture) {
    native = NativeTexture(Upload(command.texture));
    // Without its texture the shape would come out as a flat colour, so nothing is drawn.
    if (!native) return;
  }
  const std::vector<TexturedPoint>& corners = command.corners;
  const SDL_Color color{Channel(tint.r), Channel(tint.g), Channel(tint.b), Channel(alpha)};
  std::vector<SDL_Vertex> vertices;
  // Points go in threes and a remainder is dropped: eight points give six vertices.
  vertices.reserve(corners.size() - corners.size() % 3);
  for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
    for (std::size_t k = i; k < i + 3; ++k) {
      vertices.push_back(
          {{corners[k].at.x, corners[k].at.y}, color, {corners[k].uv.x, corners[k].uv.y}});
    }
  }
  // The tint is already in the vertex colours. Modulation left over from PaintNative would tint
  // the picture a second time.
  if (native) SDL_SetTextureColorMod(native, 255, 255, 255);
  if (native) SDL_SetTextureAlphaMod(native, 255);
  SDL_SetRenderDrawBlendMode(sdlRenderer(), SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(sdlRenderer(), native, vertices.data(), static_cast<int>(vertices.size()),
                     nullptr, 0);
}

// Returns the cached conversion, renewing it when the texture is new or changed. The reference
// stays valid while other entries are added, but not past the eviction in BeginFrame.
CachedTexture& Canvas::Upload(const TexturePtr& texture) {
  auto& entry = sdl_->textures[texture.get()];
  entry.lastUsed = frame_;
  // An address may be reused by another texture after the first is gone, so the stored owner must
  // still be alive and be this one.
  const bool sameOwner = !entry.owner.expired() && entry.owner.lock() == texture;
  if (sameOwner && entry.version == texture->version()) return entry;
  entry.owner = texture;
  entry.version = texture->version();
  entry.width = texture->width();
  entry.height = texture->height();
  entry.argb.resize(static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height));
  const Uint32 format =
      texture->format() == PixelFormat::RGB24 ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32;
  SDL_ConvertPixels(entry.width, entry.height, format, texture->pixels().data(),
                    static_cast<int>(texture->stride()), SDL_PIXELFORMAT_ARGB8888,
                    entry.argb.data(), entry.width * 4);
  // RGB24 has no alpha and needs no scan. For the rest, a word of at least 0xFF000000 has alpha
  // 255.
  entry.opaque = texture->format() == PixelFormat::RGB24 ||
                 std::ranges::all_of(entry.argb, [](std::uint32_t p) { return p >= 0xFF000000u; });
  // Both were made from the old pixels, possibly at another size.
  entry.texture.reset();
  entry.scaled.clear();
  ++uploads_;
  return entry;
}

// Made the first time a picture is turned, flipped or mapped onto triangles, since upright drawing
// does without it. Null if SDL cannot create it.
SDL_Texture* Canvas::NativeTexture(CachedTexture& entry) {
  if (entry.texture) return entry.texture.get();
  entry.texture.reset(SDL_CreateTexture(sdlRenderer(), SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STATIC, entry.width, entry.height));
  if (!entry.texture) return nullptr;
  SDL_UpdateTexture(entry.texture.get(), nullptr, entry.argb.data(), entry.width * 4);
  SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(entry.texture.get(), SDL_ScaleModeLinear);
  return entry.texture.get();
}

// The returned view points into the cached copy. Use it at once: a later call may reuse the slot,
// and a new upload clears them all.
PixelImage Canvas::Scaled(CachedTexture& entry, const Edges& from, int width, int height) {
  const auto matches = [&](const ScaledCopy& copy) {
    return copy.width == width && copy.height == height && copy.from.x0 == from.x0 &&
           copy.from.y0 == from.y0 && copy.from.x1 == from.x1 && copy.from.y1 == from.y1;
  };
  auto found = std::ranges::find_if(entry.scaled, matches);
  if (found == entry.scaled.end()) {
    if (entry.scaled.size() < CachedTexture::kMaxScaledCopies) {
      found = entry.scaled.emplace(entry.scaled.end());
    } else {
      // All slots are taken, so the copy used longest ago is overwritten.
      found = std::ranges::min_element(entry.scaled, {}, &ScaledCopy::lastUsed);
    }
    found->from = from;
    found->width = width;
    found->height = height;
    found->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    // Both surfaces wrap the existing pixel buffers without copying, so stretching writes straight
    // into the cached copy.
    SdlSurface source(SDL_CreateRGBSurfaceWithFormatFrom(entry.argb.data(), entry.width,
                                                         entry.height, 32, entry.width * 4,
                                                         SDL_PIXELFORMAT_ARGB8888));
    SdlSurface target(SDL_CreateRGBSurfaceWithFormatFrom(found->pixels.data(), width, height, 32,
                                                         width * 4, SDL_PIXELFORMAT_ARGB8888));
    const SDL_Rect fromRect = SdlRect(from);
    if (source && target) SDL_SoftStretchLinear(source.get(), &fromRect, target.get(), nullptr);
  }
  found->lastUsed = ++entry.scaleUses;
  return {found->pixels.data(), width, width, height, entry.opaque};
}

// A single white pixel, created once; colour modulation gives it the wanted colour.
SDL_Texture* Canvas::WhiteTexture() {
  if (!sdl_->white) {
    sdl_->white.reset(
        SDL_CreateTexture(sdlRenderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1));
    const Uint32 white = 0xFFFFFFFFu;
    SDL_UpdateTexture(sdl_->white.get(), nullptr, &white, 4);
    SDL_SetTextureBlendMode(sdl_->white.get(), SDL_BLENDMODE_BLEND);
  }
  return sdl_->white.get();
}

// Quarter discs (or quarter rings `thickness` wide) with antialiased edges, one per corner.
const std::array<AlphaMask, 4>& Canvas::CornerMasks(int radius, int thickness) {
  // Radius in the upper half, thickness in the lower, so each pair has its own key.
  const auto key =
      (static_cast<std::uint64_t>(radius) << 32) | static_cast<std::uint32_t>(thickness);
  auto found = sdl_->corners.find(key);
  if (found != sdl_->corners.end()) return found->second;
  // Clearing ends references returned earlier, so a caller must be done with one set of masks
  // before asking for another.
  if (sdl_->corners.size() > 256) sdl_->corners.clear();  // odd radii by the hundred
  std::array<AlphaMask, 4> masks;
  for (auto& mask : masks) {
    mask.width = mask.height = radius;
    mask.coverage.resize(static_cast<std::size_t>(radius) * radius);
  }
  const auto outer = static_cast<float>(radius);
  // Every distance is greater than -1, so thickness 0 gives a filled quarter. Radius 8 with
  // thickness 2 keeps distances from 6 to 8.
  const float inner = thickness > 0 ? outer - static_cast<float>(thickness) : -1.0f;
  constexpr int kSamples = 4;
  for (int y = 0; y < radius; ++y) {
    for (int x = 0; x < radius; ++x) {
      int inside = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // The circle's centre is the lower right corner of the top left mask. Distances are
          // taken from there to 16 points spread over the pixel.
          const float dx = outer - (static_cast<float>(x) + (sx + 0.5f) / kSamples);
          const float dy = outer - (static_cast<float>(y) + (sy + 0.5f) / kSamples);
          const float distance = std::sqrt(dx * dx + dy * dy);
          if (distance <= outer && distance >= inner) ++inside;
        }
      }
      // Eight of the 16 points inside give 8 * 255 / 16 = 127.
      const auto coverage = static_cast<std::uint8_t>(inside * 255 / (kSamples * kSamples));
      // Only the top left quarter is computed; the other three are its mirror images.
      const int mirrorX = radius - 1 - x;
      const int mirrorY = radius - 1 - y;
      masks[0].coverage[static_cast<std::size_t>(y * radius + x)] = coverage;
      masks[1].coverage[static_cast<std::size_t>(y * radius + mirrorX)] = coverage;
      masks[2].coverage[static_cast<std::size_t>(mirrorY * radius + x)] = coverage;
      masks[3].coverage[static_cast<std::size_t>(mirrorY * radius + mirrorX)] = coverage;
    }
  }
  return sdl_->corners.emplace(key, std::move(masks)).first->second;
}

void Canvas::PushClip(const Rect& rect) {
  Record({.op = CanvasOp::PushClip, .quad = {.rect = rect}});
}

void Canvas::PopClip() {
  Record({.op = CanvasOp::PopClip});
}

void Canvas::PushClipNow(const Rect& rect) {
  const Edges below = clips_.empty() ? Edges{0, 0, width_, height_} : EdgesOf(clips_.back());
  const Edges asked = EdgesOf(rect);
  // A nested clip can only shrink the one below it. The outer max keeps the edges in order:
  // 150..200 inside 0..100 becomes 150..150, which is empty instead of inverted.
  const Edges both{std::max(below.x0, asked.x0), std::max(below.y0, asked.y0),
                   std::max(std::max(below.x0, asked.x0), std::min(below.x1, asked.x1)),
                   std::max(std::max(below.y0, asked.y0), std::min(below.y1, asked.y1))};
  clips_.push_back(RectOf(both));
  ApplyClip();
}

void Canvas::PopClipNow() {
  // A surplus pop is ignored, and with no clip left the whole screen is open again.
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

Rect Canvas::clip() const {
  return clips_.empty() ? Rect{0, 0, static_cast<float>(width_), static_cast<float>(height_)}
                        : clips_.back();
}

// Keeps the pixel clip used by the blend code and SDL's own clip in step; call it after each
// change to clips_.
void Canvas::ApplyClip() {
  sdl_->clipped = !clips_.empty();
  sdl_->clip = sdl_->clipped ? EdgesOf(clips_.back()) : Edges{0, 0, width_, height_};
  if (!sdl_->clipped || sdl_->clip.Empty()) {
    SDL_RenderSetClipRect(sdlRenderer(), nullptr);  // an empty clip draws nothing: Culled says so
    return;
  }
  const SDL_Rect rect = SdlRect(sdl_->clip);
  SDL_RenderSetClipRect(sdlRenderer(), &rect);
}

// True when the quad cannot reach a pixel of the clip. It compares rounded edges, as painting
// does, and uses the box around a turned quad.
bool Canvas::Culled(const Quad& quad) const {
  if (sdl_->clip.Empty()) return true;
  return !Overlap(EdgesOf(BoundsOf(quad)), sdl_->clip);
}

void Canvas::PushOpacity(float value) {
  Record({.op = CanvasOp::PushOpacity, .amount = value});
}

void Canvas::PopOpacity() {
  Record({.op = CanvasOp::PopOpacity});
}

TexturePtr Canvas::Capture() {
  // Items recorded so far have to be painted to appear in the picture; the frame can still be
  // compared afterwards.
  Flush();
  auto shot = std::make_shared<Texture>(width_, height_, PixelFormat::RGB24);
  shot->name = "Screenshot";
  SDL_RenderReadPixels(sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels().data(),
                       static_cast<int>(shot->stride()));
  return shot;
}

Color Canvas::PixelAt(int x, int y) {
  const SDL_Surface* target = pixels();
  // Points outside the screen read as opaque black.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 1};
  const auto* row = static_cast<const std::uint8_t*>(target->pixels) +
                    static_cast<std::ptrdiff_t>(y) * target->pitch;
  Uint32 value = 0;
  // Copies the four bytes into a word, since the row is addressed as bytes.
  std::memcpy(&value, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(value, target->format, &r, &g, &b);
  return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

}  // namespace pelko
