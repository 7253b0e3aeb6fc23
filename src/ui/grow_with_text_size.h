#pragma once
// Makes room for larger text: the object's height, its vertical offset from its anchors and
// its LayoutElement's heights follow the reader's text scale at its place (ThemeScope), so
// a feed row or a dialog card laid out for the normal size still holds its texts whole at
// the largest. Widths stay: texts wrap into the extra height.
//
//   {"type": "GrowWithTextSize"}                              // on the row and its labels
//   {"type": "GrowWithTextSize", "fields": {"offset": false}}  // height only
//
// `grownBy` is the scale already applied (1 as written in scenes); copies of a grown
// template carry it with the grown sizes, so they never grow twice.

#include <boost/describe.hpp>

#include "platform/engine/component.h"

namespace pelko {

class GrowWithTextSize : public Behaviour {
 public:
  bool height = true;
  bool offset = true;
  float grownBy = 1;

  // Brings the sizes to the present scale; LateUpdate does it each frame, before layout.
  void Apply();

 protected:
  void LateUpdate() override { Apply(); }

 public:
  BOOST_DESCRIBE_CLASS(GrowWithTextSize, (), (height, offset, grownBy, Apply), (), ())
};

}  // namespace pelko
