#pragma once
// JPEG and PNG to and from textures. Decoding takes bytes that came from outside (files,
// downloads), so every failure is a value naming the source, and images larger than
// kMaxImagePixels are refused before any pixel buffer is allocated (a tiny file may claim
// to be 100000 × 100000). Decoded textures are RGB24, or RGBA32 when the PNG has alpha.
// Pure functions of their arguments; safe to call from any thread.
//
//   Result<TexturePtr> photo = DecodeImage(bytes, "https://example.org/a.jpg");
//   Result<std::vector<std::uint8_t>> jpeg = EncodeJpeg(**photo);          // quality 75
//   Result<std::vector<std::uint8_t>> png = EncodeImage(**photo, ImageFormat::Png);

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/result.h"
#include "platform/media/texture.h"

namespace pelko {

enum class ImageFormat { Unknown, Jpeg, Png };

// The quality used when a caller asks for "the platform's default".
inline constexpr int kDefaultJpegQuality = 75;
// 8192 × 8192: far above any screen or photo the app shows, far below memory trouble.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{8192} * 8192;

// From the leading magic bytes, not from a file name.
[[nodiscard]] ImageFormat SniffImageFormat(std::span<const std::uint8_t> bytes);

// `sourceName` (a path or an address) only goes into error messages.
[[nodiscard]] Result<TexturePtr> DecodeImage(std::span<const std::uint8_t> bytes,
                                             std::string_view sourceName = "image");
[[nodiscard]] Result<TexturePtr> DecodeJpeg(std::span<const std::uint8_t> bytes,
                                            std::string_view sourceName = "image");
[[nodiscard]] Result<TexturePtr> DecodePng(std::span<const std::uint8_t> bytes,
                                           std::string_view sourceName = "image");

// JPEG drops the alpha channel of an RGBA32 texture. Quality is clamped to 1..100.
[[nodiscard]] Result<std::vector<std::uint8_t>> EncodeJpeg(const Texture& texture,
                                                           int quality = kDefaultJpegQuality);
[[nodiscard]] Result<std::vector<std::uint8_t>> EncodePng(const Texture& texture);
[[nodiscard]] Result<std::vector<std::uint8_t>> EncodeImage(const Texture& texture,
                                                            ImageFormat format,
                                                            int quality = kDefaultJpegQuality);

}  // namespace pelko
