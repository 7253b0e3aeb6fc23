#pragma once

namespace pelko {

// Registers the content feed's components (slideshow, news feed) for scenes.
void RegisterContentComponents();

}  // namespace pelko
