// The codecs on a screen-sized picture: what a screenshot save, an album listing and an
// upload cost. The picture is a gradient with noise, closer to a photo than a flat colour.
#include "platform/media/image_codec.h"

#include <benchmark/benchmark.h>

#include <random>

namespace pelko {
namespace {

TexturePtr ScreenPicture() {
  auto picture = std::make_shared<Texture>(1080, 1920, PixelFormat::RGB24);
  std::minstd_rand noise(7);
  auto pixels = picture->pixels();
  for (std::size_t i = 0; i < pixels.size(); i += 3) {
    const auto pixel = i / 3;
    pixels[i] = static_cast<std::uint8_t>(pixel % 1080 * 255 / 1080 + noise() % 16);
    pixels[i + 1] = static_cast<std::uint8_t>(pixel / 1080 * 255 / 1920);
    pixels[i + 2] = static_cast<std::uint8_t>(noise() % 64 + 96);
  }
  return picture;
}

void BM_EncodeJpegScreen(benchmark::State& state) {
  const auto picture = ScreenPicture();
  for (auto _ : state) benchmark::DoNotOptimize(EncodeJpeg(*picture));
}
BENCHMARK(BM_EncodeJpegScreen)->Unit(benchmark::kMillisecond);

void BM_DecodeJpegScreen(benchmark::State& state) {
  const auto jpeg = EncodeJpeg(*ScreenPicture());
  for (auto _ : state) benchmark::DoNotOptimize(DecodeImage(*jpeg));
}
BENCHMARK(BM_DecodeJpegScreen)->Unit(benchmark::kMillisecond);

void BM_EncodePngScreen(benchmark::State& state) {
  const auto picture = ScreenPicture();
  for (auto _ : state) benchmark::DoNotOptimize(EncodePng(*picture));
}
BENCHMARK(BM_EncodePngScreen)->Unit(benchmark::kMillisecond);

void BM_DecodePngScreen(benchmark::State& state) {
  const auto png = EncodePng(*ScreenPicture());
  for (auto _ : state) benchmark::DoNotOptimize(DecodeImage(*png));
}
BENCHMARK(BM_DecodePngScreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelko
