#pragma once
// Loads the app's scenes from their files (scene_builder.h has the format): at once, or in
// the background with a progress value. A background load reads and parses the file on a
// worker thread; the objects are built on the frame loop, in the scene-loads phase of the
// first frame after the parse finished (and after allowSceneActivation is set), so game
// code never sees a half-built scene. Loads finish in the order they were started.
//
// Whoever owns the engine makes one loader for it (main, a test) and destroys it before
// the engine; game code reaches it
// through SceneLoader::Current(). Scenes are found as <folder>/<name>.json; the build list
// (<folder>/build.json, {"scenes": ["Start", "Main"]}, or SetBuildList) numbers them.
//
//   SceneLoader loader(engine, scenesFolder);
//   std::shared_ptr<AsyncOperation> load = loader.LoadSceneAsync(1, LoadSceneMode::Additive);
//   while (!load->isDone()) { bar.value = load->progress(); co_await NextFrame(); }
//   if (!load->error().empty()) Log::Error("{}", load->error());
//
// Everything but the worker's parse runs on the frame-loop thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/callback_list.h"
#include "platform/engine/engine.h"
#include "platform/engine/result.h"
#include "platform/engine/scene_builder.h"

namespace pelko {

// The handle of a background load or unload.
class AsyncOperation {
 public:
  // 0 to 0.9 while the file is read and parsed; it stays at 0.9 while activation is held
  // back, and reaches 1 when the scene is in place (or the load failed).
  [[nodiscard]] float progress() const { return progress_.load(); }
  [[nodiscard]] bool isDone() const { return done_; }
  // Cleared, a finished parse waits; set again, the scene is built on the next frame.
  bool allowSceneActivation = true;
  // Empty on success; otherwise names the file, object and field that failed.
  [[nodiscard]] const std::string& error() const { return error_; }
  // The loaded scene once done (null for an unload or a failure).
  [[nodiscard]] Scene* scene() const { return scene_; }
  // Invoked on the frame loop when the operation is done.
  CallbackList<> completed;

  // Blocks until the background part (reading and parsing) is over or the time-out
  // passes; for tools and tests that must not race the worker. The frame loop never
  // waits.
  bool WaitForBackgroundWork(std::chrono::milliseconds timeout);

 private:
  friend class SceneLoader;
  struct Parse;  // shared with the worker
  std::shared_ptr<Parse> parse_;
  std::atomic<float> progress_{0};
  bool done_ = false;
  std::string error_;
  Scene* scene_ = nullptr;
};

class SceneLoader {
 public:
  SceneLoader(Engine& engine, std::filesystem::path folder);
  ~SceneLoader();
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  static SceneLoader& Current();
  static SceneLoader* TryCurrent();

  // The app's scenes by build number; read from <folder>/build.json when it exists.
  void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  [[nodiscard]] const std::vector<std::string>& buildList() const { return buildList_; }
  // The name of the scene with that build number, or empty.
  [[nodiscard]] std::string SceneNameAt(int buildIndex) const;

  // Loads at once (parsing on this thread).
  [[nodiscard]] Result<Scene*> LoadScene(std::string_view name, LoadSceneMode mode);
  [[nodiscard]] Result<Scene*> LoadSceneFromText(std::string_view text, std::string_view fileName,
                                                 LoadSceneMode mode);

  // Loads in the background. A bad name or build number gives an operation that fails on
  // the next frame, like any other load failure.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode);
  std::shared_ptr<AsyncOperation> LoadSceneAsyncFromText(std::string text, std::string fileName,
                                                         LoadSceneMode mode);

  // Unloads on the next frame's scene-loads phase: the scene's objects are destroyed
  // (with OnDisable and OnDestroy) and the scene is forgotten.
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene& scene);

 private:
  struct Pending {
    std::shared_ptr<AsyncOperation> operation;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::string fileName;
    std::string sceneName;
    Scene* unload = nullptr;  // set for an unload
  };
  enum class Source { File, Text, Error };
  std::shared_ptr<AsyncOperation> Start(std::string fileName, std::string sceneName,
                                        LoadSceneMode mode, std::string text, Source source);
  [[nodiscard]] Result<std::filesystem::path> SceneFile(std::string_view name) const;
  void OnSceneLoadsPhase();
  void Finish(Pending& pending);

  Engine& engine_;
  std::filesystem::path folder_;
  std::vector<std::string> buildList_;
  std::vector<Pending> pending_;
  Engine::HookToken hook_ = 0;
  SceneLoader* previous_ = nullptr;
};

}  // namespace pelko
