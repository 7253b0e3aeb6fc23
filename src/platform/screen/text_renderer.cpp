#include "platform/screen/text_renderer.h"

#include "platform/screen/sdl_handles.h"

namespace pelko {

struct TextRenderer::Piece {
  SdlTexture texture;
  int width = 0;
  int height = 0;
  std::uint64_t lastUsed = 0;
};

TextRenderer::TextRenderer(Canvas& canvas, TextLayouter& layouter)
    : canvas_(canvas), layouter_(layouter) {}

TextRenderer::~TextRenderer() = default;

void TextRenderer::BeginFrame() {
  layouter_.NextFrame();
  const std::uint64_t frame = canvas_.frame();
  std::erase_if(pieces_, [&](const auto& entry) {
    return entry.second.lastUsed + kEvictAfterFrames < frame;
  });
}

DrawnText TextRenderer::Draw(std::string_view text, const Rect& box, const TextSettings& settings) {
  const TextLayout& layout = layouter_.Layout(text, settings);
  const auto placed = Place(layout, box, settings);
  Draw(placed);
  return {layout.size, LinkRegions(placed)};
}

void TextRenderer::Draw(const std::vector<PlacedPiece>& placed) {
  for (const auto& each : placed) {
    if (each.piece->text.find_first_not_of(" \t") == std::string::npos) continue;
    if (each.piece->style.color.a <= 0) continue;
    const Piece* rendered = Rendered(*each.piece);
    if (!rendered) continue;
    // At the rendered size: scaling glyphs by a pixel would blur them.
    const Quad where{.rect = {each.rect.x, each.rect.y, static_cast<float>(rendered->width),
                              static_cast<float>(rendered->height)}};
    canvas_.DrawNative(rendered->texture.get(), nullptr, where, each.piece->style.color);
  }
}

const TextRenderer::Piece* TextRenderer::Rendered(const TextPiece& piece) {
  const int size = FontCache::PixelSize(piece.style.size);
  std::string key;
  key.reserve(piece.text.size() + 8);
  key += piece.style.face.bold ? 'b' : '-';
  key += piece.style.face.italic ? 'i' : '-';
  key += std::to_string(size);
  key += '|';
  key += piece.text;
  auto& slot = pieces_[key];
  slot.lastUsed = canvas_.frame();
  if (slot.texture) return &slot;
  TTF_Font* font = layouter_.fonts().Get(piece.style.face, size);
  if (!font) return nullptr;
  SdlSurface surface(
      TTF_RenderUTF8_Blended(font, piece.text.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!surface) return nullptr;
  slot.texture.reset(SDL_CreateTextureFromSurface(canvas_.renderer(), surface.get()));
  if (!slot.texture) return nullptr;
  SDL_SetTextureBlendMode(slot.texture.get(), SDL_BLENDMODE_BLEND);
  slot.width = surface->w;
  slot.height = surface->h;
  ++renders_;
  return &slot;
}

}  // namespace pelko
