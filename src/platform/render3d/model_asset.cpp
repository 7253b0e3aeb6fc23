/*
 * Reads a model file into a shared ModelAsset and builds scene objects from one. LoadModel has
 * assimp parse the file, then copies materials, meshes and the node tree out of its scene,
 * mirroring x on the way; the scene belongs to the importer and dies with it. The lists keep
 * assimp's order, because nodes refer to meshes and meshes to materials by index. InstantiateModel
 * first creates all the objects and only then ties bones to them by name, since a bone's node may
 * be created after the mesh that uses it.
 */
#include "platform/render3d/model_asset.h"

#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <array>
#include <assimp/Importer.hpp>
#include <functional>
#include <map>
#include <span>
#include <string_view>

#include "platform/engine/reflection.h"
#include "platform/media/image_codec.h"
#include "platform/media/texture_io.h"
#include "platform/store/built_in_resources.h"
#include "platform/store/path_guard.h"
#include "platform/store/platform_info.h"

namespace pelko {

namespace {

constexpr std::array<std::string_view, 3> kModelExtensions = {".glb", ".gltf", ".obj"};

// assimp's frame is right-handed; ours is left-handed: mirror x.
Vec3 Mirror(const aiVector3D& v) {
  return {-v.x, v.y, v.z};
}
// Flipping x keeps the part of a turn about x and reverses those about y and z: a quarter turn
// about y, (0, 0.71, 0, 0.71), becomes (0, -0.71, 0, 0.71).
Quat Mirror(const aiQuaternion& q) {
  return {q.x, -q.y, -q.z, q.w};
}

MeshPtr ConvertMesh(const aiMesh& source) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = source.mName.C_Str();
  mesh->vertices.reserve(source.mNumVertices);
  for (unsigned i = 0; i < source.mNumVertices; ++i) {
    mesh->vertices.push_back(Mirror(source.mVertices[i]));
    if (source.HasNormals()) mesh->normals.push_back(Mirror(source.mNormals[i]));
    if (source.HasTextureCoords(0)) {
      mesh->uv.push_back({source.mTextureCoords[0][i].x, source.mTextureCoords[0][i].y});
    }
  }
  mesh->triangles.reserve(static_cast<std::size_t>(source.mNumFaces) * 3);
  for (unsigned f = 0; f < source.mNumFaces; ++f) {
    const aiFace& face = source.mFaces[f];
    if (face.mNumIndices != 3) continue;  // points and lines are not drawn
    // Mirroring flips the winding; keep faces counter-clockwise seen from outside.
    mesh->triangles.insert(mesh->triangles.end(),
                           {face.mIndices[0], face.mIndices[2], face.mIndices[1]});
  }
  return mesh;
}

// Converts materials one at a time, caching pictures so that materials naming the same path share
// one texture. It holds a reference to the scene and must not outlive the importer.
class MaterialReader {
 public:
  MaterialReader(const aiScene& scene, std::filesystem::path folder)
      : scene_(scene), folder_(std::move(folder)) {}

  Material Read(const aiMaterial& source) {
    Material material;
    material.name = source.GetName().C_Str();
    aiColor4D color(1, 1, 1, 1);
    // The diffuse colour is asked for only when there is no base colour; with neither, the
    // Material default stays.
    if (source.Get(AI_MATKEY_BASE_COLOR, color) == AI_SUCCESS ||
        source.Get(AI_MATKEY_COLOR_DIFFUSE, color) == AI_SUCCESS) {
      material.baseColor = {color.r, color.g, color.b, color.a};
    }
    int twoSided = 0;
    if (source.Get(AI_MATKEY_TWOSIDED, twoSided) == AI_SUCCESS)
      material.doubleSided = twoSided != 0;
    aiString path;
    if (source.GetTexture(aiTextureType_BASE_COLOR, 0, &path) == AI_SUCCESS ||
        source.GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS) {
      material.mainTexture = Texture(path.C_Str());
    }
    return material;
  }

 private:
  // A failed decode is cached as null too, so a bad picture named by ten materials is tried once.
  TexturePtr Texture(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    TexturePtr texture = Decode(path);
    textures_.emplace(path, texture);
    return texture;
  }

  // Looks for the path among the pictures embedded in the model first, then on disk within the
  // model's folder. A picture that cannot be had gives null, and the model still loads without it.
  TexturePtr Decode(const std::string& path) {
    if (const aiTexture* embedded = scene_.GetEmbeddedTexture(path.c_str())) {
      if (embedded->mHeight != 0) return nullptr;  // raw texels: not written by our exporters
      // With a height of zero the data is a compressed image file and mWidth is its length in
      // bytes, so a 5000-byte PNG has mWidth 5000.
      const std::span bytes(reinterpret_cast<const std::uint8_t*>(embedded->pcData),
                            embedded->mWidth);
      Result<TexturePtr> decoded = DecodeImage(bytes, path);
      return decoded ? *decoded : nullptr;
    }
    Result<std::filesystem::path> file = PathInside(folder_, path);
    if (!file) return nullptr;
    Result<TexturePtr> loaded = LoadTexture(*file);
    return loaded ? *loaded : nullptr;
  }

  const aiScene& scene_;
  std::filesystem::path folder_;
  std::map<std::string, TexturePtr> textures_;
};

ModelNode ConvertNode(const aiNode& source) {
  ModelNode node;
  node.name = source.mName.C_Str();
  aiVector3D scale, position;
  aiQuaternion rotation;
  source.mTransformation.Decompose(scale, rotation, position);
  node.position = Mirror(position);
  node.rotation = Mirror(rotation);
  // Scale needs no mirroring: flipping x before and after scaling along the axes cancels out.
  node.scale = {scale.x, scale.y, scale.z};
  node.meshes.assign(source.mMeshes, source.mMeshes + source.mNumMeshes);
  for (unsigned i = 0; i < source.mNumChildren; ++i) {
    node.children.push_back(ConvertNode(*source.mChildren[i]));
  }
  return node;
}

void AddRenderer(const ModelAsset& model, const ModelMesh& part, GameObject& object,
                 std::vector<std::pair<SkinnedMeshRenderer*, const ModelMesh*>>& skinned) {
  Material material =
      part.material < model.materials.size() ? model.materials[part.material] : Material{};
  if (part.bones.empty()) {
    object.AddComponent<MeshFilter>().mesh = part.mesh;
    object.AddComponent<MeshRenderer>().materials = {std::move(material)};
    return;
  }
  auto& renderer = object.AddComponent<SkinnedMeshRenderer>();
  renderer.sharedMesh = part.mesh;
  renderer.materials = {std::move(material)};
  // Both pointers are used only until InstantiateModel returns; the part points into model.meshes,
  // which must not change meanwhile.
  skinned.emplace_back(&renderer, &part);
}

GameObject& BuildNode(const ModelAsset& model, const ModelNode& node, GameObject* parent,
                      std::vector<std::pair<SkinnedMeshRenderer*, const ModelMesh*>>& skinned) {
  GameObject& object = GameObject::Create(node.name.empty() ? "Node" : node.name, parent);
  object.transform().localPosition = node.position;
  object.transform().localRotation = node.rotation;
  object.transform().localScale = node.scale;
  for (std::size_t i = 0; i < node.meshes.size(); ++i) {
    if (node.meshes[i] >= model.meshes.size()) continue;
    const ModelMesh& part = model.meshes[node.meshes[i]];
    // An object draws the mesh of its one MeshFilter, so a node with several meshes gets a child
    // for each: a node "Arm" with two gives "Arm_mesh0" and "Arm_mesh1".
    GameObject& holder =
        node.meshes.size() == 1
            ? object
            : GameObject::Create(object.name() + "_mesh" + std::to_string(i), &object);
    AddRenderer(model, part, holder, skinned);
  }
  for (const ModelNode& child : node.children) BuildNode(model, child, &object, skinned);
  return object;
}

}  // namespace

// Counts what the node tree draws, not what is stored: a mesh of 100 triangles used by two nodes
// adds 200, and one that no node uses adds nothing.
std::size_t ModelAsset::triangleCount() const {
  std::size_t count = 0;
  const std::function<void(const ModelNode&)> walk = [&](const ModelNode& node) {
    for (std::size_t index : node.meshes) {
      if (index < meshes.size()) count += meshes[index].mesh->triangleCount();
    }
    for (const ModelNode& child : node.children) walk(child);
  };
  walk(root);
  return count;
}

Result<ModelPtr> LoadModel(const std::filesystem::path& file) {
  Assimp::Importer importer;
  // Points and lines come out as meshes of their own, which SortByPType lets us drop.
  importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                              aiPrimitiveType_POINT | aiPrimitiveType_LINE);
  // Faces with more than three corners are split here, so ConvertMesh need only take triangles;
  // smooth normals are made just for meshes that come without.
  const aiScene* scene =
      importer.ReadFile(file.string(), aiProcess_Triangulate | aiProcess_GenSmoothNormals |
                                           aiProcess_JoinIdenticalVertices | aiProcess_SortByPType |
                                           aiProcess_ValidateDataStructure);
  if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
    return Fail("model " + file.string() + ": " + importer.GetErrorString());
  }
  auto model = std::make_shared<ModelAsset>();
  model->name = file.stem().string();
  MaterialReader materials(*scene, file.parent_path());
  for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
    model->materials.push_back(materials.Read(*scene->mMaterials[i]));
  }
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
    const aiMesh& source = *scene->mMeshes[i];
    ModelMesh part{ConvertMesh(source), source.mMaterialIndex, {}};
    // Only the bones' names are kept and their weights dropped, as skinned meshes are drawn in the
    // bind pose.
    for (unsigned b = 0; b < source.mNumBones; ++b) {
      part.bones.emplace_back(source.mBones[b]->mName.C_Str());
    }
    model->meshes.push_back(std::move(part));
  }
  model->root = ConvertNode(*scene->mRootNode);
  return model;
}

GameObject& InstantiateModel(const ModelAsset& model, GameObject* parent) {
  std::vector<std::pair<SkinnedMeshRenderer*, const ModelMesh*>> skinned;
  GameObject& root = BuildNode(model, model.root, parent, skinned);
  for (auto& [renderer, part] : skinned) {
    for (const std::string& bone : part->bones) {
      // The root itself may be a bone, so its name is compared before the search below it. An
      // unknown name adds a null entry, which keeps bones[i] in step with part->bones[i].
      GameObject* node = root.name() == bone ? &root : root.FindDescendant(bone);
      renderer->bones.emplace_back(node ? &node->transform() : nullptr);
    }
    if (!renderer->bones.empty()) renderer->rootBone = renderer->bones.front();
  }
  return root;
}

void RegisterModelAssetLoader(std::filesystem::path resources) {
  // The folder is copied into the loader, which is still needed after this function has returned.
  RegisterAssetLoader<ModelAsset>([resources](std::string_view name) {
    return LoadSharedResource<ModelAsset>(resources, name, kModelExtensions, LoadModel);
  });
}

void RegisterModelAssetLoader() {
  RegisterAssetLoader<ModelAsset>([](std::string_view name) {
    return LoadSharedResource<ModelAsset>(PlatformInfo::Current().folders.resources, name,
                                          kModelExtensions, LoadModel);
  });
}

}  // namespace pelko
