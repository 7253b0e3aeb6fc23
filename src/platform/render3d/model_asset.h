#pragma once
// 3D models read with assimp (glTF 2.0 .gltf/.glb, OBJ): a tree of nodes with their
// transforms, meshes, materials and textures, converted into the engine's left-handed
// frame (x mirrored). A model is loaded once and shared; InstantiateModel builds a tree of
// scene objects from it, one object per node, with mesh filters and renderers (skinned
// renderers for meshes with bones, drawn in their bind pose).
//
// Scenes name models by resource path without extension, through a ModelInstance:
//   {"type": "ModelInstance", "fields": {"model": "models/book"}}   // resources/models/book.glb
//
//   Result<ModelPtr> engine = LoadModel("/usr/share/assimp/models/glTF2/2CylinderEngine.glb");
//   if (engine) InstantiateModel(**engine, &holder);
//
// Texture files named by a model must lie in its folder or below it.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/result.h"
#include "platform/render3d/mesh.h"
#include "platform/render3d/mesh_renderer.h"

namespace pelko {

struct ModelNode {
  std::string name;
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::One();
  std::vector<std::size_t> meshes;  // indices into ModelAsset::meshes
  std::vector<ModelNode> children;
};

struct ModelMesh {
  MeshPtr mesh;
  std::size_t material = 0;
  std::vector<std::string> bones;  // node names; empty for a rigid mesh
};

struct ModelAsset {
  std::string name;
  ModelNode root;
  std::vector<ModelMesh> meshes;
  std::vector<Material> materials;
  [[nodiscard]] std::size_t triangleCount() const;
};

using ModelPtr = std::shared_ptr<ModelAsset>;

[[nodiscard]] Result<ModelPtr> LoadModel(const std::filesystem::path& file);
// The model's root node as a new object under `parent` (a root of the active scene when
// null), named after the node.
GameObject& InstantiateModel(const ModelAsset& model, GameObject* parent);

// Lets ModelPtr fields in scenes name models under `resources`, loaded once per name;
// without a folder, under the app's resources folder as it is when a scene loads.
void RegisterModelAssetLoader(std::filesystem::path resources);
void RegisterModelAssetLoader();

}  // namespace pelko
