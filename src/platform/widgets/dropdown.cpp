/*
 * Keeps a chosen index and its caption in step, and builds a temporary list under the root canvas
 * while the drop-down is open. A click goes to Show or Hide depending on list_, the reference that
 * IsExpanded reads. Each row's button calls Choose, which sets the value through Set and then
 * hides the list. Set, the option operations and OnEnable all end in RefreshShownValue.
 */
#include "platform/widgets/dropdown.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/ui_canvas.h"

namespace pelko {

namespace {
// Reuses the object's transform when it is already a RectTransform, so calling it on the existing
// root canvas adds nothing.
RectTransform& AddRect(GameObject& object) {
  if (auto* rect = dynamic_cast<RectTransform*>(&object.transform())) return *rect;
  return object.AddComponent<RectTransform>();
}

void Stretch(RectTransform& rect) {
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.sizeDelta = {};
  rect.anchoredPosition = {};
}
}  // namespace

void Dropdown::Set(int index, bool notify) {
  // With no options this is 0, which keeps the clamp's bounds in order; with three options an
  // index of 7 becomes 2.
  const int last = std::max(0, static_cast<int>(options.size()) - 1);
  const int next = std::clamp(index, 0, last);
  if (next == value) return;
  // Stored before the listeners run, so one that reads `value` sees the new choice.
  value = next;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value);
}

void Dropdown::RefreshShownValue() {
  DropdownOption shown;
  if (!options.empty()) {
    // `value` can be written directly and lie out of range, so it is clamped for display only and
    // left as it is.
    shown = options[static_cast<std::size_t>(
        std::clamp(value, 0, static_cast<int>(options.size()) - 1))];
  }
  if (Label* caption = captionText.Get()) caption->text = shown.text;
  if (Image* picture = captionImage.Get()) {
    picture->sprite = shown.image;
    picture->SetEnabled(shown.image != nullptr);
  }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& each : texts) options.push_back({each, nullptr});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<DropdownOption>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value = 0;
  RefreshShownValue();
}

void Dropdown::OnEnable() {
  RefreshShownValue();
}

// The list hangs under the root canvas, not under this object, so it has to be removed explicitly.
void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

void Dropdown::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  if (IsExpanded()) {
    Hide();
  } else {
    Show();
  }
}

void Dropdown::Show() {
  if (IsExpanded() || !isActiveAndEnabled() || !IsInteractable()) return;
  UiCanvas* canvas = UiCanvas::Of(gameObject());
  auto* own = dynamic_cast<RectTransform*>(&transform());
  if (!canvas || !own) return;
  GameObject& root = canvas->rootCanvas().gameObject();
  auto& rootRect = AddRect(root);

  // The blocker covers the whole canvas under the list; pressing it closes the list.
  GameObject& blocker = GameObject::Create("Blocker", &root);
  Stretch(AddRect(blocker));
  blocker.AddComponent<Image>().color = {0, 0, 0, 0};
  blocker.AddComponent<Button>().onClick.AddListener([this] { Hide(); });
  blocker_ = &blocker;

  // The list hangs below the drop-down, in root canvas units.
  const auto corners = own->GetWorldCorners();
  const Vec3 bottomLeft = InverseTransformPoint(rootRect, corners[0]);
  const Vec3 bottomRight = InverseTransformPoint(rootRect, corners[3]);
  const Rect canvasRect = rootRect.rect();
  GameObject& listObject = GameObject::Create("Dropdown List", &root);
  auto& listRect = AddRect(listObject);
  listRect.anchorMin = listRect.anchorMax = {0, 0};
  listRect.pivot = {0, 1};
  const float height = itemHeight * static_cast<float>(options.size());
  listRect.sizeDelta = {bottomRight.x - bottomLeft.x, height};
  // Local points count from the root's pivot, but the anchor is its lower left corner. On a
  // 1000-unit canvas with a centred pivot, canvasRect.x is -500, so a local x of -200 becomes 300.
  listRect.anchoredPosition = {bottomLeft.x - canvasRect.x, bottomLeft.y - canvasRect.y};
  listObject.AddComponent<Image>();
  list_ = &listObject;

  for (std::size_t i = 0; i < options.size(); ++i) {
    GameObject& item = GameObject::Create("Item " + std::to_string(i), &listObject);
    auto& itemRect = AddRect(item);
    itemRect.anchorMin = {0, 1};
    itemRect.anchorMax = {1, 1};
    itemRect.pivot = {0.5f, 1};
    itemRect.sizeDelta = {0, itemHeight};
    itemRect.anchoredPosition = {0, -itemHeight * static_cast<float>(i)};
    item.AddComponent<Image>();
    const int index = static_cast<int>(i);
    item.AddComponent<Button>().onClick.AddListener([this, index] { Choose(index); });
    GameObject& caption = GameObject::Create("Item Label", &item);
    RectTransform& captionRect = AddRect(caption);
    Stretch(captionRect);
    // With stretched anchors the size is relative to the row: a padding of 24 makes the label 48
    // units narrower.
    captionRect.sizeDelta = {-2 * itemPadding, 0};
    auto& label = caption.AddComponent<Label>();
    label.text = options[i].text;
    label.fontSize = itemFontSize;
    label.alignment = TextAnchor::MiddleLeft;
    label.color = {0, 0, 0, 1};
    label.raycastTarget = false;
  }
}

void Dropdown::Hide() {
  if (GameObject* open = list_.Get()) Destroy(*open);
  if (GameObject* blocker = blocker_.Get()) Destroy(*blocker);
  // Cleared at once, so IsExpanded answers false straight away and a repeated Hide does nothing.
  list_.Reset();
  blocker_.Reset();
}

void Dropdown::Choose(int index) {
  SetValue(index);
  Hide();
}

}  // namespace pelko
