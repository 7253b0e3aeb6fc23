#pragma once

namespace pelko {

// Registers the application shell's managers and behaviours for scenes.
void RegisterShellComponents();

}  // namespace pelko
