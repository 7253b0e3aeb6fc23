/*
 * Tells whether an object clips its subtree; a disabled Mask does not stop an enabled RectMask2D
 * from counting.
 */
#include "platform/widgets/mask.h"

#include "platform/engine/game_object.h"

namespace pelko {

bool ClipsChildren(const GameObject& object) {
  const auto* mask = object.GetComponent<Mask>();
  if (mask && mask->isActiveAndEnabled()) return true;
  const auto* rectMask = object.GetComponent<RectMask2D>();
  return rectMask && rectMask->isActiveAndEnabled();
}

}  // namespace pelko
