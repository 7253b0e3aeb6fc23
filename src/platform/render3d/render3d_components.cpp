/*
 * Binds the 3D component types to the names they are looked up by, then installs the loaders that
 * turn a path into a mesh or a model.
 */
#include "platform/render3d/render3d_components.h"

#include <string>

#include "platform/engine/reflection.h"
#include "platform/render3d/camera.h"
#include "platform/render3d/light.h"
#include "platform/render3d/mesh_renderer.h"
#include "platform/render3d/model_asset.h"
#include "platform/render3d/model_instance.h"
#include "platform/render3d/primitives.h"

namespace pelko {

void RegisterRender3dComponents() {
  RegisterComponent<Camera>("Camera");
  RegisterComponent<Light>("Light");
  RegisterComponent<MeshFilter>("MeshFilter");
  RegisterComponent<MeshRenderer>("MeshRenderer");
  RegisterComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  RegisterComponent<ModelInstance>("ModelInstance");
  RegisterComponent<ModelRoot>("ModelRoot");
  // A path resolves to a mesh only when PrimitiveFromPath recognises it; anything else becomes a
  // failure quoting the path, so a misspelt name shows up in the error text.
  RegisterAssetLoader<Mesh>([](std::string_view path) -> Result<MeshPtr> {
    if (std::optional<PrimitiveType> primitive = PrimitiveFromPath(path)) {
      return Primitive(*primitive);
    }
    return Fail("no mesh named \"" + std::string(path) + "\"");
  });
  RegisterModelAssetLoader();
}

}  // namespace pelko
