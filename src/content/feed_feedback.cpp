/*
 * Lets feed loaders report a failure even without a message box, and wait until their animation
 * can be started.
 */
#include "content/feed_feedback.h"

#include <optional>

#include "platform/anim/animator.h"
#include "platform/engine/log.h"
#include "shell/message_box_manager.h"

namespace pelko {

void ShowFeedAlert(const std::string& title, const std::string& content) {
  if (MessageBoxManager* box = MessageBoxManager::Instance.Get()) {
    box->ShowAlertMessage(title, content);
  } else {
    Log::Warning("{}: {}", title, content);
  }
}

bool LoaderAnimatorReady(const Ref<Animator>& animator) {
  Animator* loader = animator.Get();
  if (loader == nullptr || !loader->isInitialized()) return false;
  // No value means layer 0 has no clip to measure; that and a zero length both count as not ready.
  const std::optional<float> length = loader->CurrentClipLength(0);
  return length.has_value() && *length != 0;
}

}  // namespace pelko
