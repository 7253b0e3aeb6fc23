#include "ui/active_childs.h"

namespace pelko {

void ActiveChilds::OnEnable() {
  StopRoutine(reveal_);
  reveal_ = StartRoutine(Init());
}

// Hidden mid-reveal: the children still waiting come back, so the next reveal has them all.
void ActiveChilds::OnDisable() {
  StopRoutine(reveal_);
  for (const Ref<GameObject>& child : waiting_) {
    if (GameObject* live = child.Get()) live->SetActive(true);
  }
  waiting_.clear();
}

Routine ActiveChilds::Init() {
  // Only the children that are shown take part: one hidden on purpose (an entry for
  // development builds only) stays hidden.
  waiting_.clear();
  for (const auto& child : gameObject().children()) {
    if (!child->activeSelf()) continue;
    child->SetActive(false);
    waiting_.emplace_back(child.get());
  }
  co_await WaitForSeconds(initOn);
  while (!waiting_.empty()) {
    const Ref<GameObject> next = waiting_.front();
    waiting_.erase(waiting_.begin());
    if (GameObject* live = next.Get()) live->SetActive(true);
    co_await WaitForSeconds(enableEvery);
  }
}

}  // namespace pelko
