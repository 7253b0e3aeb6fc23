#pragma once
// A drop-down list: a caption showing the chosen option and, when clicked, a list of all
// options over everything else (with a see-through blocker behind it that closes the list
// when pressed). Choosing an entry sets `value` and notifies onValueChanged(value).
// SetValue clamps to the options; writing `value` directly, SetValueWithoutNotify and
// the option operations are silent. RefreshShownValue writes the chosen option's text and
// image into `captionText` and `captionImage`.
//
// The list is built on Show() under the root canvas: one row per option, `itemHeight`
// units high, as wide as the drop-down, below it. Row i is the object "Item i" carrying a
// Button and a Label child "Item Label", set in from the row's sides by `itemPadding` (text
// against the list's edge reads as cut off); scenes that need their own look style those.
//
//   dropdown.ClearOptions();
//   dropdown.AddOptions(std::vector<std::string>{"Uno", "Dos", "Tres"});
//   dropdown.SetValueWithoutNotify(1);
//   dropdown.RefreshShownValue();           // caption "Dos"

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "platform/engine/event_list.h"
#include "platform/media/texture.h"
#include "platform/widgets/selectable.h"

namespace pelko {

class Image;
class Label;

struct DropdownOption {
  std::string text;
  SpritePtr image;
};
BOOST_DESCRIBE_STRUCT(DropdownOption, (), (text, image))

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  using OptionData = DropdownOption;

  Ref<Label> captionText;
  Ref<Image> captionImage;
  std::vector<DropdownOption> options;
  int value = 0;
  float itemHeight = 60;
  int itemFontSize = 28;
  float itemPadding = 24;
  EventList<int> onValueChanged;

  void SetValue(int index) { Set(index, true); }
  void SetValueWithoutNotify(int index) { Set(index, false); }
  void RefreshShownValue();
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<DropdownOption>& more);
  void ClearOptions();

  void Show();
  void Hide();
  [[nodiscard]] bool IsExpanded() const { return list_.Get() != nullptr; }
  // The open list's root object, or null.
  [[nodiscard]] GameObject* list() const { return list_.Get(); }

  void OnPointerClick(PointerEventData& data) override;

  BOOST_DESCRIBE_CLASS(Dropdown, (Selectable),
                       (captionText, captionImage, options, value, itemHeight, itemFontSize,
                        itemPadding, onValueChanged, SetValue, RefreshShownValue, ClearOptions,
                        Show, Hide),
                       (), ())

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Set(int index, bool notify);
  void Choose(int index);

  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
};

}  // namespace pelko
