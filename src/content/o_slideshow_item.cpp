#include "content/o_slideshow_item.h"

namespace pelko {

void OSlideshowItem::Awake() {
  if (clearImageOnAwake) ResetItem();
  if (loadingOnAwake) InitLoading();
}

void OSlideshowItem::OnEnable() {
  if (setupFinished) return;
  if (clearImageOnEnable) ResetItem();
  if (loadingOnEnable) InitLoading();
}

void OSlideshowItem::Setup(int id, const TexturePtr& texture, const std::string& caption) {
  itemID = id;
  if (tittle) SetTittle(caption);
  if (texture) {
    SetImage(texture);
    StopLoading();
  }
  if (OnSetupFinish.HasPersistentEntries()) OnSetupFinish.Invoke();
  setupFinished = true;
}

void OSlideshowItem::SetImage(const TexturePtr& texture) {
  if (RawImage* view = image.Get()) view->texture = texture;
}

void OSlideshowItem::SetTittle(const std::string& caption) {
  if (Label* label = tittle.Get()) label->SetText(caption);
}

void OSlideshowItem::ResetItem() {
  if (RawImage* view = image.Get()) view->texture = nullptr;
  if (Label* label = tittle.Get()) label->SetText("");
}

void OSlideshowItem::InitLoading() {
  if (Animator* animator = loadingAnimator.Get()) animator->SetTrigger("Blink");
}

void OSlideshowItem::StopLoading() {
  if (Animator* animator = loadingAnimator.Get()) animator->SetTrigger("Idle");
}

}  // namespace pelko
