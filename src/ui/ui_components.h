#pragma once

namespace pelko {

// Registers the interface behaviours (typewriter, swipes, small widgets) for scenes.
void RegisterUiComponents();

}  // namespace pelko
