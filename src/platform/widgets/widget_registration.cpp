/*
 * Binds each widget class to the name string it is registered under, after registering the image
 * asset loaders. It is a flat list with no state of its own.
 */
#include "platform/widgets/widget_registration.h"

#include "platform/engine/reflection.h"
#include "platform/media/image_assets.h"
#include "platform/widgets/button.h"
#include "platform/widgets/dropdown.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/image.h"
#include "platform/widgets/input_field.h"
#include "platform/widgets/label.h"
#include "platform/widgets/layout_group.h"
#include "platform/widgets/mask.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/scroll_rect.h"
#include "platform/widgets/slider.h"
#include "platform/widgets/theme.h"
#include "platform/widgets/toggle.h"
#include "platform/widgets/ui_canvas.h"

namespace pelko {

// A new widget needs its header included above and a line here, or scenes cannot create it by
// name. Some headers bring in more than one component, so the include list is shorter than this
// one.
void RegisterWidgetComponents() {
  RegisterImageAssetLoaders();
  // The template argument picks the class and the string is the key scenes refer to. The two are
  // not tied together by the compiler, so renaming a class leaves its string as it was, and
  // changing a string breaks scenes that use the old one.
  RegisterComponent<RectTransform>("RectTransform");
  RegisterComponent<UiCanvas>("UiCanvas");
  RegisterComponent<CanvasScaler>("CanvasScaler");
  RegisterComponent<CanvasGroup>("CanvasGroup");
  RegisterComponent<Image>("Image");
  RegisterComponent<RawImage>("RawImage");
  RegisterComponent<Label>("Label");
  RegisterComponent<RichLabel>("RichLabel");
  RegisterComponent<Button>("Button");
  RegisterComponent<Toggle>("Toggle");
  RegisterComponent<ToggleGroup>("ToggleGroup");
  RegisterComponent<Slider>("Slider");
  RegisterComponent<InputField>("InputField");
  RegisterComponent<Dropdown>("Dropdown");
  RegisterComponent<ScrollRect>("ScrollRect");
  RegisterComponent<Mask>("Mask");
  RegisterComponent<RectMask2D>("RectMask2D");
  RegisterComponent<LayoutElement>("LayoutElement");
  RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
  RegisterComponent<GridLayoutGroup>("GridLayoutGroup");
  RegisterComponent<ContentSizeFitter>("ContentSizeFitter");
  RegisterComponent<EventSystem>("EventSystem");
  RegisterComponent<ThemeScope>("ThemeScope");
}

}  // namespace pelko
