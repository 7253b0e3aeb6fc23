#pragma once
// The GPU copies of meshes and textures. Each is uploaded on first use and again when its
// `version` changes; a copy whose source has been freed, or that went unused for
// `kEvictAfterFrames` frames, is deleted by BeginFrame. Keyed by the shared asset, so a new
// asset at a freed one's address is never mistaken for it. Context current; frame loop only.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/media/texture.h"
#include "platform/render3d/gl_handles.h"
#include "platform/render3d/mesh.h"
#include "platform/render3d/mesh_layout.h"

namespace pelko {

// Laid out for drawing (mesh_layout.h): the sub-meshes keep their index ranges.
struct GpuMesh {
  GlVertexArray vertexArray;
  GlBuffer vertices;
  GlBuffer indices;
  Bounds bounds;  // of the mesh's vertices in its own frame
  std::vector<LodLevel> coarser;
  std::vector<float> coarserErrors;  // each coarser level's, for LevelOfDetail
};

class GpuCache {
 public:
  static constexpr std::uint64_t kEvictAfterFrames = 300;

  void BeginFrame();
  [[nodiscard]] const GpuMesh& MeshFor(const MeshPtr& mesh);
  [[nodiscard]] GLuint TextureFor(const TexturePtr& texture);
  [[nodiscard]] std::size_t meshCount() const { return meshes_.size(); }
  [[nodiscard]] std::size_t textureCount() const { return textures_.size(); }

 private:
  template <typename Asset, typename Gpu>
  struct Entry {
    std::weak_ptr<Asset> source;
    std::uint64_t version = 0;
    std::uint64_t lastUsed = 0;
    Gpu gpu;
  };
  std::unordered_map<const Mesh*, Entry<Mesh, GpuMesh>> meshes_;
  std::unordered_map<const Texture*, Entry<Texture, GlTexture>> textures_;
  std::uint64_t frame_ = 0;
};

}  // namespace pelko
