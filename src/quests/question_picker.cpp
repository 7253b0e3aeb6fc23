/*
 * Draws question indices from a seeded generator without repeats within a cycle; the cycle itself
 * lives in the caller's list, which Draw reads and updates on each call.
 */
#include "quests/question_picker.h"

#include <algorithm>

namespace pelko {

QuestionPicker::QuestionPicker(std::uint32_t seed) {
  Reseed(seed);
}

void QuestionPicker::Reseed(std::uint32_t seed) {
  engine_.seed(seed != 0 ? seed : std::random_device{}());
}

int QuestionPicker::Uniform(int count) {
  // Rejection keeps every index equally likely: the top, partial stretch of the 32-bit
  // range is drawn again.
  const auto n = static_cast<std::uint64_t>(count);
  const std::uint64_t range = std::uint64_t{1} << 32;
  // For count 3, 2^32 % 3 is 1, so limit is 4294967295 and just the top value is drawn again.
  const std::uint64_t limit = range - range % n;
  std::uint64_t draw = engine_();
  while (draw >= limit) draw = engine_();
  return static_cast<int>(draw % n);
}

int QuestionPicker::Draw(int count, std::vector<int>& used) {
  if (count <= 0) return -1;
  std::erase_if(used, [count](int index) { return index < 0 || index >= count; });
  // A full list would leave the loop below without a free index.
  if (used.size() >= static_cast<std::size_t>(count)) used.clear();
  int index = Uniform(count);
  while (std::find(used.begin(), used.end(), index) != used.end()) index = Uniform(count);
  used.push_back(index);
  if (used.size() == static_cast<std::size_t>(count)) used.clear();
  return index;
}

}  // namespace pelko
