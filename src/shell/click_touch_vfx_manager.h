#pragma once
// A short-lived effect, with a click sound, wherever the reader clicks or taps. Each press
// of the primary or secondary pointer button (a tap counts as a primary press) copies the
// effect template at the pointer, under `vfxContainer`, restarts the click sound, and
// destroys the copy `destroyTimer` seconds later.
//
// Screen positions are used as they are (a screen-space canvas's world is screen pixels);
// with `useWorldPoint` they go through the camera to a point `depth` in front of it.
//
// The template, its container, the sound player and the clip are scene content; the
// manager owns only the copies it makes, each for destroyTimer seconds.

#include <boost/describe.hpp>

#include "platform/audio/audio_source.h"
#include "platform/audio/sound_clip.h"
#include "platform/render3d/camera.h"
#include "shell/manager_singleton.h"

namespace pelko {

class ClickTouchVFXManager : public Manager<ClickTouchVFXManager> {
 public:
  Ref<Camera> mainCamera;
  Ref<GameObject> vfxContainer;
  Ref<GameObject> vfxPrefab;
  Ref<AudioSource> SfxAudioSource;
  SoundClipPtr SfxAudioClip;
  float volume = 0.25f;
  // Kept for scenes that set it; the mixer plays clips at their own pitch.
  float pitch = 1;
  float destroyTimer = 0.8f;
  float depth = 0.1f;
  bool useWorldPoint = false;

  void Behavior_Start();
  void Behavior_Update();
  void ClickCheck();
  // Game consoles' path: an effect at the first touch every frame. No platform the app
  // runs on is a console, so Update never takes it.
  void TouchCheck();
  void GenerateVFX(Vec3 position);

  BOOST_DESCRIBE_CLASS(ClickTouchVFXManager, (),
                       (dontDestroyOnLoad, mainCamera, vfxContainer, vfxPrefab, SfxAudioSource,
                        SfxAudioClip, volume, pitch, destroyTimer, depth, useWorldPoint),
                       (), ())

 protected:
  void Start() override;
  void Update() override;

 private:
  Routine DestroyLater(Ref<GameObject> effect, float seconds);
  [[nodiscard]] Vec3 ScreenToWorldPoint(Vec3 screen);
};

}  // namespace pelko
