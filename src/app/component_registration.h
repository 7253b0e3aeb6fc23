#pragma once
// Registers every component type of the app with the component registry, so that scenes
// can name them and copies can be made of them. Each folder has its own registration
// function; add yours to RegisterAllComponents (component_registration.cpp). Safe to call
// more than once; main() and tests that load the app's scenes call it before any load.

namespace pelko {

void RegisterAllComponents();

}  // namespace pelko
