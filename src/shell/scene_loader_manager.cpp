/*
 * Runs a scene load as one coroutine in fixed stages: show the overlay, hold it for the minimum
 * time, load, unload the scene left behind, activate the new one and announce it. The load is
 * requested only after the minimum wait, so the two times add up instead of overlapping. Hiding is
 * a separate coroutine, started by the load itself or by the caller, and it is the one that sets
 * sceneLoadedReady.
 */
#include "shell/scene_loader_manager.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_loader.h"
#include "platform/widgets/slider.h"

namespace pelko {

namespace {

// Compares addresses without dereferencing the scene, so a pointer to one that has since been
// unloaded can be passed.
bool IsLoaded(const Engine& engine, const Scene* scene) {
  for (const Scene* each : engine.LoadedScenes()) {
    if (each == scene) return true;
  }
  return false;
}

}  // namespace

float LoaderBarValue(float progress) {
  return progress >= 0.89f ? 1.0f : progress;
}

// Waiting 1 s of the 2 with no load progress gives 0.5 * 0.5 = 0.25; after the full wait, a
// progress of 0.4 gives 0.5 + 0.5 * 0.4 = 0.7.
float LoaderScreenBarValue(float waitedSeconds, float loadProgress) {
  const float waited = std::clamp(waitedSeconds / kLoaderMinimumSeconds, 0.0f, 1.0f);
  return kLoaderWaitShare * waited + (1 - kLoaderWaitShare) * LoaderBarValue(loadProgress);
}

void SceneLoaderManager::Start() {
  // Hidden before any load starts, because the load process turns the overlay on and a later hide
  // could undo that.
  if (GameObject* overlay = uiContainer.Get()) overlay->SetActive(false);
  if (loadToOnStart) StartSceneLoader(loadToScene, LoadSceneMode::Additive, true, true);
}

void SceneLoaderManager::StartSceneLoader(int sceneID, LoadSceneMode loadSceneMode,
                                          bool autoHideOnComplete, bool unloadPreviousScene) {
  StartRoutine(SceneLoaderProcess(sceneID, loadSceneMode, autoHideOnComplete, unloadPreviousScene));
}

void SceneLoaderManager::HideLoader() {
  StartRoutine(HideLoaderProcess());
}

void SceneLoaderManager::SetBar(float value) {
  if (Slider* bar = loaderSlider.Get()) bar->SetValue(value);
}

Routine SceneLoaderManager::SceneLoaderProcess(int sceneID, LoadSceneMode loadSceneMode,
                                               bool autoHideOnComplete, bool unloadPreviousScene) {
  SceneLoader* loader = SceneLoader::TryCurrent();
  const std::string sceneName = loader ? loader->SceneNameAt(sceneID) : std::string();
  Log::Info("Start Loading: {} Scene", sceneName);
  sceneLoadedReady = false;
  isShowing = true;
  SetBar(0);
  onStartLoadingEvent.Invoke();
  if (GameObject* overlay = uiContainer.Get()) overlay->SetActive(true);
  const double shownAt = Time::time();
  for (;;) {
    const auto waited = static_cast<float>(Time::time() - shownAt);
    if (waited >= kLoaderMinimumSeconds) break;
    SetBar(LoaderScreenBarValue(waited, 0));
    co_await NextFrame();
  }

  // Looked up again because the wait spans many frames and the earlier pointer may be out of date.
  loader = SceneLoader::TryCurrent();
  if (!loader) {
    Log::Error("No scene loader: scene {} not loaded", sceneID);
    co_return;
  }
  Engine& engine = Engine::Current();
  // Only an additive load leaves a previous scene behind to unload.
  Scene* previous = nullptr;
  if (loadSceneMode == LoadSceneMode::Additive) previous = &engine.ActiveScene();
  Log::Info("Current Scene: {}", previous ? previous->name() : std::string());
  std::shared_ptr<AsyncOperation> load = loader->LoadSceneAsync(sceneID, loadSceneMode);
  while (!load->isDone()) {
    SetBar(LoaderScreenBarValue(kLoaderMinimumSeconds, load->progress()));
    co_await NextFrame();
  }
  // The loop ends without drawing the finished progress, so the bar is set once more.
  SetBar(LoaderScreenBarValue(kLoaderMinimumSeconds, load->progress()));
  if (!load->error().empty()) Log::Error("{}", load->error());

  // The remembered scene may have gone meanwhile (another load); only a live one is unloaded.
  if (unloadPreviousScene && previous && previous != load->scene() && IsLoaded(engine, previous)) {
    std::shared_ptr<AsyncOperation> unloading = loader->UnloadSceneAsync(*previous);
    while (!unloading->isDone()) co_await NextFrame();
    Log::Info("Unload Previous Scene Complete!");
  }
  if (Scene* loaded = load->scene()) engine.SetActiveScene(*loaded);

  onLoadCompleteEvent.Invoke();
  Log::Info("Loading Scene Complete!");
  if (autoHideOnComplete) HideLoader();
  co_await NextFrame();
}

Routine SceneLoaderManager::HideLoaderProcess() {
  // sceneLoadedReady turns true half a second after the hide is requested, not when the load ends.
  co_await WaitForSeconds(0.5f);
  sceneLoadedReady = true;
  if (GameObject* screen = loadingScreen.Get()) {
    if (auto* animator = screen->GetComponent<Animator>()) animator->SetTrigger("Hide");
  }
  isShowing = false;
}

}  // namespace pelko
