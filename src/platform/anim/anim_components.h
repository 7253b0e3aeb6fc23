#pragma once
// Registers the animation components (Animator) with the component registry, so scenes
// can configure them and bind their operations (SetTrigger, ResetTrigger, Play) by name.
// Called from RegisterAllComponents().

namespace pelko {

void RegisterAnimComponents();

}  // namespace pelko
