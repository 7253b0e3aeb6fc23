/*
 * Swaps two object lists as this behaviour is enabled and disabled, hiding one before showing the
 * other.
 */
#include "ar/ar_section_scenery.h"

#include "ar/scene_object_lists.h"

namespace pelko {

void ARSectionScenery::OnEnable() {
  SetAllActive(hiddenWithSection, false);
  SetAllActive(shownWithSection, true);
}

void ARSectionScenery::OnDisable() {
  SetAllActive(shownWithSection, false);
  SetAllActive(hiddenWithSection, true);
}

}  // namespace pelko
