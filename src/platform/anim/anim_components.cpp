/*
 * Enters Animator in the component registry under the name "Animator".
 */
#include "platform/anim/anim_components.h"

#include "platform/anim/animator.h"
#include "platform/engine/reflection.h"

namespace pelko {

void RegisterAnimComponents() {
  RegisterComponent<Animator>("Animator");
}

}  // namespace pelko
