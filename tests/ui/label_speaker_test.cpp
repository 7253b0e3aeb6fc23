#include "ui/label_speaker.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/widgets/label.h"

namespace pelko {
namespace {

// The gate's speaker button: the prompt as shown becomes a clip, made again only when the
// prompt changed.
TEST(LabelSpeaker, SpeaksTheLabelsTextAndSynthesisesAgainOnlyForANewText) {
  Engine engine;
  GameObject& prompt = GameObject::Create("Prompt");
  Label& label = prompt.AddComponent<Label>();
  label.SetText("Toca en este orden los números: dos, ocho, siete");
  GameObject& button = GameObject::Create("Speak");
  button.AddComponent<AudioSource>();
  LabelSpeaker& speaker = button.AddComponent<LabelSpeaker>();
  speaker.label = &label;
  engine.StepFrames(1);

  speaker.Speak();
  ASSERT_TRUE(speaker.lastClip());
  const SoundClipPtr first = speaker.lastClip();
  EXPECT_GT(first->length(), 1.f);
  speaker.Speak();
  EXPECT_EQ(speaker.lastClip(), first) << "the same prompt is not synthesised again";
  label.SetText("Toca en este orden los números: uno, cuatro, nueve");
  speaker.Speak();
  EXPECT_NE(speaker.lastClip(), first);
}

}  // namespace
}  // namespace pelko
