#pragma once
// The back key belongs to the dialog on top before it belongs to the section navigation: a
// dialog that opens (the message box, the parental gate) names its panel and what the back
// key does to it (the answer its cancel button gives). While any named panel is still
// shown, the back key answers the newest of them and never changes the section behind it;
// a panel that was closed some other way drops out on its own.
//
//   DialogBackStack::Opened(*uiCaptcha, [gate = Ref<ParentalProtectionManager>(this)] {
//     if (auto* g = gate.Get()) g->CloseButton();
//   });
//   ... each frame, the navigation: if (DialogBackStack::AnyOpen()) DialogBackStack::TakeBack();
//
// Frame-loop thread only. The panels are held weakly; a destroyed one counts as closed.

#include <functional>

#include "platform/engine/game_object.h"

namespace pelko {

class DialogBackStack {
 public:
  // `panel` is now shown on top. Opening a panel that is still open keeps its place (a box
  // that only changes its text is not newer than the dialog it was opened over).
  static void Opened(GameObject& panel, std::function<void()> onBack);
  // Whether a named panel is still shown.
  [[nodiscard]] static bool AnyOpen();
  // Gives the back key to the newest shown panel; false when none is open.
  static bool TakeBack();
};

}  // namespace pelko
