/*
 * Keeps GPU copies of meshes and textures in step with their shared assets. BeginFrame advances
 * the frame counter and drops stale entries; MeshFor and TextureFor then find or create an entry,
 * stamp it with the frame and upload if the copy is out of date. Erasing an entry deletes its GL
 * objects through their holders, so BeginFrame needs the context current too.
 */
#include "platform/render3d/gpu_cache.h"

#include <vector>

namespace pelko {

namespace {

template <typename Map>
void EvictStale(Map& map, std::uint64_t frame, std::uint64_t maxAge) {
  // With a limit of 300, a copy last used in frame 10 survives frame 310 and goes in frame 311.
  // lastUsed never passes the frame counter, so the unsigned subtraction cannot wrap.
  std::erase_if(map, [&](const auto& item) {
    return item.second.source.expired() || frame - item.second.lastUsed > maxAge;
  });
}

// Looks the asset up; true when the entry holds its current version.
template <typename Map, typename Asset>
bool Current(Map& map, const std::shared_ptr<Asset>& asset, std::uint64_t frame,
             typename Map::mapped_type*& entry) {
  auto [found, inserted] = map.try_emplace(asset.get());
  entry = &found->second;
  // The address alone proves nothing: a new asset may sit where a freed one was, but then the old
  // weak pointer locks to null and the entry counts as outdated.
  const bool same =
      !inserted && entry->source.lock() == asset && entry->version == asset->version();
  if (!same) {
    // The new version is recorded before anything is uploaded, so a caller that gets false has to
    // upload at once.
    entry->source = asset;
    entry->version = asset->version();
  }
  entry->lastUsed = frame;
  return same;
}

void Upload(const Mesh& mesh, GpuMesh& gpu) {
  // The GL names are made once; a changed mesh refills the same objects.
  if (!gpu.vertexArray) {
    gpu.vertexArray = GlVertexArray::Make();
    gpu.vertices = GlBuffer::Make();
    gpu.indices = GlBuffer::Make();
  }
  GpuMeshLayout layout = LayOutForDrawing(mesh);
  gpu.bounds = layout.bounds;
  gpu.coarserErrors.clear();
  // The errors are copied out before the levels are moved away on the next line.
  for (const LodLevel& level : layout.coarser) gpu.coarserErrors.push_back(level.error);
  gpu.coarser = std::move(layout.coarser);
  const std::vector<float>& data = layout.vertices;
  glBindVertexArray(gpu.vertexArray.id());
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  // The vertex array remembers this binding and the attribute pointers, so it has to be bound
  // already.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(layout.indices.size() * sizeof(std::uint32_t)),
               layout.indices.data(), GL_STATIC_DRAW);
  constexpr GLsizei kStride = GpuMeshLayout::kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
  glEnableVertexAttribArray(1);
  // Each vertex holds three position floats, three normal floats and two texture coordinates, at
  // byte offsets 0, 12 and 24; the locations match those in the lit vertex shader.
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<const void*>(6 * sizeof(float)));
  glBindVertexArray(0);
}

void Upload(const Texture& texture, GlTexture& gpu) {
  if (!gpu) gpu = GlTexture::Make();
  glBindTexture(GL_TEXTURE_2D, gpu.id());
  // Rows are tightly packed: five RGB pixels take 15 bytes, where GL's default alignment of 4
  // would step 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum format = texture.format() == PixelFormat::RGB24 ? GL_RGB : GL_RGBA;
  glTexImage2D(GL_TEXTURE_2D, 0, texture.format() == PixelFormat::RGB24 ? GL_RGB8 : GL_RGBA8,
               texture.width(), texture.height(), 0, format, GL_UNSIGNED_BYTE,
               texture.pixels().data());
  // Built from the level just uploaded, so it follows glTexImage2D; the minifying filter below
  // needs the smaller levels.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

}  // namespace

void GpuCache::BeginFrame() {
  ++frame_;
  EvictStale(meshes_, frame_, kEvictAfterFrames);
  EvictStale(textures_, frame_, kEvictAfterFrames);
}

const GpuMesh& GpuCache::MeshFor(const MeshPtr& mesh) {
  Entry<Mesh, GpuMesh>* entry = nullptr;
  if (!Current(meshes_, mesh, frame_, entry)) Upload(*mesh, entry->gpu);
  return entry->gpu;
}

// A hit binds nothing and an upload leaves the texture bound, so callers must bind the returned
// name themselves.
GLuint GpuCache::TextureFor(const TexturePtr& texture) {
  Entry<Texture, GlTexture>* entry = nullptr;
  if (!Current(textures_, texture, frame_, entry)) Upload(*texture, entry->gpu);
  return entry->gpu.id();
}

}  // namespace pelko
