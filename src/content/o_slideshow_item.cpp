/*
 * Shows one slide's picture, caption and loading indicator, and works out the initials that stand
 * in for a missing picture. Waking or enabling can blank the slide and start the indicator; Setup
 * then fills it and closes the enable path. A picture that arrives later goes through SetImage,
 * and the caller must add StopLoading, since SetImage leaves the indicator alone.
 */
#include "content/o_slideshow_item.h"

#include <vector>

#include "platform/widgets/utf8.h"

namespace pelko {

namespace {

// The first letter of a word as a capital (ASCII and the Latin-1 letters: á, ñ, ü...).
std::u32string Capital(std::string_view word) {
  const std::u32string points = Utf8ToCodePoints(word);
  if (points.empty()) return {};
  char32_t first = points.front();
  if (first >= U'a' && first <= U'z') first -= 0x20;
  // In Latin-1 a capital sits 0x20 below its small letter: ñ, 0xF1, becomes 0xD1. 0xF7 is the
  // division sign, and ÿ, 0xFF, stays as it is because its capital lies outside Latin-1.
  if (first >= 0xE0 && first <= 0xFE && first != 0xF7) first -= 0x20;
  return std::u32string(1, first);
}

}  // namespace

std::string Initials(std::string_view name) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < name.size()) {
    const std::size_t start = name.find_first_not_of(" \t\n", at);
    if (start == std::string_view::npos) break;
    // The last word may have no blank after it; npos is then cut down to the name's length.
    const std::size_t end = std::min(name.find_first_of(" \t\n", start), name.size());
    words.push_back(name.substr(start, end - start));
    at = end;
  }
  if (words.empty()) return {};
  std::u32string initials = Capital(words.front());
  if (words.size() > 1) initials += Capital(words.back());
  return CodePointsToUtf8(initials);
}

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
  if (tittle || placeholderText) SetTittle(caption);
  // Without a texture the indicator keeps running and the picture stays as it was.
  if (texture) {
    SetImage(texture);
    StopLoading();
  }
  // Listeners still see setupFinished as false on the first Setup.
  if (OnSetupFinish.HasPersistentEntries()) OnSetupFinish.Invoke();
  setupFinished = true;
}

void OSlideshowItem::SetImage(const TexturePtr& texture) {
  if (RawImage* view = image.Get()) view->texture = texture;
  if (GameObject* standIn = placeholder.Get()) standIn->SetActive(texture == nullptr);
}

void OSlideshowItem::SetTittle(const std::string& caption) {
  if (Label* label = tittle.Get()) label->SetText(caption);
  if (Label* label = placeholderText.Get()) label->SetText(Initials(caption));
}

void OSlideshowItem::ResetItem() {
  SetImage(nullptr);
  SetTittle("");
}

void OSlideshowItem::InitLoading() {
  if (Animator* animator = loadingAnimator.Get()) animator->SetTrigger("Blink");
}

void OSlideshowItem::StopLoading() {
  if (Animator* animator = loadingAnimator.Get()) animator->SetTrigger("Idle");
}

}  // namespace pelko
