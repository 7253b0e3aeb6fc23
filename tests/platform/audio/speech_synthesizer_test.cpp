/*
 * Synthesizes speech and judges it by measurable traits, since the exact samples are not fixed
 * here. The clip is cut into short windows whose loudness is compared with the loudest one, which
 * tells speech from silence or a steady tone. Length, channel equality, empty text and an unknown
 * voice are checked as well.
 */
#include "platform/audio/speech_synthesizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pelko {
namespace {

// Loudness of 20 ms windows of the left channel.
std::vector<double> WindowLoudness(const SoundClip& clip) {
  // One fiftieth of a second of frames. A shorter remainder at the end is dropped, so a clip below
  // 20 ms gives an empty list.
  constexpr std::size_t kWindow = kMixSampleRate / 50;
  std::vector<double> loudness;
  for (std::size_t start = 0; start + kWindow <= clip.frames(); start += kWindow) {
    double sum = 0;
    for (std::size_t i = start; i < start + kWindow; ++i) {
      const double sample = clip.samples[i * kMixChannels];
      sum += sample * sample;
    }
    // This is the root mean square: a constant 0.5 gives 0.5, and silence gives 0.
    loudness.push_back(std::sqrt(sum / kWindow));
  }
  return loudness;
}

// Speech is loud in bursts (syllables) with quiet gaps between words, unlike silence or
// a steady tone, and its length follows the text.
TEST(SpeechSynthesizer, APromptBecomesSpeechNotSilenceAndLongerTextsTakeLonger) {
  const Result<SoundClipPtr> shortText = SynthesizeSpeech("Hola");
  ASSERT_TRUE(shortText) << shortText.error();
  const Result<SoundClipPtr> prompt =
      SynthesizeSpeech("Pide ayuda a una persona adulta. Toca los números ocho, tres y cinco.");
  ASSERT_TRUE(prompt) << prompt.error();
  const SoundClip& clip = **prompt;
  EXPECT_GT(clip.length(), 2.f);
  EXPECT_LT(clip.length(), 15.f);
  EXPECT_GT(clip.length(), (*shortText)->length() * 3);

  const std::vector<double> loudness = WindowLoudness(clip);
  const double loudest = *std::max_element(loudness.begin(), loudness.end());
  // Must stop the test here, because the limits below are fractions of this peak and mean nothing
  // for silence.
  ASSERT_GT(loudest, 0.05) << "silence";
  // Relative limits keep the check independent of the voice's level. With a peak of 0.2, loud is
  // above 0.06 and quiet below 0.01.
  const auto loud =
      std::count_if(loudness.begin(), loudness.end(), [&](double l) { return l > loudest * 0.3; });
  const auto quiet =
      std::count_if(loudness.begin(), loudness.end(), [&](double l) { return l < loudest * 0.05; });
  EXPECT_GT(loud, static_cast<long>(loudness.size() / 5)) << "speech fills much of the clip";
  EXPECT_GT(quiet, 2) << "speech pauses between words";
  // Left and right carry the same voice.
  for (std::size_t i = 0; i < clip.frames(); i += 997) {
    // Checking one frame in 997 samples the whole clip cheaply.
    ASSERT_FLOAT_EQ(clip.samples[i * 2], clip.samples[i * 2 + 1]);
  }
}

TEST(SpeechSynthesizer, AnEmptyTextIsAnEmptyClipAndAnUnknownVoiceIsNamed) {
  // Having nothing to say is a success with zero frames, not an error.
  const Result<SoundClipPtr> empty = SynthesizeSpeech("");
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_EQ((*empty)->frames(), 0u);
  const Result<SoundClipPtr> unknown = SynthesizeSpeech("Hola", "no-such-voice");
  ASSERT_FALSE(unknown);
  EXPECT_NE(unknown.error().find("no-such-voice"), std::string::npos) << unknown.error();
}

}  // namespace
}  // namespace pelko
