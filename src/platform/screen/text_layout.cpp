/*
 * Breaks styled text into lines of measured pieces, places those pieces in a box and remembers
 * layouts between frames. Text is parsed into runs, a line breaker collects them into words and
 * lines, and an optional last step cuts the result to a height with an ellipsis. Placement is
 * separate, so alignment, truncation and clipping do not touch the cached layout. Short texts are
 * laid out on the calling thread; long ones show their beginning while a thread with its own fonts
 * lays out the whole. NextFrame ages the caches and joins finished threads.
 */
#include "platform/screen/text_layout.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

namespace pelko {
namespace {

constexpr std::size_t kMaxCachedLayouts = 4096;
// Long texts laid out aside: a few posts' worth, each with its settings.
constexpr std::size_t kMaxAsideLayouts = 8;

// UTF-8 bytes after the first of a character have the form 10xxxxxx, so a cut before such a byte
// would split a character.
bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// What of a long text is shown while the whole is laid out: its first bytes, ending on a
// character and before any markup tag the cut would leave open.
std::string_view Beginning(std::string_view text) {
  std::size_t end = std::min(text.size(), TextLayouter::kBeginningBytes);
  while (end > 0 && end < text.size() && IsContinuation(text[end])) --end;
  std::string_view beginning = text.substr(0, end);
  const std::size_t open = beginning.rfind('<');
  // The last opening bracket with no closing one after it marks a tag cut in half; left in, it
  // would show as ordinary text until the whole layout arrives.
  if (open != std::string_view::npos && beginning.find('>', open) == std::string_view::npos) {
    beginning = beginning.substr(0, open);
  }
  return beginning;
}

struct Fragment {
  std::string text;
  const RunStyle* style;
};

// Greedy line breaking over fragments of runs. A word may span runs ("<b>Ho</b>la" is
// one word); the spaces before a word are kept only if the word stays on the same line.
class LineBreaker {
 public:
  LineBreaker(const TextSettings& settings, FontCache& fonts)
      : settings_(settings), fonts_(fonts), wrap_(settings.wrapWidth > 0) {}

  // Splits a run into blanks, words and breaks. A word stays pending at the end of the run because
  // the next run may continue it; a blank, a line break or Finish places it.
  void Feed(const TextRun& run) {
    const std::string_view text = run.text;
    std::size_t at = 0;
    while (at < text.size()) {
      const char c = text[at];
      if (c == '\n') {
        NewLine();
        ++at;
        continue;
      }
      if (c == '\r') {
        ++at;
        continue;
      }
      const bool space = c == ' ' || c == '\t';
      std::size_t end = at;
      while (end < text.size() && text[end] != '\n' && text[end] != '\r' &&
             (text[end] == ' ' || text[end] == '\t') == space) {
        ++end;
      }
      const std::string_view token = text.substr(at, end - at);
      if (space) {
        FlushWord();
        Add(spaces_, token, run.style);
      } else {
        Add(word_, token, run.style);
      }
      at = end;
    }
  }

  TextLayout Finish() {
    FlushWord();
    // A final break leaves one more, empty line: "a" and a break make two lines, while an empty
    // text has none. Blanks after the last word are dropped.
    if (!line_.empty() || endedWithBreak_) EndLine();
    for (const auto& line : out_.lines) out_.size.x = std::max(out_.size.x, line.width);
    if (!out_.lines.empty()) out_.size.y = out_.lines.back().y + out_.lines.back().height;
    return std::move(out_);
  }

 private:
  static void Add(std::vector<Fragment>& to, std::string_view text, const RunStyle& style) {
    if (!to.empty() && *to.back().style == style) {
      to.back().text.append(text);
    } else {
      to.push_back({std::string(text), &style});
    }
  }

  template <typename Each>
  static void Merged(const std::vector<Fragment>& fragments, Each&& each) {
    std::string text;
    const RunStyle* style = nullptr;
    for (const auto& fragment : fragments) {
      if (style && !(*style == *fragment.style)) {
        each(text, *style);
        text.clear();
      }
      style = fragment.style;
      text += fragment.text;
    }
    if (style) each(text, *style);
  }

  float Measure(const std::vector<Fragment>& fragments) {
    float width = 0;
    Merged(fragments, [&](const std::string& text, const RunStyle& style) {
      width += static_cast<float>(fonts_.Width(style.face, FontCache::PixelSize(style.size), text));
    });
    return width;
  }

  // In place: a long unwrapped paragraph must not copy its line for every word.
  static void AppendTo(std::vector<Fragment>& to, const std::vector<Fragment>& from) {
    for (const auto& fragment : from) Add(to, fragment.text, *fragment.style);
  }

  std::vector<Fragment> Joined(std::initializer_list<const std::vector<Fragment>*> parts) {
    std::vector<Fragment> joined;
    for (const auto* part : parts)
      for (const auto& fragment : *part) Add(joined, fragment.text, *fragment.style);
    return joined;
  }

  void FlushWord() {
    if (word_.empty()) return;
    endedWithBreak_ = false;
    if (wrap_) {
      // With a wrap width of 100, a line of 60, a blank of 5 and a word of 50 make 115: the line
      // ends, the blank is dropped and the word starts the next line.
      if (!line_.empty() && Measure(Joined({&line_, &spaces_, &word_})) > settings_.wrapWidth) {
        EndLine();
        spaces_.clear();
      }
      // Still too wide here means the line is empty, so the word, with any blanks that open the
      // line, has to be split.
      if (Measure(Joined({&line_, &spaces_, &word_})) > settings_.wrapWidth) {
        HardBreak();
        return;
      }
    }
    AppendTo(line_, spaces_);
    AppendTo(line_, word_);
    spaces_.clear();
    word_.clear();
  }

  // The word alone is wider than the line: as many characters as fit on each line.
  void HardBreak() {
    AppendTo(line_, spaces_);
    spaces_.clear();
    for (const auto& fragment : std::exchange(word_, {})) {
      std::string_view rest = fragment.text;
      while (!rest.empty()) {
        // Byte offsets after each character, as far as a line could reach: a glyph is at
        // least a pixel wide, so a very long word costs its length, not its length squared.
        const auto reach = static_cast<std::size_t>(settings_.wrapWidth) + 2;
        std::vector<std::size_t> ends;
        for (std::size_t i = 1; i <= rest.size() && ends.size() < reach; ++i)
          if (i == rest.size() || !IsContinuation(rest[i])) ends.push_back(i);
        // Binary search over the character count. Rounding mid up lets low = mid make progress:
        // with five candidates of which three fit, mid is 3, then 4, and the search ends at 3.
        std::size_t low = 0;
        std::size_t high = ends.size();  // characters that fit: in [low, high]
        while (low < high) {
          const std::size_t mid = (low + high + 1) / 2;
          auto candidate = line_;
          Add(candidate, rest.substr(0, ends[mid - 1]), *fragment.style);
          if (Measure(candidate) <= settings_.wrapWidth) {
            low = mid;
          } else {
            high = mid - 1;
          }
        }
        // Nothing fits behind visible text, so the line ends and the same characters are tried on
        // a fresh one.
        if (low == 0 && HasInk()) {
          EndLine();
          continue;
        }
        // On a line without ink at least one character is taken even if it is too wide; otherwise
        // the loop would not end.
        const std::size_t take = ends[std::max<std::size_t>(low, 1) - 1];
        Add(line_, rest.substr(0, take), *fragment.style);
        rest.remove_prefix(take);
        if (!rest.empty()) EndLine();
      }
    }
  }

  [[nodiscard]] bool HasInk() const {
    return std::ranges::any_of(line_, [](const Fragment& f) {
      return f.text.find_first_not_of(" \t") != std::string::npos;
    });
  }

  void NewLine() {
    // Placing the word clears endedWithBreak_, so the flag is set last. The line is ended even
    // when empty, which keeps blank lines in the text.
    FlushWord();
    spaces_.clear();
    EndLine();
    endedWithBreak_ = true;
  }

  void EndLine() {
    TextLine line;
    line.y = nextY_;
    line.firstPiece = out_.pieces.size();
    int ascent = 0;
    int lineSkip = 0;
    Merged(line_, [&](const std::string& text, const RunStyle& style) {
      const int size = FontCache::PixelSize(style.size);
      const FontMetrics metrics = fonts_.Metrics(style.face, size);
      TextPiece piece;
      piece.text = text;
      piece.style = style;
      piece.x = line.width;
      piece.width = static_cast<float>(fonts_.Width(style.face, size, text));
      piece.top = static_cast<float>(metrics.ascent);  // made relative below
      piece.height = static_cast<float>(metrics.ascent + metrics.descent);
      line.width += piece.width;
      ascent = std::max(ascent, metrics.ascent);
      lineSkip = std::max(lineSkip, metrics.lineSkip);
      out_.pieces.push_back(std::move(piece));
    });
    // An empty line has no piece to take a height from and uses the label's own style.
    if (line_.empty()) {
      const FontMetrics metrics =
          fonts_.Metrics(settings_.style.face, FontCache::PixelSize(settings_.style.size));
      lineSkip = metrics.lineSkip;
    }
    line.pieceCount = out_.pieces.size() - line.firstPiece;
    // The tallest ascent is known only now, so tops become offsets from it: ascents of 30 and 20
    // give tops 0 and 10, and both pieces sit on one baseline.
    for (std::size_t i = line.firstPiece; i < out_.pieces.size(); ++i)
      out_.pieces[i].top = static_cast<float>(ascent) - out_.pieces[i].top;
    line.height = static_cast<float>(lineSkip);
    // Spacing stretches the step, not the line: height 20 at spacing 1.5 puts three lines at 0, 30
    // and 60, for a text 80 high.
    nextY_ += line.height * settings_.lineSpacing;
    out_.lines.push_back(line);
    line_.clear();
  }

  const TextSettings& settings_;
  FontCache& fonts_;
  bool wrap_;
  bool endedWithBreak_ = false;
  float nextY_ = 0;
  std::vector<Fragment> line_;
  std::vector<Fragment> spaces_;
  std::vector<Fragment> word_;
  TextLayout out_;
};

float Fraction(HorizontalAlign align) {
  return align == HorizontalAlign::Left ? 0.0f : align == HorizontalAlign::Center ? 0.5f : 1.0f;
}
float Fraction(VerticalAlign align) {
  return align == VerticalAlign::Top ? 0.0f : align == VerticalAlign::Middle ? 0.5f : 1.0f;
}

constexpr std::string_view kEllipsis = "…";

// Drops the end of `piece` back to its last word boundary (or its last character when it is
// one word), and the blanks and commas that would then stand before the ellipsis.
void TrimLastWord(std::string& text) {
  const auto isGap = [](char c) {
    return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '.' || c == ':';
  };
  while (!text.empty() && isGap(text.back())) text.pop_back();
  // "Hola, mundo" is cut at the blank to "Hola," and the last loop then takes the comma.
  const std::size_t gap = text.find_last_of(" \t");
  if (gap != std::string::npos) {
    text.resize(gap);
  } else {
    while (!text.empty() && IsContinuation(text.back())) text.pop_back();
    if (!text.empty()) text.pop_back();
  }
  while (!text.empty() && isGap(text.back())) text.pop_back();
}

// Keeps the lines that fit ellipsisHeight, makes room for an ellipsis on the last of them and
// recomputes the size. The half pixel of tolerance forgives rounding.
void Ellipsize(TextLayout& layout, const TextSettings& settings, FontCache& fonts) {
  std::size_t kept = 0;
  while (kept < layout.lines.size() &&
         layout.lines[kept].y + layout.lines[kept].height <= settings.ellipsisHeight + 0.5f) {
    ++kept;
  }
  // Nothing is cut, or not even one line fits; in both cases the layout stays whole.
  if (kept == layout.lines.size() || kept == 0) return;
  layout.lines.resize(kept);
  TextLine& last = layout.lines.back();
  layout.pieces.resize(last.firstPiece + last.pieceCount);
  const RunStyle style = last.pieceCount > 0 ? layout.pieces.back().style : settings.style;
  const int size = FontCache::PixelSize(style.size);
  const auto ellipsisWidth = static_cast<float>(fonts.Width(style.face, size, kEllipsis));
  // Without wrapping the limit is the line's old width plus the ellipsis, so no word has to go.
  const float limit = settings.wrapWidth > 0 ? settings.wrapWidth : last.width + ellipsisWidth;
  const auto lineEnd = [&] {
    return last.pieceCount == 0 ? 0.0f : layout.pieces.back().x + layout.pieces.back().width;
  };
  // The words before the cut read as an ending: trailing blanks and commas always go.
  bool trimmed = false;
  // The first pass runs whatever the width and strips the blanks; later ones drop a word at a
  // time. With limit 100 and an ellipsis of 10, an end at 95 loses a word and one at 80 stays.
  while (last.pieceCount > 0 && (!trimmed || lineEnd() + ellipsisWidth > limit)) {
    TextPiece& piece = layout.pieces.back();
    if (trimmed) {
      TrimLastWord(piece.text);
    } else {
      while (!piece.text.empty() && (piece.text.back() == ' ' || piece.text.back() == ',')) {
        piece.text.pop_back();
      }
      trimmed = true;
    }
    if (piece.text.empty()) {
      layout.pieces.pop_back();
      --last.pieceCount;
      continue;
    }
    piece.width = static_cast<float>(
        fonts.Width(piece.style.face, FontCache::PixelSize(piece.style.size), piece.text));
  }
  TextPiece ellipsis;
  ellipsis.text = std::string(kEllipsis);
  ellipsis.style = style;
  ellipsis.x = lineEnd();
  ellipsis.width = ellipsisWidth;
  if (last.pieceCount > 0) {
    ellipsis.top = layout.pieces.back().top;
    ellipsis.height = layout.pieces.back().height;
  } else {
    const FontMetrics metrics = fonts.Metrics(style.face, size);
    ellipsis.height = static_cast<float>(metrics.ascent + metrics.descent);
  }
  layout.pieces.push_back(std::move(ellipsis));
  ++last.pieceCount;
  last.width = lineEnd();
  layout.size.x = 0;
  for (const auto& line : layout.lines) layout.size.x = std::max(layout.size.x, line.width);
  layout.size.y = last.y + last.height;
}

}  // namespace

TextLayout LayoutText(std::string_view text, const TextSettings& settings, FontCache& fonts) {
  // Kept in a local because the breaker's fragments point at the runs' styles; pieces copy their
  // style, so the finished layout does not depend on the runs.
  const auto runs = settings.rich ? ParseRichText(text, settings.style, settings.markupScale)
                                  : PlainRuns(text, settings.style);
  LineBreaker breaker(settings, fonts);
  for (const auto& run : runs) breaker.Feed(run);
  TextLayout layout = breaker.Finish();
  if (settings.ellipsisHeight > 0) Ellipsize(layout, settings, fonts);
  return layout;
}

// The placed pieces point into the layout, which must outlive them. When given, within limits the
// result to lines that can touch that area.
std::vector<PlacedPiece> Place(const TextLayout& layout, const Rect& box,
                               const TextSettings& settings, const Rect* within) {
  std::size_t shown = layout.lines.size();
  if (settings.truncate) {
    shown = 0;
    while (shown < layout.lines.size() &&
           layout.lines[shown].y + layout.lines[shown].height <= box.height + 0.5f) {
      ++shown;
    }
  }
  std::vector<PlacedPiece> placed;
  if (shown == 0) return placed;
  const float height = layout.lines[shown - 1].y + layout.lines[shown - 1].height;
  // Whole pixels keep glyphs crisp: the pieces are drawn at their rendered size.
  const float top = std::floor(box.y + (box.height - height) * Fraction(settings.vertical));
  std::size_t first = 0;
  if (within && !(settings.lineSpacing > 0)) within = nullptr;  // lines must go down
  if (within) {
    // Lines go down the page: the first that reaches the area, then until one starts below.
    const auto reaches = [&](const TextLine& line) {
      return top + line.y + line.height < within->y;
    };
    first = static_cast<std::size_t>(
        std::partition_point(layout.lines.begin(), layout.lines.begin() + static_cast<long>(shown),
                             reaches) -
        layout.lines.begin());
  }
  for (std::size_t l = first; l < shown; ++l) {
    const TextLine& line = layout.lines[l];
    if (within && top + line.y > within->y + within->height) break;
    const float left = std::floor(box.x + (box.width - line.width) * Fraction(settings.horizontal));
    for (std::size_t p = line.firstPiece; p < line.firstPiece + line.pieceCount; ++p) {
      const TextPiece& piece = layout.pieces[p];
      placed.push_back({&piece, Rect{left + piece.x, std::floor(top + line.y) + piece.top,
                                     piece.width, piece.height}});
    }
  }
  return placed;
}

// A link that spans several pieces or lines gives one region per piece.
std::vector<LinkRegion> LinkRegions(const std::vector<PlacedPiece>& placed) {
  std::vector<LinkRegion> links;
  for (const auto& each : placed)
    if (!each.piece->style.link.empty())
      links.push_back({each.piece->style.link, each.rect, each.piece->text});
  return links;
}

const std::string* LinkAt(const std::vector<LinkRegion>& links, Vec2 point) {
  for (const auto& region : links)
    if (region.rect.Contains(point)) return &region.link;
  return nullptr;
}

// The mutex guards done and result, which the thread writes; the thread member is touched by the
// layouter alone.
struct TextLayouter::Job {
  std::mutex mutex;
  bool done = false;
  TextLayout result;
  std::thread thread;
};

TextLayouter::TextLayouter(FontCache& fonts, AsideLayout aside)
    : fonts_(fonts), asideLayout_(std::move(aside)) {
  if (!asideLayout_) asideLayout_ = &LayoutText;
}

// Destroying a std::thread that was not joined ends the program, so the destructor waits.
TextLayouter::~TextLayouter() {
  FinishLayoutsUnderWay();
}

TextLayouter& TextLayouter::Shared() {
  static TextLayouter shared(FontCache::Shared());
  return shared;
}

// Looks the text up by settings and content and lays it out on a miss. A setting that LayoutText
// reads must also go into the key, or labels that differ in it would share a layout; alignment and
// truncation are absent because Place applies them later. The reference lasts until the cache
// drops or replaces the entry.
const TextLayout& TextLayouter::Layout(std::string_view text, const TextSettings& settings) {
  const RunStyle& s = settings.style;
  // The label's colour is left out: it is applied when drawn, so a fading or
  // colour-changing label keeps its layout.
  // The settings as bytes (formatting the numbers as text cost more than the lookup), then
  // the text.
  std::string key;
  key.reserve(40 + s.link.size() + std::min(text.size(), kLaidOutAsideBytes));
  const auto bytesOf = [&key](const auto& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  key += s.face.bold ? 'b' : '-';
  key += s.face.italic ? 'i' : '-';
  key += s.face.underline ? 'u' : '-';
  key += settings.rich ? 'r' : '-';
  bytesOf(s.size);
  bytesOf(settings.wrapWidth);
  bytesOf(settings.lineSpacing);
  bytesOf(settings.markupScale);
  bytesOf(settings.ellipsisHeight);
  // The length goes before the link so that the end of the link and the start of the text cannot
  // be confused: ab + c and a + bc get different keys.
  bytesOf(s.link.size());
  key += s.link;
  if (text.size() >= kLaidOutAsideBytes) return LayoutAside(text, settings, std::move(key));
  key.append(text);
  auto found = layouts_.find(key);
  if (found == layouts_.end()) {
    // A full cache is emptied as a whole, which ends references returned earlier.
    if (layouts_.size() >= kMaxCachedLayouts) layouts_.clear();
    found = layouts_.emplace(std::move(key), Entry{LayoutText(text, settings, fonts_), 0}).first;
  }
  found->second.lastUsed = frame_;
  return found->second.layout;
}

const TextLayout& TextLayouter::LayoutAside(std::string_view text, const TextSettings& settings,
                                            std::string settingsKey) {
  for (AsideEntry& entry : aside_) {
    if (entry.settingsKey != settingsKey || *entry.text != text) continue;
    entry.lastUsed = frame_;
    if (entry.job) {
      const std::lock_guard lock(entry.job->mutex);
      if (entry.job->done) {
        entry.layout = std::move(entry.job->result);
        entry.job.reset();
      }
    }
    return entry.layout;
  }
  if (aside_.size() >= kMaxAsideLayouts) {
    // The entry unused for longest goes. Its thread may still be running; jobs_ keeps that job
    // alive until it is joined.
    aside_.erase(std::ranges::min_element(aside_, {}, &AsideEntry::lastUsed));
  }
  AsideEntry& entry = aside_.emplace_back();
  entry.settingsKey = std::move(settingsKey);
  // Shared with the thread, so the text survives if the entry is dropped first.
  entry.text = std::make_shared<const std::string>(text);
  entry.layout = LayoutText(Beginning(text), settings, fonts_);
  entry.lastUsed = frame_;
  entry.job = std::make_shared<Job>();
  // The job outlives the entry until it is joined (jobs_), so the thread may point at it.
  Job* job = entry.job.get();
  job->thread = std::thread(
      [job, text = entry.text, settings, aside = asideLayout_, directory = fonts_.directory()] {
        // The thread builds its own FontCache from the same directory and does not touch fonts_.
        // The layout runs before the lock is taken, so a caller waits at most for a move.
        FontCache fonts(directory);
        TextLayout laid = aside(*text, settings, fonts);
        const std::lock_guard lock(job->mutex);
        job->result = std::move(laid);
        job->done = true;
      });
  jobs_.push_back(entry.job);
  return entry.layout;
}

std::size_t TextLayouter::layoutsUnderWay() const {
  std::size_t running = 0;
  for (const auto& job : jobs_) {
    const std::lock_guard lock(job->mutex);
    running += job->done ? 0 : 1;
  }
  return running;
}

void TextLayouter::FinishLayoutsUnderWay() {
  for (const auto& job : jobs_) {
    if (job->thread.joinable()) job->thread.join();
  }
  jobs_.clear();
}

void TextLayouter::CollectFinishedJobs() {
  std::erase_if(jobs_, [](const std::shared_ptr<Job>& job) {
    {
      const std::lock_guard lock(job->mutex);
      if (!job->done) return false;
    }
    // The lock was released first. With done set the thread has little left to do, so the join is
    // short.
    job->thread.join();
    return true;
  });
}

// An entry last used in frame 10 survives through frame 10 + kEvictAfterFrames and goes in the
// next.
void TextLayouter::NextFrame() {
  ++frame_;
  std::erase_if(layouts_, [&](const auto& entry) {
    return entry.second.lastUsed + kEvictAfterFrames < frame_;
  });
  std::erase_if(
      aside_, [&](const AsideEntry& entry) { return entry.lastUsed + kEvictAfterFrames < frame_; });
  CollectFinishedJobs();
}

Vec2 MeasureRenderedText(std::string_view text, float fontSize, TextFace face, bool rich,
                         float wrapWidth, float lineSpacing) {
  TextSettings settings;
  settings.style.face = face;
  settings.style.size = fontSize;
  settings.rich = rich;
  settings.wrapWidth = wrapWidth;
  settings.lineSpacing = lineSpacing;
  // For a text long enough to be laid out aside, this is the size of its beginning until the whole
  // is ready.
  return TextLayouter::Shared().Layout(text, settings).size;
}

}  // namespace pelko
