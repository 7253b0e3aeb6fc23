#include "ui/ui_components.h"

#include "platform/engine/reflection.h"
#include "ui/auto_text_writer.h"

namespace pelko {

void RegisterUiComponents() {
  RegisterComponent<AutoTextWriter>("AutoTextWriter");
}

}  // namespace pelko
