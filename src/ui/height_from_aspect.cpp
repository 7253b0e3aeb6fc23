/*
 * Derives a height from the width the object has now and stores it as the LayoutElement's
 * preferred height. The shape comes from the texture if it has a size, else from `aspect`, else
 * from the default.
 */
#include "ui/height_from_aspect.h"

#include <algorithm>
#include <cmath>

#include "platform/media/texture.h"
#include "platform/widgets/image.h"
#include "platform/widgets/layout_element.h"
#include "platform/widgets/rect_transform.h"

namespace pelko {

float HeightFromAspect::HeightFor(float width) const {
  float shape = aspect > 0 ? aspect : kDefaultAspect;
  if (const auto* picture = gameObject().GetComponent<RawImage>(); picture && picture->texture &&
                                                                   picture->texture->width() > 0 &&
                                                                   picture->texture->height() > 0) {
    shape = static_cast<float>(picture->texture->width()) /
            static_cast<float>(picture->texture->height());
  }
  // At width 400 an 800 by 600 texture gives 400 / 1.333 = 300; a maxHeight of 250 would cut that
  // to 250.
  const float height = std::round(width / shape);
  return maxHeight > 0 ? std::min(height, maxHeight) : height;
}

void HeightFromAspect::LateUpdate() {
  auto* element = gameObject().GetComponent<LayoutElement>();
  auto* rect = AsRectTransform(gameObject().transform());
  if (element == nullptr || rect == nullptr) return;
  const float width = rect->rect().width;
  // Without a positive width there is nothing to derive a height from, so the earlier preferred
  // height stays.
  if (width <= 0) return;
  if (const float height = HeightFor(width); element->preferredHeight != height) {
    element->preferredHeight = height;
  }
}

}  // namespace pelko
