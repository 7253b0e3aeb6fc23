#include "ui/active_childs.h"

#include <vector>

namespace pelko {

void ActiveChilds::OnEnable() {
  StopRoutine(reveal_);
  reveal_ = StartRoutine(Init());
}

Routine ActiveChilds::Init() {
  std::vector<Ref<GameObject>> children;
  for (const auto& child : gameObject().children()) {
    child->SetActive(false);
    children.emplace_back(child.get());
  }
  co_await WaitForSeconds(initOn);
  for (const Ref<GameObject>& child : children) {
    if (GameObject* live = child.Get()) live->SetActive(true);
    co_await WaitForSeconds(enableEvery);
  }
}

}  // namespace pelko
