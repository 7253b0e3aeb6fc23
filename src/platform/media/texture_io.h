#pragma once
// Textures to and from image files. Saving writes a temporary file next to the target and
// renames it into place (WriteFileAtomically), so a crash mid-save leaves the previous
// picture intact. The format of a load comes from the file's bytes, not its extension.
//
//   Status saved = SaveTexture(*shot, album / "screenshot.jpg", ImageFormat::Jpeg);
//   Result<TexturePtr> again = LoadTexture(album / "screenshot.jpg");

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/engine/result.h"
#include "platform/media/image_codec.h"
#include "platform/media/texture.h"

namespace pelko {

// Refuses files above this size before reading them.
inline constexpr std::uintmax_t kMaxImageFileBytes = std::uintmax_t{256} << 20;

[[nodiscard]] Result<std::vector<std::uint8_t>> ReadImageFileBytes(
    const std::filesystem::path& path);
// The texture is named after the file's name.
[[nodiscard]] Result<TexturePtr> LoadTexture(const std::filesystem::path& path);
[[nodiscard]] Status SaveTexture(const Texture& texture, const std::filesystem::path& path,
                                 ImageFormat format, int quality = kDefaultJpegQuality);

}  // namespace pelko
