#pragma once
// Registers the native bridge components (links, sharing, store likes).

namespace pelko {

void RegisterBridgesComponents();

}  // namespace pelko
