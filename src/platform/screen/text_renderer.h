#pragma once
// Draws laid-out text on a canvas through SDL_ttf. Each piece of a line (text in one look)
// is rendered once into a coverage mask kept by text, face and size; colour and opacity
// are applied when it is drawn, so a label redrawn every frame, or fading, or
// changing colour, costs a few texture copies and no glyph rendering. Pieces unused for
// kEvictAfterFrames canvas frames are dropped. Bound to one canvas; frame-loop thread only.
//
//   TextRenderer text(canvas);                       // uses the shared fonts and layouts
//   canvas.BeginFrame();  text.BeginFrame();
//   DrawnText drawn = text.Draw("<b>Hola</b> <link=\"more\">más</link>", box,
//                               {.style = {.color = {0, 0, 0, 1}, .size = 40},
//                                .wrapWidth = box.width,
//                                .horizontal = HorizontalAlign::Center});
//   if (const std::string* link = LinkAt(drawn.links, click)) Open(*link);

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/screen/canvas.h"
#include "platform/screen/text_layout.h"

namespace pelko {

struct DrawnText {
  Vec2 size;                      // of the whole layout, shown or not
  std::vector<LinkRegion> links;  // canvas coordinates
};

class TextRenderer {
 public:
  static constexpr std::uint64_t kEvictAfterFrames = 300;

  explicit TextRenderer(Canvas& canvas, TextLayouter& layouter = TextLayouter::Shared());
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Call once per frame, after Canvas::BeginFrame.
  void BeginFrame();

  // Lays out `text` (wrapped at settings.wrapWidth) and draws it aligned in `box`, with the
  // canvas's clip and opacity. Text coloured by markup keeps its colour, with its alpha
  // multiplied by the label colour's alpha (a fading label fades its coloured words too);
  // the rest takes the label colour (settings.style.color).
  DrawnText Draw(std::string_view text, const Rect& box, const TextSettings& settings);
  void Draw(const std::vector<PlacedPiece>& placed, Color labelColor);
  // The same pieces turned `degrees` clockwise about `pivot` (a label under a turned parent).
  // Each piece is drawn as a picture turned with the label, smoothed, not at whole pixels.
  void DrawTurned(const std::vector<PlacedPiece>& placed, Color labelColor, Vec2 pivot,
                  float degrees);
  [[nodiscard]] static Color PieceColor(const RunStyle& style, Color labelColor);

  [[nodiscard]] TextLayouter& layouter() { return layouter_; }
  [[nodiscard]] std::size_t cachedPieceCount() const { return pieces_.size(); }
  [[nodiscard]] std::uint64_t renderCount() const { return renders_; }

 private:
  struct Piece;
  Piece* Rendered(const TextPiece& piece);
  void DrawUnderline(const Rect& piece, float size, Color color);

  Canvas& canvas_;
  TextLayouter& layouter_;
  std::unordered_map<std::string, Piece> pieces_;
  std::uint64_t renders_ = 0;
};

}  // namespace pelko
