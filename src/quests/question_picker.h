#pragma once
// The quiz's question order: uniform draws over the questions that skip those already
// asked in the current cycle; once every question has been asked the cycle starts over
// (and the one just drawn may come first again). The draws come from a Mersenne Twister
// with a uniform reduction of our own, so a seed gives the same order on every platform
// and standard library.
//
//   QuestionPicker picker(42);
//   std::vector<int> used;
//   int next = picker.Draw(questionCount, used);   // appends to `used`, clears it at the end

#include <cstdint>
#include <random>
#include <vector>

namespace pelko {

class QuestionPicker {
 public:
  // 0: seeded from the system's random device.
  explicit QuestionPicker(std::uint32_t seed = 0);

  void Reseed(std::uint32_t seed);
  // An index in [0, count) that is not in `used`; -1 when count is 0 or less. Entries of
  // `used` outside the range are dropped first.
  [[nodiscard]] int Draw(int count, std::vector<int>& used);
  // Uniform in [0, count), count > 0.
  [[nodiscard]] int Uniform(int count);

 private:
  std::mt19937 engine_;
};

}  // namespace pelko
