#include "content/content_components.h"

#include "content/o_slideshow.h"
#include "content/o_slideshow_item.h"
#include "platform/engine/reflection.h"

namespace pelko {

void RegisterContentComponents() {
  RegisterComponent<OSlideshow>("OSlideshow");
  RegisterComponent<OSlideshowItem>("OSlideshowItem");
}

}  // namespace pelko
