#include "platform/media/texture_io.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

namespace pelko {
namespace {

Status WriteAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::random_device entropy;
  std::filesystem::path temporary = path;
  temporary += ".tmp" + std::to_string(entropy());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return Fail("cannot write '" + path.string() + "'");
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return Fail("cannot write '" + path.string() + "': " + error.message());
  }
  return {};
}

}  // namespace

Result<std::vector<std::uint8_t>> ReadImageFileBytes(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return Fail("cannot read '" + path.string() + "': " + error.message());
  if (size > kMaxImageFileBytes) return Fail("cannot read '" + path.string() + "': too large");
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size()))
    return Fail("cannot read '" + path.string() + "'");
  return bytes;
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
  if (!encoded) return Fail(encoded.error() + " for '" + path.string() + "'");
  return WriteAtomically(path, *encoded);
}

}  // namespace pelko
