#pragma once
// Gives the labels' preferred sizes the real fonts: once installed, every TextMeasureRequest
// is answered by the same layout the screen draws with, so a label sized to its text fits
// the text it shows. The request's font name is not consulted (the app has one family).
//
//   ScopedTextMeasurer fonts(&MeasureWithFonts);     // at start-up, before layout runs
//   Vec2 size = MeasureText({.text = "Hola", .fontSize = 40});

#include "platform/screen/rich_text.h"
#include "platform/widgets/text_measurer.h"

namespace pelko {

[[nodiscard]] TextFace FaceOf(FontStyle style);
[[nodiscard]] Vec2 MeasureWithFonts(const TextMeasureRequest& request);

}  // namespace pelko
