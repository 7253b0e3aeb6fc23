#pragma once
// Random texts made of the pieces the clean-up reacts to (openers, closers, links, line
// feeds, entities, long runs of words), so that randomized tests hit the interactions
// between steps far more often than random bytes would. Deterministic for a given seed.
//
//   RandomMarkup random(7);
//   std::string html = random.Text(RandomMarkup::kLinkPieces, 40);

#include <random>
#include <span>
#include <string>
#include <string_view>

namespace pelko::testing {

class RandomMarkup {
 public:
  explicit RandomMarkup(unsigned seed) : engine_(seed) {}

  std::string Text(std::span<const std::string_view> pieces, int count) {
    std::string text;
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    for (int i = 0; i < count; ++i) text.append(pieces[pick(engine_)]);
    return text;
  }

  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }

 private:
  std::mt19937 engine_;
};

}  // namespace pelko::testing
