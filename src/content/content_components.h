#pragma once

namespace pelko {

// Registers the content feed's components (slideshow and its slide template) for scenes.
void RegisterContentComponents();

}  // namespace pelko
