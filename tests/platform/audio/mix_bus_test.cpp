/*
 * Mixes short clips of known sample values into a buffer and compares single frames with sums
 * worked out by hand. A voice's output is its sample times its own volume, its owner's volume and
 * the gain of its group chain. The bus keeps voice positions between calls, so each mix continues
 * where the previous one stopped and the order of the calls matters.
 */
#include "platform/audio/mix_bus.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelko {
namespace {

// A clip whose left channel counts frames (0, 0.1, 0.2, ...) so positions can be read back.
SoundClipPtr Ramp(std::size_t frames) {
  // Samples are interleaved, left then right; the right channel is the negated left, so swapped
  // channels would show.
  auto clip = std::make_shared<SoundClip>();
  for (std::size_t i = 0; i < frames; ++i) {
    clip->samples.push_back(0.1f * static_cast<float>(i));
    clip->samples.push_back(-0.1f * static_cast<float>(i));
  }
  return clip;
}

// Each call also advances the playing voices by the given number of frames.
std::vector<float> MixFrames(MixBus& bus, std::size_t frames) {
  std::vector<float> out(frames * kMixChannels, 0.f);
  bus.Mix(out.data(), frames);
  return out;
}

TEST(DecibelsToGain, FollowsTwentyLogTenAndIsSilentFromMinusEighty) {
  struct Case {
    float decibels;
    float gain;
  };
  // The gain is 10^(dB/20): -40 dB gives 10^-2 = 0.01. From -80 dB down it is cut to exactly zero.
  for (Case c : {Case{0.f, 1.f}, Case{-6.0206f, 0.5f}, Case{20.f, 10.f}, Case{-40.f, 0.01f},
                 Case{-80.f, 0.f}, Case{-120.f, 0.f}}) {
    EXPECT_NEAR(DecibelsToGain(c.decibels), c.gain, 1e-4f) << c.decibels << " dB";
  }
}

TEST(MixBus, GroupGainIsTheProductOfItsChainAndExposedLevelsChangeIt) {
  MixBus bus;
  const int master = bus.AddGroup("Master", -1, "GlobalVolume", -6.0206f);
  const int music = bus.AddGroup("Music", master, "MusicVolume", -6.0206f);
  const int sfx = bus.AddGroup("SFX", master, "SFXVolume", 0.f);
  // Music is 0.5 * 0.5 = 0.25 through its parent, and SFX is 1 * 0.5. The voice below, at volume
  // 0.8, therefore comes out at 0.8 * 0.25 = 0.2.
  EXPECT_NEAR(bus.GroupGain(music), 0.25f, 1e-4f);
  EXPECT_NEAR(bus.GroupGain(sfx), 0.5f, 1e-4f);

  bus.StartVoice({SoundClip::Constant(64, 1.f, -1.f), 1, music, 0.8f, true});
  std::vector<float> out = MixFrames(bus, 4);
  EXPECT_NEAR(out[0], 0.2f, 1e-4f);
  EXPECT_NEAR(out[1], -0.2f, 1e-4f);

  EXPECT_TRUE(bus.SetFloat("GlobalVolume", kSilentDecibels));
  EXPECT_EQ(bus.GetFloat("GlobalVolume"), kSilentDecibels);
  EXPECT_FLOAT_EQ(MixFrames(bus, 4)[0], 0.f);
  EXPECT_FALSE(bus.SetFloat("NoSuchVolume", 0.f));
  EXPECT_FALSE(bus.GetFloat("NoSuchVolume").has_value());
}

TEST(MixBus, OneShotsOverlapAndEachEndsOnItsOwn) {
  MixBus bus;
  bus.StartVoice({SoundClip::Constant(8, 0.25f, 0.25f), 7, -1, 1.f, false, true});
  bus.StartVoice({SoundClip::Constant(4, 0.25f, 0.25f), 7, -1, 1.f, false, true, 0.5f});
  std::vector<float> out = MixFrames(bus, 6);
  // The second voice is scaled by half: 0.25 + 0.25 * 0.5 = 0.375.
  EXPECT_NEAR(out[0], 0.375f, 1e-5f);                // both
  EXPECT_NEAR(out[4 * kMixChannels], 0.25f, 1e-5f);  // the short one has ended
  EXPECT_EQ(bus.VoiceCount(), 1u);
  EXPECT_TRUE(bus.IsPlaying(7, true));
  EXPECT_FALSE(bus.IsPlaying(7, false));  // one-shots are not the Play clip

  (void)MixFrames(bus, 6);
  EXPECT_EQ(bus.VoiceCount(), 0u);
}

TEST(MixBus, LoopingClipWrapsAndAPlainOneStopsAtItsEnd) {
  MixBus bus;
  bus.StartVoice({Ramp(3), 1, -1, 1.f, true});
  bus.StartVoice({Ramp(3), 2, -1, 1.f, false});
  std::vector<float> out = MixFrames(bus, 7);
  // The ramp is 0, 0.1, 0.2. Both voices add up for three frames, then the loop goes on alone.
  // Seven frames leave it at position 1.
  const float expected[] = {0.f, 0.2f, 0.4f, 0.f, 0.1f, 0.2f, 0.f};  // loop + plain
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_NEAR(out[i * kMixChannels], expected[i], 1e-5f) << "frame " << i;
  }
  EXPECT_TRUE(bus.IsPlaying(1));
  EXPECT_FALSE(bus.IsPlaying(2));
  // The loop carries on from where the last buffer left it.
  EXPECT_NEAR(MixFrames(bus, 1)[0], 0.1f, 1e-5f);
}

TEST(MixBus, OwnerVolumeAndStopReachOnlyThatOwnersVoices) {
  MixBus bus;
  bus.StartVoice({SoundClip::Constant(16, 0.5f, 0.5f), 1, -1, 1.f, true});
  bus.StartVoice({SoundClip::Constant(16, 0.5f, 0.5f), 1, -1, 1.f, false, true, 0.5f});
  bus.StartVoice({SoundClip::Constant(16, 0.1f, 0.1f), 2, -1, 1.f, true});
  // The owner's volume multiplies with a one-shot's own scale instead of replacing it: 0.5 * 0.5 *
  // 0.5 = 0.125.
  bus.SetOwnerVolume(1, 0.5f);
  EXPECT_NEAR(MixFrames(bus, 1)[0], 0.25f + 0.125f + 0.1f, 1e-5f);
  // Passing false spares the owner's one-shots; the call without it stops those too.
  bus.StopVoices(1, false);
  EXPECT_NEAR(MixFrames(bus, 1)[0], 0.125f + 0.1f, 1e-5f);
  bus.StopVoices(1);
  EXPECT_NEAR(MixFrames(bus, 1)[0], 0.1f, 1e-5f);
}

}  // namespace
}  // namespace pelko
