#pragma once
// Registers the gyroscope and mouse-look cameras, the spawned-object toolkit and the model
// behaviours of the AR subsystem with the scene loader.

namespace pelko {

void RegisterWorld3dComponents();

}  // namespace pelko
