#pragma once
// Text widgets. Label is the plain text label; RichLabel is the second kind of label the
// screens use (the one text effects prefer when an object has both), identical in model.
// Both read `text` as rich text when `richText` is set (<b>, <i>, <color=...>, <size=...>).
// Preferred sizes come from the installed TextMeasurer: the width of the unwrapped text,
// and the height of the text wrapped at the label's present width.
//
//   auto& title = header.AddComponent<Label>();
//   title.SetText("Noticias");
//   title.fontSize = 48;
//   title.alignment = TextAnchor::MiddleCenter;

#include <boost/describe.hpp>
#include <string>

#include "platform/widgets/graphic.h"
#include "platform/widgets/text_anchor.h"
#include "platform/widgets/text_measurer.h"

namespace pelko {

class Label : public Graphic {
 public:
  enum class HorizontalOverflow { Wrap, Overflow };
  enum class VerticalOverflow { Truncate, Overflow };

  std::string text;  // UTF-8
  std::string font;  // empty: the default font
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1;
  bool richText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
  // Shrink the text, from fontSize down to resizeTextMinSize, until all of it fits the box
  // (messages whose length the scene cannot know).
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  // A truncated text ends its last shown line in "…", so the reader sees there is more
  // (excerpts of posts).
  bool ellipsis = false;

  [[nodiscard]] const std::string& GetText() const { return text; }
  void SetText(std::string value) { text = std::move(value); }

  [[nodiscard]] float preferredWidth() const;
  [[nodiscard]] float preferredHeight() const;
  [[nodiscard]] float PreferredSize(int axis) const override;
  // The request the measurer sees for this label; the screen lays out lines with it.
  [[nodiscard]] TextMeasureRequest MeasureRequest(float wrapWidth) const;
  // MeasureText of MeasureRequest(wrapWidth), remembered while nothing it depends on
  // changes (layout asks for the same sizes several times a frame).
  [[nodiscard]] Vec2 Measure(float wrapWidth) const;

  BOOST_DESCRIBE_NESTED_ENUM(HorizontalOverflow, Wrap, Overflow)
  BOOST_DESCRIBE_NESTED_ENUM(VerticalOverflow, Truncate, Overflow)

  BOOST_DESCRIBE_CLASS(Label, (Graphic),
                       (text, font, fontSize, fontStyle, lineSpacing, richText, alignment,
                        horizontalOverflow, verticalOverflow, resizeTextForBestFit,
                        resizeTextMinSize, ellipsis, SetText),
                       (), ())

 private:
  struct Measured {
    std::string text, font;
    int fontSize = 0;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 0;
    bool richText = false;
    float wrapWidth = -1;
    std::uint64_t generation = 0;
    Vec2 size;
  };
  mutable Measured measured_[2];  // unwrapped and wrapped: layout asks for both
};

class RichLabel : public Label {
  BOOST_DESCRIBE_CLASS(RichLabel, (Label), (), (), ())
};

}  // namespace pelko
