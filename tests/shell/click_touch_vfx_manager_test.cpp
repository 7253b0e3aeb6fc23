/*
 * Checks that a press by mouse button or finger spawns one short-lived copy of a template under
 * the container and that a click restarts the sound. The fixture wires the manager to a container,
 * a hidden template and an audio source, then steps one frame so it starts. Tests count the
 * container's children to find effects and pull frames from the mix bus to find sound.
 */
#include "shell/click_touch_vfx_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/mix_bus.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/widget_test_support.h"
#include "support/fingers.h"

namespace pelko {
namespace {

struct ClickTouchVFXManagerTest : ::testing::Test {
  Engine engine;
  // These references are filled in the order written: the engine comes before any object, and the
  // canvas before the two rects placed on it.
  GameObject& canvas = testing::MakeCanvas();
  GameObject& container = testing::MakeRect("Effects", canvas, {0, 0, 1080, 1920});
  GameObject& prefab = testing::MakeImageRect("Ripple", canvas, {0, 0, 80, 80});
  AudioMixer& mixer = GameObject::Create("Audio").AddComponent<AudioMixer>();
  AudioSource& sound = GameObject::Create("Sfx").AddComponent<AudioSource>();
  SoundClipPtr click = SoundClip::Constant(1000, 0.5f, 0.5f);
  ClickTouchVFXManager* manager = nullptr;
  testing::Pointer pointer{engine};

  ClickTouchVFXManagerTest() {
    prefab.SetActive(false);
    sound.mixer = &mixer;
    GameObject& host = GameObject::Create("ClickTouchVFX");
    manager = &host.AddComponent<ClickTouchVFXManager>();
    manager->vfxContainer = &container;
    manager->vfxPrefab = &prefab;
    manager->SfxAudioSource = &sound;
    manager->SfxAudioClip = click;
    engine.Step(Engine::kDefaultStep);
  }

  [[nodiscard]] std::size_t Effects() const { return container.ChildCount(); }
  // How many of the next `frames` mixed frames carry sound.
  std::size_t SoundingFrames(std::size_t frames) {
    // Each call consumes the frames it mixes, so the next one goes on where this one stopped.
    std::vector<float> out(frames * kMixChannels, 0.f);
    mixer.bus()->Mix(out.data(), frames);
    std::size_t sounding = 0;
    for (std::size_t i = 0; i < frames; ++i) sounding += out[i * kMixChannels] != 0 ? 1 : 0;
    return sounding;
  }
};

TEST_F(ClickTouchVFXManagerTest,
       EachClickSpawnsOneShownEffectAtThePointerGoneAfterPointEightSeconds) {
  EXPECT_FLOAT_EQ(sound.volume, 0.25f);
  pointer.Click({300, 500});
  ASSERT_EQ(Effects(), 1u);
  GameObject& effect = container.Child(0);
  EXPECT_TRUE(effect.activeSelf());
  EXPECT_EQ(effect.transform().position(), (Vec3{300, 500, 0}));
  EXPECT_EQ(effect.transform().localScale, Vec3::One());
  // 0.7 and then 0.85 seconds bracket the 0.8 second life.
  engine.RunFor(0.7);
  EXPECT_EQ(Effects(), 1u);
  engine.RunFor(0.15);
  EXPECT_EQ(Effects(), 0u);
  EXPECT_FALSE(prefab.activeSelf());  // the template stays hidden and in place
}

TEST_F(ClickTouchVFXManagerTest, TheSecondaryButtonAndAFingerTapSpawnToo) {
  InputFeed::SetMousePosition({100, 100});
  InputFeed::SetMouseButton(1, true);
  pointer.Step();
  InputFeed::SetMouseButton(1, false);
  pointer.Step();
  // Press and release together give one effect, so the release spawns nothing.
  EXPECT_EQ(Effects(), 1u);
  testing::Fingers fingers(engine);
  fingers.Down({700, 900});
  fingers.MoveTo({720, 900});  // holding and moving spawns nothing more
  fingers.Up();
  ASSERT_EQ(Effects(), 2u);
  // The effect stays where the finger went down, at x 700, not at 720 where it moved.
  EXPECT_EQ(container.Child(1).transform().position(), (Vec3{700, 900, 0}));
}

TEST_F(ClickTouchVFXManagerTest, EachTapRestartsTheClickSound) {
  pointer.Click({300, 500});
  EXPECT_TRUE(sound.isPlaying());
  EXPECT_EQ(sound.clip, click);
  // The clip has 1000 frames, so 200 are left here; without a restart the next 800 would hold only
  // those 200 with sound.
  EXPECT_EQ(SoundingFrames(800), 800u);
  pointer.Click({310, 500});
  // Restarted from the beginning: the whole clip again, not the 200 frames left.
  EXPECT_EQ(SoundingFrames(800), 800u);
  EXPECT_EQ(SoundingFrames(800), 200u);
}

}  // namespace
}  // namespace pelko
