#pragma once
// Lays text out in lines: runs (from the rich-text parser, or one plain run) are broken at
// spaces to fit a width — a word longer than the width is broken between characters — and
// at line breaks. The layout is independent of where the text is drawn; `Place` puts it in
// a box with an alignment. Positions are pixels from the top-left corner, y down, as on
// the canvas. Widths come from the real fonts, so a measured size is the drawn size.
//
// TextLayouter keeps recent layouts: a label laid out again with the same text and
// settings costs a lookup. Layouts unused for a few hundred calls of NextFrame are dropped.
// A text of kLaidOutAsideBytes or more (a very long post) is laid out on a thread of its own
// with fonts of its own, so that no frame waits for it: until it is done, Layout answers
// with the layout of the text's beginning, and the full one replaces it on a later call.
//
//   TextLayouter& layouter = TextLayouter::Shared();
//   const TextLayout& layout = layouter.Layout("¿Año? ¡Sí!", {.style = {.size = 40},
//                                                             .wrapWidth = 300});
//   Vec2 size = layout.size;
//   Vec2 preferred = MeasureRenderedText("<b>Hola</b>", 40, {}, true, 0);

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/screen/font_cache.h"
#include "platform/screen/rich_text.h"

namespace pelko {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextSettings {
  RunStyle style{};       // the label's face, colour and size
  bool rich = true;       // read markup; otherwise every character is shown
  float wrapWidth = 0;    // > 0: lines are broken to fit
  float lineSpacing = 1;  // multiplies the distance between lines
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  bool truncate = false;  // drop lines that do not fit the box entirely
  float markupScale = 1;  // pixels per unit of the sizes written in markup
  // > 0: the layout keeps only the lines that fit this height whole, and when it had to
  // drop some, its last line ends in "…" (words give way to it at the wrap width).
  float ellipsisHeight = 0;
};

// A stretch of one line in one look.
struct TextPiece {
  std::string text;
  RunStyle style;
  float x = 0;  // from the start of its line
  float width = 0;
  float top = 0;  // from the top of its line to the top of its glyph box
  float height = 0;
};

struct TextLine {
  float y = 0;  // top of the line from the top of the text
  float width = 0;
  float height = 0;
  std::size_t firstPiece = 0;
  std::size_t pieceCount = 0;
};

struct LinkRegion {
  std::string link;
  Rect rect;
  std::string text;  // what shows there (one piece of a line)
};

struct TextLayout {
  std::vector<TextPiece> pieces;
  std::vector<TextLine> lines;
  Vec2 size;  // widest line × total height
};

// A piece's rectangle once the layout is put in `box`.
struct PlacedPiece {
  const TextPiece* piece;
  Rect rect;
};

// The pieces of the lines that show in `box` (all of them unless settings.truncate), in
// reading order, and the link regions they cover. With `within`, only the lines that reach
// into it (a long text placed for a screenful of it).
[[nodiscard]] std::vector<PlacedPiece> Place(const TextLayout& layout, const Rect& box,
                                             const TextSettings& settings,
                                             const Rect* within = nullptr);
[[nodiscard]] std::vector<LinkRegion> LinkRegions(const std::vector<PlacedPiece>& placed);
// The link under `point`, or nullptr.
[[nodiscard]] const std::string* LinkAt(const std::vector<LinkRegion>& links, Vec2 point);

[[nodiscard]] TextLayout LayoutText(std::string_view text, const TextSettings& settings,
                                    FontCache& fonts);

class TextLayouter {
 public:
  static constexpr std::uint64_t kEvictAfterFrames = 300;
  static constexpr std::size_t kLaidOutAsideBytes = 64 * 1024;
  // How much of a text laid out aside is shown meanwhile.
  static constexpr std::size_t kBeginningBytes = 8 * 1024;

  // What lays a text out aside, with the fonts of that thread; tests hold it back.
  using AsideLayout =
      std::function<TextLayout(std::string_view, const TextSettings&, FontCache& fonts)>;

  explicit TextLayouter(FontCache& fonts, AsideLayout aside = {});
  ~TextLayouter();
  TextLayouter(const TextLayouter&) = delete;
  TextLayouter& operator=(const TextLayouter&) = delete;
  static TextLayouter& Shared();

  // The reference stays valid until the next call of Layout or NextFrame.
  [[nodiscard]] const TextLayout& Layout(std::string_view text, const TextSettings& settings);
  void NextFrame();
  [[nodiscard]] FontCache& fonts() { return fonts_; }
  [[nodiscard]] std::size_t cachedLayoutCount() const { return layouts_.size() + aside_.size(); }
  // Layouts still being made aside.
  [[nodiscard]] std::size_t layoutsUnderWay() const;
  // Waits for every layout under way (tests; the destructor).
  void FinishLayoutsUnderWay();

 private:
  struct Entry {
    TextLayout layout;
    std::uint64_t lastUsed = 0;
  };
  struct Job;
  struct AsideEntry {
    std::string settingsKey;
    std::shared_ptr<const std::string> text;
    TextLayout layout;  // the beginning's, until the job is done
    std::shared_ptr<Job> job;
    std::uint64_t lastUsed = 0;
  };
  const TextLayout& LayoutAside(std::string_view text, const TextSettings& settings,
                                std::string settingsKey);
  void CollectFinishedJobs();

  FontCache& fonts_;
  AsideLayout asideLayout_;
  std::unordered_map<std::string, Entry> layouts_;
  std::vector<AsideEntry> aside_;
  std::vector<std::shared_ptr<Job>> jobs_;  // running or not yet joined
  std::uint64_t frame_ = 0;
};

// The size `text` takes: its widest line and its height, wrapped at `wrapWidth` when that
// is positive. This is the measurer the labels' preferred sizes need.
[[nodiscard]] Vec2 MeasureRenderedText(std::string_view text, float fontSize, TextFace face,
                                       bool rich, float wrapWidth, float lineSpacing = 1);

}  // namespace pelko
