#pragma once

namespace pelko {

// Registers the store, service and screenshot managers for scenes.
void RegisterServicesComponents();

}  // namespace pelko
