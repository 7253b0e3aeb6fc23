#pragma once
// Registers the widget components with the component registry, under their C++ names
// ("RectTransform", "UiCanvas", "Button", ...), so that scenes can create and configure
// them and template copies copy them. Called from RegisterAllComponents().

namespace pelko {

void RegisterWidgetComponents();

}  // namespace pelko
