#include "shell/dialog_back_stack.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace pelko {

namespace {

struct OpenDialog {
  Ref<GameObject> panel;
  std::function<void()> onBack;
};

std::vector<OpenDialog>& Dialogs() {
  static std::vector<OpenDialog> dialogs;
  return dialogs;
}

bool Shown(const OpenDialog& dialog) {
  const GameObject* panel = dialog.panel.Get();
  return panel && panel->activeInHierarchy();
}

void DropClosed() {
  std::erase_if(Dialogs(), [](const OpenDialog& dialog) { return !Shown(dialog); });
}

}  // namespace

void DialogBackStack::Opened(GameObject& panel, std::function<void()> onBack) {
  DropClosed();
  auto& dialogs = Dialogs();
  const auto same = std::find_if(dialogs.begin(), dialogs.end(), [&](const OpenDialog& dialog) {
    return dialog.panel.Get() == &panel;
  });
  if (same != dialogs.end()) {
    same->onBack = std::move(onBack);
    return;
  }
  dialogs.push_back({&panel, std::move(onBack)});
}

bool DialogBackStack::AnyOpen() {
  DropClosed();
  return !Dialogs().empty();
}

bool DialogBackStack::TakeBack() {
  DropClosed();
  auto& dialogs = Dialogs();
  if (dialogs.empty()) return false;
  // A copy: the answer may open the next dialog, which grows the list. A panel the answer did
  // not close stays on top.
  const std::function<void()> onBack = dialogs.back().onBack;
  if (onBack) onBack();
  DropClosed();
  return true;
}

}  // namespace pelko
