/*
 * Shows and hides a busy overlay, with the state field deciding whether opening must activate it.
 * Closing only triggers an animation and marks the state Complete, which lets the next opening
 * activate the box again.
 */
#include "shell/loader_box.h"

#include "platform/anim/animator.h"
#include "platform/widgets/label.h"
#include "ui/auto_text_writer.h"

namespace pelko {

void LoaderBox::Start() {
  currentLoaderBoxState = CurrentLoaderBoxState::Off;
  if (GameObject* box = loaderBox.Get()) box->SetActive(false);
}

void LoaderBox::OpenLoaderBox(const std::string& titleText) {
  // A second call while loading changes only the title.
  if (currentLoaderBoxState != CurrentLoaderBoxState::Loading) {
    currentLoaderBoxState = CurrentLoaderBoxState::Loading;
    if (GameObject* box = loaderBox.Get()) box->SetActive(true);
    if (Animator* animator = contentAnimator.Get()) animator->SetEnabled(true);
  }
  Label* label = title.Get();
  if (!label) return;
  label->SetText("");
  if (auto* writer = label->gameObject().GetComponent<AutoTextWriter>()) {
    writer->SetTextAndWrite(titleText, false);
  } else {
    label->SetText(titleText);
  }
}

void LoaderBox::CloseLoaderBox() {
  currentLoaderBoxState = CurrentLoaderBoxState::Complete;
  if (Animator* animator = contentAnimator.Get()) {
    // Enabled first so that the trigger reaches a running animator.
    animator->SetEnabled(true);
    animator->SetTrigger("Hide");
  }
}

}  // namespace pelko
