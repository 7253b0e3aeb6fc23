// Long texts are laid out on a thread of their own: the frames that ask meanwhile get the
// text's beginning at once, and the full layout once it is done.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/screen/text_layout.h"

namespace pelko {
namespace {

// Holds the layout made aside until the test lets it go.
class Gate {
 public:
  void Wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [&] { return open_; });
  }
  void Open() {
    {
      const std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

std::string LongPost() {
  std::string post;
  for (int i = 1; post.size() < 3 * TextLayouter::kLaidOutAsideBytes; ++i) {
    post += "Párrafo " + std::to_string(i) +
            ": <b>la lectora</b> sigue el rastro del zorro por el bosque, página tras página.\n";
  }
  return post;
}

TextSettings Wrapped() {
  TextSettings settings;
  settings.style.size = 32;
  settings.wrapWidth = 900;
  return settings;
}

TEST(TextLayoutAside, ALongTextShowsItsBeginningWhileTheFramesGoOnThenAllOfIt) {
  FontCache fonts;
  Gate gate;
  TextLayouter layouter(
      fonts, [&gate](std::string_view text, const TextSettings& settings, FontCache& own) {
        gate.Wait();
        return LayoutText(text, settings, own);
      });
  const std::string post = LongPost();
  const TextLayout full = LayoutText(post, Wrapped(), fonts);
  for (int frame = 0; frame < 30; ++frame) {  // each answered while the layout is held
    layouter.NextFrame();
    const TextLayout& shown = layouter.Layout(post, Wrapped());
    ASSERT_FALSE(shown.pieces.empty());
    EXPECT_EQ(shown.pieces.front().text.rfind("Párrafo 1:", 0), 0u);
    EXPECT_LT(shown.lines.size(), full.lines.size() / 10);
  }
  EXPECT_EQ(layouter.layoutsUnderWay(), 1u);

  gate.Open();
  layouter.FinishLayoutsUnderWay();
  const TextLayout& laid = layouter.Layout(post, Wrapped());
  EXPECT_EQ(laid.lines.size(), full.lines.size());
  EXPECT_EQ(laid.pieces.size(), full.pieces.size());
  EXPECT_EQ(laid.size, full.size);
  EXPECT_EQ(layouter.layoutsUnderWay(), 0u);
}

// The beginning ends before a tag the cut would split, so no markup shows as text.
TEST(TextLayoutAside, TheBeginningNeverShowsHalfATag) {
  FontCache fonts;
  TextLayouter layouter(fonts);
  for (std::size_t shift = 0; shift < 12; ++shift) {
    std::string post(TextLayouter::kBeginningBytes - 6 + shift, 'a');
    post += " <color=#3366FFFF>azul</color> ";
    post.resize(2 * TextLayouter::kLaidOutAsideBytes, 'b');
    const TextLayout& shown = layouter.Layout(post, Wrapped());
    for (const TextPiece& piece : shown.pieces)
      EXPECT_EQ(piece.text.find('<'), std::string::npos) << shift << ": " << piece.text;
  }
  layouter.FinishLayoutsUnderWay();
}

}  // namespace
}  // namespace pelko
