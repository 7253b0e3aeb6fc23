/*
 * Draws laid-out text pieces from cached glyph masks. Draw lays a text out, places it in its box
 * and passes the placed pieces to the second Draw, which asks Rendered for the mask of each piece
 * in view and hands it to the canvas with the colour. DrawTurned takes the same masks but draws
 * them as textures, made on first need. Both share pieces_, whose entries Rendered stamps with the
 * canvas frame and BeginFrame drops by that stamp, so the canvas must have begun its frame first.
 */
#include "platform/screen/text_renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/screen/picture_shapes.h"
#include "platform/screen/sdl_handles.h"

namespace pelko {

namespace {
// Masks are named to the canvas by an id no other mask had, in any renderer.
std::uint64_t NextMaskId() {
  // Starts at 1, so the 0 an unrendered Piece holds is never handed out.
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

bool Overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
}  // namespace

struct TextRenderer::Piece {
  AlphaMask mask;
  TexturePtr turned;  // white with the mask as alpha, made when first drawn turned
  // Set last, once the mask is complete; a failed render leaves it false and the next call tries
  // again.
  bool rendered = false;
  std::uint64_t id = 0;
  std::uint64_t lastUsed = 0;
};

TextRenderer::TextRenderer(Canvas& canvas, TextLayouter& layouter)
    : canvas_(canvas), layouter_(layouter) {}

// Defined here because destroying pieces_ needs the full Piece, which the header only declares.
TextRenderer::~TextRenderer() = default;

void TextRenderer::BeginFrame() {
  layouter_.NextFrame();
  const std::uint64_t frame = canvas_.frame();
  std::erase_if(pieces_, [&](const auto& entry) {
    // A piece last used in frame 100 is kept through frame 400 and dropped at 401.
    return entry.second.lastUsed + kEvictAfterFrames < frame;
  });
}

DrawnText TextRenderer::Draw(std::string_view text, const Rect& box, const TextSettings& settings) {
  const TextLayout& layout = layouter_.Layout(text, settings);
  const Rect clip = canvas_.clip();
  const auto placed = Place(layout, box, settings, &clip);
  // The pieces point into the layout, which lasts until the layouter's next Layout or NextFrame;
  // drawing them lays nothing out, so the reference still holds for the return.
  Draw(placed, settings.style.color);
  return {layout.size, LinkRegions(placed)};
}

Color TextRenderer::PieceColor(const RunStyle& style, Color label) {
  if (!style.ownColor) return label;
  return {style.color.r, style.color.g, style.color.b, style.color.a * label.a};
}

void TextRenderer::Draw(const std::vector<PlacedPiece>& placed, Color labelColor) {
  const Rect clip = canvas_.clip();
  for (const auto& each : placed) {
    // A piece out of the clip is never rendered: a long text shows a screenful of its lines.
    // Glyphs may reach past the measured box by a little (italics, accents); a line's
    // height of margin keeps them.
    const float margin = each.rect.height;
    const Rect reach{each.rect.x - margin, each.rect.y - margin, each.rect.width + 2 * margin,
                     each.rect.height + 2 * margin};
    if (!Overlaps(reach, clip)) continue;
    if (each.piece->text.find_first_not_of(" \t") == std::string::npos) continue;
    const Color color = PieceColor(each.piece->style, labelColor);
    if (color.a <= 0) continue;
    const Piece* rendered = Rendered(*each.piece);
    if (!rendered) continue;
    // At whole pixels and the rendered size: scaling glyphs by a pixel would blur them.
    canvas_.DrawCachedMask(rendered->mask, rendered->id, static_cast<int>(std::lround(each.rect.x)),
                           static_cast<int>(std::lround(each.rect.y)), color);
    if (each.piece->style.face.underline) DrawUnderline(each.rect, each.piece->style.size, color);
  }
}

// Just under the baseline, about a fourteenth of the size thick, as browsers draw links.
void TextRenderer::DrawUnderline(const Rect& piece, float size, Color color) {
  // Size 40 gives 40 / 14 = 2.86, so 3 pixels; sizes under 21 give 1.
  const float thickness = std::max(1.0f, std::round(size / 14));
  const float y = std::round(piece.y + piece.height * 0.86f);
  canvas_.FillRect(Rect{std::round(piece.x), y, std::round(piece.width), thickness}, color);
}

void TextRenderer::DrawTurned(const std::vector<PlacedPiece>& placed, Color labelColor, Vec2 pivot,
                              float degrees) {
  for (const auto& each : placed) {
    if (each.piece->text.find_first_not_of(" \t") == std::string::npos) continue;
    const Color color = PieceColor(each.piece->style, labelColor);
    if (color.a <= 0) continue;
    Piece* rendered = Rendered(*each.piece);
    if (!rendered || rendered->mask.width <= 0 || rendered->mask.height <= 0) continue;
    if (!rendered->turned) {
      const AlphaMask& mask = rendered->mask;
      auto texture = std::make_shared<Texture>(mask.width, mask.height, PixelFormat::RGBA32);
      std::uint8_t* pixels = texture->pixels().data();
      for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
          // Texture rows are stepped by the stride, which may exceed width * 4; the mask has no
          // gaps between rows.
          std::uint8_t* p =
              pixels +
              static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(texture->stride()) +
              x * 4;
          p[0] = p[1] = p[2] = 255;
          p[3] = mask.coverage[static_cast<std::size_t>(y * mask.width + x)];
        }
      }
      rendered->turned = std::move(texture);
    }
    const auto width = static_cast<float>(rendered->mask.width);
    const auto height = static_cast<float>(rendered->mask.height);
    // The piece's centre is carried round the pivot and the rectangle rebuilt about it, since the
    // quad then turns in place. The mask's size is used, not the measured one, so glyphs are not
    // stretched.
    const Vec2 centre =
        TurnedPoint({std::round(each.rect.x) + width / 2, std::round(each.rect.y) + height / 2},
                    pivot, degrees);
    canvas_.DrawTexture(rendered->turned,
                        Quad{.rect = {centre.x - width / 2, centre.y - height / 2, width, height},
                             .rotation = degrees},
                        color);
  }
}

TextRenderer::Piece* TextRenderer::Rendered(const TextPiece& piece) {
  // Keyed by the whole pixel size the font draws at, as in "b-40|Hola", so sizes that round alike
  // share one mask. Underline and colour stay out of the key, being left to the drawing.
  const int size = FontCache::PixelSize(piece.style.size);
  std::string key;
  key.reserve(piece.text.size() + 8);
  key += piece.style.face.bold ? 'b' : '-';
  key += piece.style.face.italic ? 'i' : '-';
  key += std::to_string(size);
  key += '|';
  key += piece.text;
  // References into an unordered_map survive later insertions, so the returned pointer is good
  // until BeginFrame drops the entry.
  auto& slot = pieces_[key];
  slot.lastUsed = canvas_.frame();
  if (slot.rendered) return &slot;
  TTF_Font* font = layouter_.fonts().Get(piece.style.face, size);
  if (!font) return nullptr;
  SdlSurface surface(
      TTF_RenderUTF8_Blended(font, piece.text.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!surface) return nullptr;
  // ARGB8888 puts alpha in the top byte of each 32-bit word on any byte order, which is what the
  // shift by 24 below reads.
  SdlSurface argb(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb || SDL_LockSurface(argb.get()) != 0) return nullptr;
  // Only the coverage is kept: the colour is the label's, applied when drawn.
  AlphaMask& mask = slot.mask;
  mask.width = argb->w;
  mask.height = argb->h;
  mask.coverage.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
  for (int y = 0; y < argb->h; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                               static_cast<std::ptrdiff_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x)
      mask.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->w) +
                    static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(row[x] >> 24);
  }
  SDL_UnlockSurface(argb.get());
  slot.rendered = true;
  slot.id = NextMaskId();
  ++renders_;
  return &slot;
}

}  // namespace pelko
