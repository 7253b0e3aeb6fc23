/*
 * Joins the codec to the file system: loading reads a size-limited file and then decodes it, and
 * saving encodes completely in memory before writing. Failures of either stage come back as
 * values.
 */
#include "platform/media/texture_io.h"

#include "platform/store/atomic_file.h"

namespace pelko {

Result<std::vector<std::uint8_t>> ReadImageFileBytes(const std::filesystem::path& path) {
  return ReadBinaryFile(path, kMaxImageFileBytes);
}

Result<TexturePtr> LoadTexture(const std::filesystem::path& path) {
  auto bytes = ReadImageFileBytes(path);
  if (!bytes) return Fail(bytes.error());
  auto texture = DecodeImage(*bytes, path.string());
  if (texture) (*texture)->name = path.filename().string();
  return texture;
}

Status SaveTexture(const Texture& texture, const std::filesystem::path& path, ImageFormat format,
                   int quality) {
  auto encoded = EncodeImage(texture, format, quality);
  // Returns before the target is touched, so a failed encode leaves an existing file alone.
  if (!encoded) return Fail(encoded.error() + " for '" + path.string() + "'");
  return WriteFileAtomically(path, std::span<const std::uint8_t>(*encoded));
}

}  // namespace pelko
