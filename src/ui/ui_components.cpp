#include "ui/ui_components.h"

#include "platform/engine/reflection.h"
#include "platform/widgets/label.h"
#include "platform/widgets/toggle.h"
#include "ui/auto_text_writer.h"
#include "ui/toggle_rating.h"

namespace pelko {

void RegisterUiComponents() {
  RegisterComponent<AutoTextWriter>("AutoTextWriter");
  RegisterComponent<ToggleRating>("ToggleRating");
}

}  // namespace pelko
