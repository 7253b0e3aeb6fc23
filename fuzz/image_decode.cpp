// Feeds arbitrary bytes to the image decoders: every input must end in a texture or an
// error, never a crash, and a decoded texture's pixel buffer must match its size.
#include <cstdint>
#include <cstdlib>

#include "platform/media/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto decoded = pelko::DecodeImage(std::span(data, size), "fuzz");
  if (decoded) {
    const auto& texture = **decoded;
    const auto expected = static_cast<std::size_t>(texture.width()) *
                          static_cast<std::size_t>(texture.height()) *
                          static_cast<std::size_t>(pelko::BytesPerPixel(texture.format()));
    if (texture.pixels().size() != expected) std::abort();
  }
  return 0;
}
