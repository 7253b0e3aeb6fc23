#pragma once
// Runs the layout of a UI subtree: for the horizontal axis and then the vertical one,
// first every ILayoutElement calculates its sizes (children before parents), then every
// ILayoutController places rectangles (parents before children; size fitters before
// the layout group of the same object). Inactive objects and disabled components are left
// out. The UI layout pass runs this for every canvas each frame; call it directly when
// code needs the sizes of a list it just filled, before the frame's layout.
//
//   list.AddRow(...);
//   LayoutRebuilder::ForceRebuildLayoutImmediate(content);
//   float height = content.rect().height;

namespace pelko {

class RectTransform;

struct LayoutRebuilder {
  static void ForceRebuildLayoutImmediate(RectTransform& root);
  static void RebuildTree(RectTransform& root) { ForceRebuildLayoutImmediate(root); }
};

}  // namespace pelko
