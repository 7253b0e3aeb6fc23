#pragma once
// JPEG and PNG to and from textures. Decoding takes bytes that came from outside (files,
// downloads), so every failure is a value naming the source, and images larger than
// kMaxImagePixels are refused before any pixel buffer is allocated (a tiny file may claim
// to be 100000 × 100000). A picture larger than the screen can show (`maxPixels`, by
// default kMaxDecodedPixels) is scaled down while it is decoded, never decoded whole first:
// JPEGs with TurboJPEG's scaling, PNGs row by row into a box-averaged smaller picture. Every
// decoded picture counts against the budget of decoded_texture_budget.h; past it a decode
// is refused. Decoded textures are RGB24, or RGBA32 when the PNG has alpha. Safe to call
// from any thread.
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
// 8192 × 8192: far above any screen or photo the app shows; larger sources are refused.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{8192} * 8192;
// What one decoded picture may hold: twice the 1080 × 1920 screen, 16 MiB as RGBA.
inline constexpr std::int64_t kMaxDecodedPixels = std::int64_t{2048} * 2048;

// From the leading magic bytes, not from a file name.
[[nodiscard]] ImageFormat SniffImageFormat(std::span<const std::uint8_t> bytes);

// `sourceName` (a path or an address) only goes into error messages.
[[nodiscard]] Result<TexturePtr> DecodeImage(std::span<const std::uint8_t> bytes,
                                             std::string_view sourceName = "image",
                                             std::int64_t maxPixels = kMaxDecodedPixels);
[[nodiscard]] Result<TexturePtr> DecodeJpeg(std::span<const std::uint8_t> bytes,
                                            std::string_view sourceName = "image",
                                            std::int64_t maxPixels = kMaxDecodedPixels);
[[nodiscard]] Result<TexturePtr> DecodePng(std::span<const std::uint8_t> bytes,
                                           std::string_view sourceName = "image",
                                           std::int64_t maxPixels = kMaxDecodedPixels);

// JPEG drops the alpha channel of an RGBA32 texture. Quality is clamped to 1..100.
[[nodiscard]] Result<std::vector<std::uint8_t>> EncodeJpeg(const Texture& texture,
                                                           int quality = kDefaultJpegQuality);
[[nodiscard]] Result<std::vector<std::uint8_t>> EncodePng(const Texture& texture);
[[nodiscard]] Result<std::vector<std::uint8_t>> EncodeImage(const Texture& texture,
                                                            ImageFormat format,
                                                            int quality = kDefaultJpegQuality);

}  // namespace pelko
