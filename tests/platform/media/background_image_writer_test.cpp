/*
 * Queues pictures on a BackgroundImageWriter and reads the files back once the writer says it is
 * done. Finish() is the point after which the files may be examined, and its status also carries a
 * write failure; destroying the writer is the other way to have the queue written out. Each test
 * works in a folder of its own and removes it at the end.
 */
#include "platform/media/background_image_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/media/texture_io.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

// The seed shifts each byte, modulo 256, so pictures with seeds 0 and 9 differ in every byte and a
// mix-up between them can't pass the comparison.
TexturePtr Stripes(int seed) {
  auto texture = std::make_shared<Texture>(64, 48, PixelFormat::RGB24);
  auto pixels = texture->pixels();
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(i * 7 + seed);
  return texture;
}

fs::path FreshFolder() {
  // The random suffix keeps runs on the same machine out of each other's files.
  const fs::path folder =
      fs::temp_directory_path() / ("pelko-writer-" + std::to_string(std::random_device{}()));
  fs::create_directories(folder);
  return folder;
}

TEST(BackgroundImageWriter, FinishSeesEveryQueuedPictureWholeAndTheLastOfTwoToOneFile) {
  const fs::path folder = FreshFolder();
  BackgroundImageWriter writer;
  for (int i = 0; i < 5; ++i)
    writer.Save(Stripes(i), folder / ("shot" + std::to_string(i) + ".png"), ImageFormat::Png);
  writer.Save(Stripes(9), folder / "shot0.png", ImageFormat::Png);  // replaces the first
  ASSERT_TRUE(writer.Finish());
  for (int i = 0; i < 5; ++i) {
    auto loaded = LoadTexture(folder / ("shot" + std::to_string(i) + ".png"));
    ASSERT_TRUE(loaded) << loaded.error();
    // File 0 was queued twice, so it must hold seed 9. PNG is lossless, which allows an exact
    // comparison.
    const TexturePtr written = Stripes(i == 0 ? 9 : i);
    const auto expected = written->pixels();
    const auto got = (*loaded)->pixels();
    EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin(), expected.end())) << i;
  }
  fs::remove_all(folder);
}

TEST(BackgroundImageWriter, AFailedWriteIsAnsweredOnceAndTheOthersStillLand) {
  const fs::path folder = FreshFolder();
  // A plain file takes the name where the next path needs a folder, so that write must fail. The
  // temporary stream closes at the end of the statement.
  std::ofstream(folder / "not-a-folder") << "x";
  BackgroundImageWriter writer;
  writer.Save(Stripes(1), folder / "not-a-folder" / "shot.png", ImageFormat::Png);
  writer.Save(Stripes(2), folder / "after.jpg", ImageFormat::Jpeg);
  const Status first = writer.Finish();
  ASSERT_FALSE(first);
  EXPECT_NE(first.error().find("not-a-folder"), std::string::npos) << first.error();
  EXPECT_TRUE(fs::exists(folder / "after.jpg"));
  // The first Finish() handed the error over, so a second one with nothing new queued succeeds.
  EXPECT_TRUE(writer.Finish());  // nothing new failed
  fs::remove_all(folder);
}

TEST(BackgroundImageWriter, DestroyingItWritesWhatIsStillQueued) {
  const fs::path folder = FreshFolder();
  {
    // The inner scope destroys the writer before the files are read, and Finish() is deliberately
    // not called.
    BackgroundImageWriter writer;
    for (int i = 0; i < 3; ++i)
      writer.Save(Stripes(i), folder / (std::to_string(i) + ".png"), ImageFormat::Png);
  }
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(LoadTexture(folder / (std::to_string(i) + ".png")));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace pelko
