/*
 * Turns JPEG and PNG bytes into budgeted textures and textures back into bytes, using TurboJPEG
 * and libspng. A decode reads the header, checks the source size, picks a reduction that meets
 * maxPixels, reserves the texture, and only then decodes pixels into it. The two formats shrink
 * differently: TurboJPEG scales by itself, while PNG rows are averaged in blocks here. Library
 * handles and buffers sit in owning pointers, so the early failure returns release them, and a
 * half-filled texture gives its bytes back to the budget.
 */
#include "platform/media/image_codec.h"

#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/media/decoded_texture_budget.h"

namespace pelko {
namespace {

struct TjDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjDeleter>;

struct SpngDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngContext = std::unique_ptr<spng_ctx, SpngDeleter>;

struct MallocDeleter {
  void operator()(void* block) const { std::free(block); }  // NOLINT: C library buffer
};

std::string Describe(std::string_view what, std::string_view sourceName, std::string_view why) {
  std::string message;
  message.append(what).append(" '").append(sourceName).append("': ").append(why);
  return message;
}

// The operands are 64-bit so that the product of two int-sized sides cannot overflow before it is
// compared.
bool DimensionsAcceptable(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width * height <= kMaxImagePixels;
}

std::string TooLarge(std::int64_t width, std::int64_t height) {
  return std::to_string(width) + "x" + std::to_string(height) + " exceeds the limit of " +
         std::to_string(kMaxImagePixels) + " pixels";
}

// The largest TurboJPEG scaling (never above 1/1) whose picture fits in `maxPixels`.
std::optional<tjscalingfactor> JpegScaling(int width, int height, std::int64_t maxPixels) {
  int count = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&count);
  std::optional<tjscalingfactor> best;
  std::int64_t bestPixels = 0;
  for (int i = 0; factors && i < count; ++i) {
    const tjscalingfactor f = factors[i];
    // The library's list also holds enlarging factors such as 2/1, which would only cost memory.
    if (f.num > f.denom) continue;
    const std::int64_t pixels =
        std::int64_t{TJSCALED(width, f)} * std::int64_t{TJSCALED(height, f)};
    // Compares pixel counts rather than relying on the order of the list. For 6000 × 4000 and a
    // limit of 4,194,304, 1/2 gives 3000 × 2000 = 6,000,000 and is passed over, while 3/8 gives
    // 2250 × 1500 = 3,375,000 and wins. If even the smallest factor is too large, the result stays
    // empty.
    if (pixels <= maxPixels && pixels > bestPixels) {
      best = f;
      bestPixels = pixels;
    }
  }
  return best;
}

// The smallest whole factor that brings width × height within `maxPixels`.
int BoxFactor(std::int64_t width, std::int64_t height, std::int64_t maxPixels) {
  // Sides are divided rounding up, as the output texture's are. For 5000 × 3000 and a limit of
  // 4,194,304, factor 1 gives 15,000,000 and factor 2 gives 2500 × 1500 = 3,750,000, so the answer
  // is 2. maxPixels must be at least 1, because the product never falls below 1 and the loop would
  // not end.
  int factor = 1;
  while (((width + factor - 1) / factor) * ((height + factor - 1) / factor) > maxPixels) ++factor;
  return factor;
}

// PNG's chunk limits bound text/metadata chunks, which a decompression bomb would use.
constexpr std::size_t kMaxPngChunkBytes = 16u << 20;
// Bounds all stored chunks together, where the limit above bounds a single one: 64 MiB against 16
// MiB.
constexpr std::size_t kMaxPngChunkCacheBytes = 64u << 20;

// Decodes the rows of a progressive decode one at a time into `out`, each block of
// `factor` × `factor` source pixels averaged into one (the last blocks may be smaller). Only
// one source row is ever held. Answers an spng error code, 0 when done.
int DecodeRowsScaledDown(spng_ctx* ctx, int width, int height, int factor, Texture& out) {
  const auto channels = static_cast<std::size_t>(BytesPerPixel(out.format()));
  const auto outWidth = static_cast<std::size_t>(out.width());
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * channels);
  // One running total per output channel, gathered over `factor` source rows. The totals need more
  // than 8 bits: a full 4 × 4 block of white adds up to 16 × 255 = 4080.
  std::vector<std::uint32_t> sums(outWidth * channels, 0);
  int rowsInBlock = 0;
  for (int y = 0; y < height; ++y) {
    const int code = spng_decode_row(ctx, row.data(), row.size());
    // libspng reports SPNG_EOI along with the last row, so there it means success and the row
    // still has to be added.
    if (code != 0 && code != SPNG_EOI) return code;
    if (code == SPNG_EOI && y + 1 < height) return SPNG_EOI;  // fewer rows than promised
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      // Integer division maps a source column to its block: with factor 4, columns 4 to 7 all add
      // to output pixel 1.
      const std::size_t to = (x / static_cast<std::size_t>(factor)) * channels;
      for (std::size_t c = 0; c < channels; ++c) sums[to + c] += row[x * channels + c];
    }
    ++rowsInBlock;
    // A block is written out when it is full or when the image ends, so a short last block is not
    // lost.
    if (rowsInBlock < factor && y + 1 < height) continue;
    // y is the last source row of the block, and dividing it still gives the right output row:
    // with height 10 and factor 4, rows are written at y = 3, 7 and 9, to output rows 0, 1 and 2.
    std::uint8_t* target =
        out.pixels().data() + static_cast<std::size_t>(y / factor) * out.stride();
    for (std::size_t ox = 0; ox < outWidth; ++ox) {
      // The last block covers just the columns that are left: a width of 10 with factor 4 gives
      // blocks of 4, 4 and 2. Dividing by the full factor would darken the right edge.
      const auto columns = static_cast<std::uint32_t>(
          std::min<std::size_t>(factor, static_cast<std::size_t>(width) - ox * factor));
      const std::uint32_t count = columns * static_cast<std::uint32_t>(rowsInBlock);
      for (std::size_t c = 0; c < channels; ++c) {
        std::uint32_t& sum = sums[ox * channels + c];
        // Adding half the divisor rounds to the nearest value instead of down: a sum of 11 over 4
        // pixels gives (11 + 2) / 4 = 3, not 2.
        target[ox * channels + c] = static_cast<std::uint8_t>((sum + count / 2) / count);
        // The totals are reused for the next block of rows, so they must start again from zero.
        sum = 0;
      }
    }
    rowsInBlock = 0;
  }
  return 0;
}

}  // namespace

ImageFormat SniffImageFormat(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The length is tested first because std::equal reads all eight signature bytes. Input too short
  // for a signature ends up as Unknown.
  if (bytes.size() >= sizeof kPng && std::equal(std::begin(kPng), std::end(kPng), bytes.begin()))
    return ImageFormat::Png;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    return ImageFormat::Jpeg;
  return ImageFormat::Unknown;
}

Result<TexturePtr> DecodeImage(std::span<const std::uint8_t> bytes, std::string_view sourceName,
                               std::int64_t maxPixels) {
  switch (SniffImageFormat(bytes)) {
    case ImageFormat::Jpeg:
      return DecodeJpeg(bytes, sourceName, maxPixels);
    case ImageFormat::Png:
      return DecodePng(bytes, sourceName, maxPixels);
    case ImageFormat::Unknown:
      break;
  }
  return Fail(Describe("cannot decode image", sourceName,
                       bytes.empty() ? "no data" : "not a JPEG or PNG file"));
}

Result<TexturePtr> DecodeJpeg(std::span<const std::uint8_t> bytes, std::string_view sourceName,
                              std::int64_t maxPixels) {
  TjHandle handle(tjInitDecompress());
  if (!handle) return Fail(Describe("cannot decode JPEG", sourceName, tjGetErrorStr()));
  // unsigned long is 32 bits on some platforms, where the cast below would cut off a larger size.
  if (bytes.size() > static_cast<std::size_t>(~0UL))
    return Fail(Describe("cannot decode JPEG", sourceName, "file too large"));
  const auto size = static_cast<unsigned long>(bytes.size());
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  if (tjDecompressHeader3(handle.get(), bytes.data(), size, &width, &height, &subsampling,
                          &colorspace) != 0) {
    return Fail(Describe("cannot decode JPEG", sourceName, tjGetErrorStr2(handle.get())));
  }
  // This limits the source, whatever maxPixels says; the scaling below then limits the decoded
  // picture.
  if (!DimensionsAcceptable(width, height))
    return Fail(Describe("cannot decode JPEG", sourceName, TooLarge(width, height)));
  const std::optional<tjscalingfactor> scaling = JpegScaling(width, height, maxPixels);
  if (!scaling) return Fail(Describe("cannot decode JPEG", sourceName, TooLarge(width, height)));
  const tjscalingfactor factor = *scaling;
  // tjDecompress2 takes a target width and height, not a factor, and picks the scaling that fits
  // them. Using TJSCALED here as in JpegScaling keeps the buffer, the pixel check and the
  // decoder's choice in agreement.
  const int scaledWidth = TJSCALED(width, factor);
  const int scaledHeight = TJSCALED(height, factor);
  Result<TexturePtr> made = MakeBudgetedTexture(scaledWidth, scaledHeight, PixelFormat::RGB24);
  if (!made) return Fail(Describe("cannot decode JPEG", sourceName, made.error()));
  TexturePtr texture = std::move(*made);
  // A warning means damaged data (a truncated download, most often); showing the grey
  // remainder would pass a broken picture off as a good one.
  if (tjDecompress2(handle.get(), bytes.data(), size, texture->pixels().data(), scaledWidth,
                    static_cast<int>(texture->stride()), scaledHeight, TJPF_RGB,
                    TJFLAG_STOPONWARNING) != 0) {
    return Fail(Describe("cannot decode JPEG", sourceName, tjGetErrorStr2(handle.get())));
  }
  return texture;
}

Result<TexturePtr> DecodePng(std::span<const std::uint8_t> bytes, std::string_view sourceName,
                             std::int64_t maxPixels) {
  SpngContext ctx(spng_ctx_new(0));
  if (!ctx) return Fail(Describe("cannot decode PNG", sourceName, "out of memory"));
  const auto failed = [&](int code) {
    return Fail(Describe("cannot decode PNG", sourceName, spng_strerror(code)));
  };
  // A checksum mismatch is an error in critical and ancillary chunks alike, so damaged data fails
  // the decode.
  spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
  spng_set_chunk_limits(ctx.get(), kMaxPngChunkBytes, kMaxPngChunkCacheBytes);
  // At most 65536 on a side, which also lets both sides fit in an int below. The area is checked
  // separately.
  spng_set_image_limits(ctx.get(), 1u << 16, 1u << 16);
  // libspng keeps a pointer to these bytes rather than a copy, so they must stay valid until
  // decoding ends.
  if (int code = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size())) return failed(code);
  spng_ihdr ihdr{};
  if (int code = spng_get_ihdr(ctx.get(), &ihdr)) return failed(code);
  if (!DimensionsAcceptable(ihdr.width, ihdr.height))
    return Fail(Describe("cannot decode PNG", sourceName, TooLarge(ihdr.width, ihdr.height)));

  spng_trns trns{};
  // Palette, grey and plain RGB images can carry transparency in a tRNS chunk, so the colour type
  // alone does not settle it. A result of 0 means the chunk is there.
  const bool hasAlpha = ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ||
                        ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                        spng_get_trns(ctx.get(), &trns) == 0;
  const auto format = hasAlpha ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
  // Must match `format`: the row and buffer sizes follow from this one, while libspng writes
  // pixels in the other.
  const PixelFormat pixelFormat = hasAlpha ? PixelFormat::RGBA32 : PixelFormat::RGB24;
  const int factor = BoxFactor(ihdr.width, ihdr.height, maxPixels);
  const auto width = static_cast<int>(ihdr.width);
  const auto height = static_cast<int>(ihdr.height);
  // Interlaced images arrive in several passes over the picture, not as finished rows from top to
  // bottom, so they cannot be averaged with one row in memory. At factor 1 the whole image is
  // decoded in place and interlacing does no harm.
  if (factor > 1 && ihdr.interlace_method != SPNG_INTERLACE_NONE) {
    return Fail(Describe("cannot decode PNG", sourceName,
                         "interlaced and larger than the screen can show"));
  }
  // Rounds up so that a partial last block gets a pixel of its own: a width of 10 with factor 4
  // becomes 3.
  Result<TexturePtr> made = MakeBudgetedTexture((width + factor - 1) / factor,
                                                (height + factor - 1) / factor, pixelFormat);
  if (!made) return Fail(Describe("cannot decode PNG", sourceName, made.error()));
  TexturePtr texture = std::move(*made);
  std::size_t needed = 0;
  if (int code = spng_decoded_image_size(ctx.get(), format, &needed)) return failed(code);
  if (factor == 1) {
    // `needed` is the size of the full source image, so it can be compared with the texture only
    // when nothing is scaled down. libspng writes that many bytes into the buffer.
    if (needed != texture->pixels().size())
      return Fail(Describe("cannot decode PNG", sourceName, "unexpected decoded size"));
    if (int code = spng_decode_image(ctx.get(), texture->pixels().data(), needed, format,
                                     SPNG_DECODE_TRNS)) {
      return failed(code);
    }
    return texture;
  }
  // With no buffer, the progressive flag just prepares the decoder; the pixels come from the
  // spng_decode_row calls in DecodeRowsScaledDown.
  if (int code = spng_decode_image(ctx.get(), nullptr, 0, format,
                                   SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE)) {
    return failed(code);
  }
  if (int code = DecodeRowsScaledDown(ctx.get(), width, height, factor, *texture)) {
    return failed(code);
  }
  return texture;
}

Result<std::vector<std::uint8_t>> EncodeJpeg(const Texture& texture, int quality) {
  TjHandle handle(tjInitCompress());
  if (!handle) return Fail(std::string("cannot encode JPEG: ") + tjGetErrorStr());
  if (texture.width() <= 0 || texture.height() <= 0)
    return Fail(std::string("cannot encode JPEG '") + texture.name + "': empty texture");
  // A null pointer makes tjCompress2 allocate the output itself and report where it is and how
  // long.
  unsigned char* output = nullptr;
  unsigned long outputSize = 0;
  const int pixelFormat = texture.format() == PixelFormat::RGB24 ? TJPF_RGB : TJPF_RGBA;
  const int result =
      tjCompress2(handle.get(), texture.pixels().data(), texture.width(),
                  static_cast<int>(texture.stride()), texture.height(), pixelFormat, &output,
                  &outputSize, TJSAMP_420, std::clamp(quality, 1, 100), TJFLAG_FASTDCT);
  // Takes ownership before the result is checked, so a buffer left by a failed compression is
  // freed too.
  std::unique_ptr<unsigned char, decltype(&tjFree)> owned(output, &tjFree);
  if (result != 0)
    return Fail(std::string("cannot encode JPEG '") + texture.name +
                "': " + tjGetErrorStr2(handle.get()));
  return std::vector<std::uint8_t>(output, output + outputSize);
}

Result<std::vector<std::uint8_t>> EncodePng(const Texture& texture) {
  const auto failed = [&](std::string_view why) {
    return Fail(std::string("cannot encode PNG '") + texture.name + "': " + std::string(why));
  };
  if (texture.width() <= 0 || texture.height() <= 0) return failed("empty texture");
  SpngContext ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return failed("out of memory");
  // Makes libspng gather the file in memory, for spng_get_png_buffer to hand over at the end. It
  // must be set before encoding starts.
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  // Screen content (flat fills, text on plain ground) compresses as well without row
  // filters as with libspng's adaptive choice among all five, which tries every filter on
  // every row. Filters off at level 3 encode a 1080x1920 capture 5-7 times as fast as
  // adaptive filters at level 3, for a file of about the same size (bench_image_codec).
  spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
  spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 3);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(texture.width());
  ihdr.height = static_cast<std::uint32_t>(texture.height());
  ihdr.bit_depth = 8;
  // SPNG_FMT_PNG below says that the pixels are laid out as this header describes, so the colour
  // type has to follow the texture's format.
  ihdr.color_type = texture.format() == PixelFormat::RGB24 ? SPNG_COLOR_TYPE_TRUECOLOR
                                                           : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  if (int code = spng_set_ihdr(ctx.get(), &ihdr)) return failed(spng_strerror(code));
  if (int code = spng_encode_image(ctx.get(), texture.pixels().data(), texture.pixels().size(),
                                   SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE)) {
    return failed(spng_strerror(code));
  }
  std::size_t size = 0;
  int code = 0;
  // The finished buffer now belongs to the caller, not to the context, and comes from malloc,
  // hence the separate deleter.
  std::unique_ptr<void, MallocDeleter> buffer(spng_get_png_buffer(ctx.get(), &size, &code));
  if (!buffer) return failed(spng_strerror(code));
  const auto* begin = static_cast<const std::uint8_t*>(buffer.get());
  return std::vector<std::uint8_t>(begin, begin + size);
}

Result<std::vector<std::uint8_t>> EncodeImage(const Texture& texture, ImageFormat format,
                                              int quality) {
  switch (format) {
    case ImageFormat::Jpeg:
      return EncodeJpeg(texture, quality);
    case ImageFormat::Png:
      // PNG is lossless, so `quality` has no effect here.
      return EncodePng(texture);
    case ImageFormat::Unknown:
      break;
  }
  return Fail(std::string("cannot encode '") + texture.name + "': no image format given");
}

}  // namespace pelko
