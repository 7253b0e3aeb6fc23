#pragma once

namespace pelko {

// The augmented-reality section's components, by name for scenes.
void RegisterArComponents();

}  // namespace pelko
