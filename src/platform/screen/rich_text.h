#pragma once
// Rich text as the labels show it: markup turned into runs of text that share one look.
// Tags: <b> <i> (and HTML's <strong> <em>, which posts keep) <u> (underlined) <color=#RRGGBB> (also
// #RGB, #RGBA, #RRGGBBAA, a colour name, the value in double quotes) <size=N> (pixels; N% of the
// label's size; +N / -N from the current size) <link="id"> (or <link=id>) and <br>, each closed by
// its </name> except <br>. Names are case-insensitive. Anything else between < and > — an unknown
// tag, a closing tag with nothing open, a bad value — is ordinary text, shown as written. A tag
// left open runs to the end. Runs keep line breaks as '\n' characters. Character references in the
// text
// (&amp; &nbsp; &#8217; ...) are the characters they name; inside a tag they are left alone.
// Measuring and drawing both read text through this one parser, so they agree on what is
// markup.
//
//   auto runs = ParseRichText("<b>Notificación</b>\n<color=red>¡Hola!</color>", {.size = 40});
//   // runs[0]: "Notificación" bold; runs[1]: "\n"; runs[2]: "¡Hola!" red

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace pelko {

struct TextFace {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  friend bool operator==(TextFace, TextFace) = default;
};

// How a run looks; the label's own settings are the first one.
struct RunStyle {
  TextFace face{};
  Color color{0, 0, 0, 1};
  bool ownColor = false;  // set by a <color> tag; otherwise the label's colour is used
  float size = 14;
  std::string link{};  // empty: not a link
  friend bool operator==(const RunStyle&, const RunStyle&) = default;
};

struct TextRun {
  std::string text;  // UTF-8
  RunStyle style;
};

// Sizes from markup are kept within these bounds, so hostile text cannot ask for
// enormous glyphs.
inline constexpr float kMinRunSize = 1;
inline constexpr float kMaxRunSize = 512;

// `unitScale` turns the sizes written in markup (<size=30>, <size=+4>) into pixels: a label on
// a scaled canvas passes the canvas's scale so its markup scales with its own size.
[[nodiscard]] std::vector<TextRun> ParseRichText(std::string_view text, const RunStyle& base,
                                                 float unitScale = 1);
// The whole text as one run: what a label without rich text shows.
[[nodiscard]] std::vector<TextRun> PlainRuns(std::string_view text, const RunStyle& base);
// What a rich text shows, without its markup: the runs' texts joined.
[[nodiscard]] std::string RichTextShownText(std::string_view text);
// "#RRGGBB", "#RGB", "#RRGGBBAA", "#RGBA" or a colour name ("red", "blue", ...).
[[nodiscard]] bool ParseColor(std::string_view text, Color& color);

}  // namespace pelko
