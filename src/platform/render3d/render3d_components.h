#pragma once
// Registers the 3D components (cameras, lights, mesh filters and renderers) with the
// scene loader, and lets mesh fields name the built-in primitives ("primitives/cube").

namespace pelko {

void RegisterRender3dComponents();

}  // namespace pelko
