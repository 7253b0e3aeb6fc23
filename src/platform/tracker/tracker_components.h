#pragma once

namespace pelko {

// The image-target tracker's components (targets, the tracker's camera), by name for scenes.
void RegisterTrackerComponents();

}  // namespace pelko
