/*
 * Writes small WAV files into a temporary folder and loads them, first directly by path and then
 * through the asset loader found in the component registry. The checks cover conversion to
 * interleaved stereo floats, error texts that name what failed, and sharing of a clip between
 * requests.
 */
#include "platform/audio/sound_clip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/sound_assets.h"
#include "platform/engine/reflection.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

// A 16-bit PCM WAV of mono samples at `rate`.
void WriteWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples,
              std::uint32_t rate) {
  std::ofstream out(file, std::ios::binary);
  // Bytes are written lowest first, as WAV requires, whatever the byte order of the machine.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](std::uint16_t v) {
    out.put(static_cast<char>(v & 0xff));
    out.put(static_cast<char>(v >> 8));
  };
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out << "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36.
  u32(36 + bytes);
  out << "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out << "data";
  u32(bytes);
  for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
}

TEST(LoadSoundClip, ConvertsAMonoWavToStereoAtTheMixRate) {
  testing::TempFolder temp;
  const std::filesystem::path file = temp.path() / "half.wav";
  // 16384 of 32768 is 0.5, the value expected in both channels.
  WriteWav(file, std::vector<std::int16_t>(24000, 16384), 24000);  // 1 s at half scale
  Result<SoundClipPtr> clip = LoadSoundClip(file);
  ASSERT_TRUE(clip) << clip.error();
  EXPECT_EQ((*clip)->name, "half");
  EXPECT_NEAR((*clip)->length(), 1.f, 0.01f);
  const std::vector<float>& samples = (*clip)->samples;
  // Clearing the lowest bit lands on a left sample: with 3 frames, 6 / 2 = 3 becomes 2.
  const std::size_t middle = (samples.size() / 2) & ~std::size_t{1};
  EXPECT_NEAR(samples[middle], 0.5f, 0.01f);
  EXPECT_NEAR(samples[middle + 1], 0.5f, 0.01f);
}

TEST(LoadSoundClip, FailuresNameTheFile) {
  testing::TempFolder temp;
  const std::filesystem::path garbage = temp.path() / "not-a-sound.wav";
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // loading.
  std::ofstream(garbage) << "this is no RIFF file";
  for (const std::filesystem::path& file : {temp.path() / "missing.wav", garbage}) {
    Result<SoundClipPtr> clip = LoadSoundClip(file);
    ASSERT_FALSE(clip);
    EXPECT_NE(clip.error().find(file.string()), std::string::npos) << clip.error();
  }
}

TEST(SoundAssetLoader, SharesAClipByResourceNameAndNamesAMissingOne) {
  testing::TempFolder temp;
  std::filesystem::create_directories(temp.path() / "Audio");
  WriteWav(temp.path() / "Audio" / "tick.wav", std::vector<std::int16_t>(480, 1000), 48000);
  // The root folder is registered here; names are then relative to it and carry no extension.
  RegisterSoundAssetLoaders(temp.path());
  const auto* load = ComponentRegistry::Instance().FindAssetLoader(typeid(SoundClip));
  ASSERT_NE(load, nullptr);
  Result<std::shared_ptr<void>> first = (*load)("Audio/tick");
  Result<std::shared_ptr<void>> second = (*load)("Audio/tick");
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second);
  // Both results are still held, so equal pointers mean one shared clip and not a reused address.
  EXPECT_EQ(first->get(), second->get());
  Result<std::shared_ptr<void>> missing = (*load)("Audio/none");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("Audio/none"), std::string::npos) << missing.error();
}

}  // namespace
}  // namespace pelko
