/*
 * Helpers for rebuilding lists of rows: empty a container, fill it with template copies, then set
 * each copy's texts and pictures.
 */
#include "quests/view_rows.h"

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"

namespace pelko {

void DestroyChildren(GameObject& container) {
  // Gathered first, so the child list is not walked while Destroy works on it; children already
  // destroyed but still listed are skipped.
  std::vector<GameObject*> doomed;
  for (const auto& child : container.children()) {
    if (child->IsAlive()) doomed.push_back(child.get());
  }
  for (GameObject* child : doomed) Destroy(*child);
}

GameObject& AddRowCopy(const GameObject& rowTemplate, GameObject& container, std::size_t index) {
  GameObject& row = Instantiate(rowTemplate, &container, true);
  row.SetName(rowTemplate.name() + std::to_string(index));
  // The template may be kept hidden in the scene, so the copy is switched on explicitly.
  row.SetActive(true);
  row.transform().localScale = Vec3::One();
  row.transform().localPosition = Vec3{};
  return row;
}

void ShowPictureOrHide(Image* image, const TexturePtr& picture) {
  if (image == nullptr) return;
  if (!picture) {
    image->gameObject().SetActive(false);
    return;
  }
  image->sprite = Sprite::Whole(picture);
  // Shows the object again if an earlier call without a picture hid it.
  image->gameObject().SetActive(true);
}

void SetRowText(GameObject& row, std::string_view path, std::string text, std::string_view what) {
  GameObject* child = row.Find(path);
  Label* label = child != nullptr ? child->GetComponent<Label>() : nullptr;
  // Covers both a missing child and a child without a Label.
  if (label == nullptr) {
    Log::Error("{}: row {} has no label {}", what, row.name(), path);
    return;
  }
  label->SetText(std::move(text));
}

}  // namespace pelko
