/*
 * Gives pictures their natural size, both to layout through PreferredSize and, on request, to the
 * rectangle itself through SetNativeSize. Both measure the same thing: the shown sprite's
 * rectangle, or the texture's pixels scaled by uvRect.
 */
#include "platform/widgets/image.h"

#include "platform/widgets/rect_transform.h"

namespace pelko {

namespace {
void SetSize(RectTransform* rect, Vec2 size) {
  if (!rect) return;
  rect->SetSizeWithCurrentAnchors(RectAxis::Horizontal, size.x);
  rect->SetSizeWithCurrentAnchors(RectAxis::Vertical, size.y);
}
}  // namespace

void Image::SetNativeSize() {
  if (const SpritePtr& shown = activeSprite()) {
    SetSize(rectTransform(), {shown->rect.width, shown->rect.height});
  }
}

float Image::PreferredSize(int axis) const {
  const SpritePtr& shown = activeSprite();
  // This 0 counts as a set size; only a negative one would be skipped by LayoutUtility.
  if (!shown) return 0;
  return axis == 0 ? shown->rect.width : shown->rect.height;
}

void RawImage::SetNativeSize() {
  if (!texture) return;
  // A 200 by 100 texture with a uvRect 0.5 wide and 1 high gives 100 by 100.
  SetSize(rectTransform(), {static_cast<float>(texture->width()) * uvRect.width,
                            static_cast<float>(texture->height()) * uvRect.height});
}

float RawImage::PreferredSize(int axis) const {
  if (!texture) return 0;
  return axis == 0 ? static_cast<float>(texture->width()) * uvRect.width
                   : static_cast<float>(texture->height()) * uvRect.height;
}

}  // namespace pelko
