#pragma once
// Loads another scene of the app by build number behind a loading screen with a progress
// bar: the screen stays up at least 2 s, the previous scene can be unloaded, the new scene
// becomes the active one and the screen leaves through its "Hide" animation (at once, or
// when the caller calls HideLoader). A start-up scene uses it to load the main scene
// additively when it starts (`loadToOnStart`).
//
//   loader->StartSceneLoader(1, LoadSceneMode::Additive, true, true);
//   ... poll loader->sceneLoadedReady, or listen to onLoadCompleteEvent
//
// Ownership: the overlay, the loading screen and the bar are scene objects it refers to; the
// scenes belong to the engine and its SceneLoader (SceneLoader::Current()).

#include <boost/describe.hpp>

#include "platform/engine/event_list.h"
#include "platform/engine/scene_builder.h"
#include "shell/manager_singleton.h"

namespace pelko {

class Slider;

// What the bar shows for a load's progress: a load held at 0.9 until its scene is built
// would otherwise sit just short of full, so from 0.89 on the bar is full.
[[nodiscard]] float LoaderBarValue(float progress);

// The bar covers the whole time the screen is up: the first `kLoaderWaitShare` of it fills
// while the screen's minimum time passes, the rest with the load's own progress. A scene
// that loads in a few frames would otherwise leave the bar empty for two seconds and then
// fill it at once.
inline constexpr float kLoaderWaitShare = 0.5f;
inline constexpr float kLoaderMinimumSeconds = 2.0f;
[[nodiscard]] float LoaderScreenBarValue(float waitedSeconds, float loadProgress);

class SceneLoaderManager : public Manager<SceneLoaderManager> {
 public:
  Ref<GameObject> uiContainer;
  Ref<GameObject> loadingScreen;  // animator with the trigger "Hide"
  Ref<Slider> loaderSlider;       // optional
  bool sceneLoadedReady = false;
  bool isShowing = false;
  bool loadToOnStart = false;
  int loadToScene = 1;
  EventList<> onStartLoadingEvent;
  EventList<> onLoadCompleteEvent;

  // Starts a load; a load already running is not checked for.
  void StartSceneLoader(int sceneID, LoadSceneMode loadSceneMode, bool autoHideOnComplete,
                        bool unloadPreviousScene);
  void HideLoader();

  BOOST_DESCRIBE_CLASS(SceneLoaderManager, (),
                       (dontDestroyOnLoad, uiContainer, loadingScreen, loaderSlider, loadToOnStart,
                        loadToScene, onStartLoadingEvent, onLoadCompleteEvent, HideLoader),
                       (), ())

 protected:
  void Start() override;

 private:
  Routine SceneLoaderProcess(int sceneID, LoadSceneMode loadSceneMode, bool autoHideOnComplete,
                             bool unloadPreviousScene);
  Routine HideLoaderProcess();
  void SetBar(float value);
};

}  // namespace pelko
