/*
 * Turns a click's position into a link id through the renderer's hit test, and ignores labels that
 * do not use rich text.
 */
#include "ui/label_links.h"

#include "platform/screen/ui_renderer.h"
#include "platform/widgets/label.h"

namespace pelko {

void LabelLinks::OnPointerClick(PointerEventData& data) {
  const Label* label = gameObject().GetComponent<Label>();
  if (label == nullptr || !label->richText) return;
  if (std::optional<std::string> link = UiRenderer::LinkAt(*label, data.position)) {
    onLinkClicked.Invoke(*link);
  }
}

}  // namespace pelko
