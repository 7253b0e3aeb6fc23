#pragma once
// How readable the texts of a drawn frame are: the WCAG 2 contrast ratio of each text's
// colour against the pixels behind it. The background is read from the captured frame (the
// colour most of the text's box shows, which is what surrounds the letters); the text's
// colour is the one it was drawn in, laid over that background by its opacity. A ratio of
// 4.5 is the least that body text needs.
//
//   for (const TextContrast& each : MeasureTextContrast(*frame, display.VisibleTextsNow()))
//     if (each.ratio < kReadableContrast) Report(each.text, each.ratio);

#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/media/texture.h"
#include "platform/screen/ui_renderer.h"

namespace pelko {

inline constexpr double kReadableContrast = 4.5;

// Of an opaque sRGB colour, 0 (black) to 1 (white).
[[nodiscard]] double RelativeLuminance(Color color);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
[[nodiscard]] double ContrastRatio(Color a, Color b);

struct TextContrast {
  std::string text;
  Color textColor;  // opaque: the drawn colour over the background
  Color background;
  double ratio = 0;
};

// One entry per text with pixels in `frame` (texts wholly outside it are left out).
[[nodiscard]] std::vector<TextContrast> MeasureTextContrast(const Texture& frame,
                                                            const std::vector<VisibleText>& texts);

}  // namespace pelko
