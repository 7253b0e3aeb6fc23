/*
 * Turns scene files into scenes by two routes. The direct loads read, parse and build in one call,
 * and don't wait for the queue. The background loads start a worker that parses into a shared
 * Parse, and queue an entry that the frame hook picks up once the worker has finished; the hook
 * then joins the worker, builds the scene and completes the operation. Unloads travel in the same
 * queue without a worker, so they keep their place among the loads.
 */
#include "platform/engine/scene_loader.h"

#include <algorithm>
#include <boost/json/monotonic_resource.hpp>
#include <cassert>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/engine/log.h"
#include "platform/engine/scene_includes.h"
#include "platform/store/path_guard.h"
#include "platform/store/record_json.h"

namespace pelko {

namespace {

// The loader constructed last; each one remembers the one before it and puts it back when
// destroyed, so nested loaders must end in reverse order.
SceneLoader* current = nullptr;

// While a background load waits to be built, the progress shows the parse as 0 to 0.9,
// as the usual engine does; 1 means done.
constexpr float kParsedProgress = 0.9f;

struct BuildListFile {
  std::vector<std::string> scenes;
};
BOOST_DESCRIBE_STRUCT(BuildListFile, (), (scenes))

Result<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("can't open scene file " + path.string());
  std::ostringstream text;
  // An empty file inserts nothing, which sets the fail bit of text and not of in, so it goes on as
  // an empty string for the parser to judge.
  text << in.rdbuf();
  if (in.bad()) return Fail("can't read scene file " + path.string());
  return std::move(text).str();
}

// Parses a scene file's text and places the files it includes.
Result<boost::json::value> ParseWithIncludes(std::string_view text,
                                             const std::filesystem::path& file,
                                             const std::filesystem::path& scenesFolder,
                                             boost::json::storage_ptr storage,
                                             const std::function<void(float)>& progress = {}) {
  // Only the scene's own text reports progress; included files are parsed without it, so the value
  // can stand still while they are read. Both steps get the same storage, which keeps the included
  // objects in the scene's arena.
  Result<boost::json::value> root = ParseSceneText(text, file.string(), storage, progress);
  if (!root) return root;
  if (Status placed = ExpandSceneIncludes(*root, scenesFolder, file, storage); !placed) {
    return placed.failure();
  }
  return root;
}

}  // namespace

// What the worker hands over: the parsed file, with the arena its memory lives in.
struct AsyncOperation::Parse {
  std::mutex mutex;
  std::condition_variable finishedChanged;
  bool finished = false;  // guarded by mutex; the fields below are the worker's until then
  // Must stay declared before root: members are destroyed in reverse order, and root's memory lies
  // in this arena.
  boost::json::monotonic_resource arena;
  std::optional<Result<boost::json::value>> root;
  std::thread worker;
};

// True means nothing is left to wait for, which also holds for an unload and for a load already
// completed, as neither has a parse_. The predicate covers a worker that finished before the wait
// began.
bool AsyncOperation::WaitForBackgroundWork(std::chrono::milliseconds timeout) {
  if (!parse_) return true;
  std::unique_lock lock(parse_->mutex);
  return parse_->finishedChanged.wait_for(lock, timeout, [&] { return parse_->finished; });
}

SceneLoader::SceneLoader(Engine& engine, std::filesystem::path folder)
    : engine_(engine), folder_(std::move(folder)), previous_(current) {
  current = this;
  hook_ = engine_.AddHook(FrameHook::SceneLoads, [this] { OnSceneLoadsPhase(); });
  const std::filesystem::path buildFile = folder_ / "build.json";
  // With an error code, a failed look at the disk counts as no build file instead of throwing.
  std::error_code ec;
  if (std::filesystem::exists(buildFile, ec)) {
    Result<std::string> text = ReadWholeFile(buildFile);
    Result<BuildListFile> list = text ? FromJson<BuildListFile>(*text) : text.failure();
    if (list) {
      buildList_ = std::move(list->scenes);
    } else {
      Log::Error("{}: {}", buildFile.string(), list.error());
    }
  }
}

// The hook goes first because it captures this. Each queued worker is then joined, which waits for
// its parse to end, since destroying a joinable std::thread terminates the program. Operations
// still queued never become done and their completed is not invoked.
SceneLoader::~SceneLoader() {
  engine_.RemoveHook(hook_);
  for (Pending& pending : pending_) {
    if (pending.operation->parse_ && pending.operation->parse_->worker.joinable()) {
      pending.operation->parse_->worker.join();
    }
  }
  if (current == this) current = previous_;
}

SceneLoader& SceneLoader::Current() {
  assert(current && "no scene loader: construct a pelko::SceneLoader first");
  return *current;
}

SceneLoader* SceneLoader::TryCurrent() {
  return current;
}

// With the list Start, Main, number 1 gives Main, while 2 and -1 give an empty name, which
// LoadSceneAsync turns into a failed operation.
std::string SceneLoader::SceneNameAt(int buildIndex) const {
  if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= buildList_.size()) return {};
  return buildList_[static_cast<std::size_t>(buildIndex)];
}

Result<std::filesystem::path> SceneLoader::SceneFile(std::string_view name) const {
  if (Status plain = CheckPlainName(name); !plain) {
    return Fail("bad scene name '" + std::string(name) + "': " + plain.error());
  }
  return folder_ / (std::string(name) + ".json");
}

Result<Scene*> SceneLoader::LoadScene(std::string_view name, LoadSceneMode mode) {
  Result<std::filesystem::path> file = SceneFile(name);
  if (!file) return file.failure();
  Result<std::string> text = ReadWholeFile(*file);
  if (!text) return text.failure();
  // The arena fills this stack buffer first and then takes heap memory. root is declared after the
  // arena, so it is destroyed before it.
  unsigned char initial[4096];
  boost::json::monotonic_resource arena(initial, sizeof initial);
  Result<boost::json::value> root = ParseWithIncludes(*text, *file, folder_, &arena);
  if (!root) return root.failure();
  return BuildScene(engine_, *root, file->string(), name, mode);
}

Result<Scene*> SceneLoader::LoadSceneFromText(std::string_view text, std::string_view fileName,
                                              LoadSceneMode mode) {
  unsigned char initial[4096];
  boost::json::monotonic_resource arena(initial, sizeof initial);
  // Text stands for a file at the top of the scenes folder.
  Result<boost::json::value> root = ParseWithIncludes(
      text, folder_ / std::filesystem::path(fileName).filename(), folder_, &arena);
  if (!root) return root.failure();
  return BuildScene(engine_, *root, fileName, std::filesystem::path(fileName).stem().string(),
                    mode);
}

std::shared_ptr<AsyncOperation> SceneLoader::LoadSceneAsync(std::string_view name,
                                                            LoadSceneMode mode) {
  Result<std::filesystem::path> file = SceneFile(name);
  if (!file) return Start(std::string(name), std::string(name), mode, file.error(), Source::Error);
  return Start(file->string(), std::string(name), mode, {}, Source::File);
}

std::shared_ptr<AsyncOperation> SceneLoader::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  const std::string name = SceneNameAt(buildIndex);
  if (name.empty()) {
    const std::string error = "no scene with build number " + std::to_string(buildIndex);
    return Start(error, {}, mode, error, Source::Error);
  }
  return LoadSceneAsync(name, mode);
}

std::shared_ptr<AsyncOperation> SceneLoader::LoadSceneAsyncFromText(std::string text,
                                                                    std::string fileName,
                                                                    LoadSceneMode mode) {
  // Taken before fileName is moved away in the next statement.
  std::string name = std::filesystem::path(fileName).stem().string();
  return Start(std::move(fileName), std::move(name), mode, std::move(text), Source::Text);
}

// For Source::File the worker reads `fileName`; for Source::Error, `text` is the message
// the load fails with (on the next frame, like any other failure).
std::shared_ptr<AsyncOperation> SceneLoader::Start(std::string fileName, std::string sceneName,
                                                   LoadSceneMode mode, std::string text,
                                                   Source source) {
  auto operation = std::make_shared<AsyncOperation>();
  auto parse = std::make_shared<AsyncOperation::Parse>();
  operation->parse_ = parse;
  // The worker owns copies of all it uses and never touches the loader. Its share of operation
  // keeps the progress value alive even if the caller drops the handle. An error also goes through
  // a worker, so it reaches the caller by the same queue as other failures.
  parse->worker = std::thread(
      [parse, operation, fileName, folder = folder_, text = std::move(text), source]() mutable {
        std::optional<Result<boost::json::value>> root;
        if (source == Source::Error) {
          root.emplace(Fail(text));
        } else {
          Result<std::string> read = source == Source::File ? ReadWholeFile(fileName)
                                                            : Result<std::string>(std::move(text));
          if (!read) {
            root.emplace(read.failure());
          } else {
            const std::filesystem::path file =
                source == Source::File ? std::filesystem::path(fileName)
                                       : folder / std::filesystem::path(fileName).filename();
            // The parse runs without the lock, so the frame loop can check finished without
            // waiting for it. Half the text parsed shows as 0.5 * 0.9 = 0.45.
            root.emplace(ParseWithIncludes(*read, file, folder, &parse->arena, [&](float share) {
              operation->progress_ = share * kParsedProgress;
            }));
          }
        }
        // root is stored before finished is set, both under the mutex, so whoever sees finished
        // there also sees the result.
        std::lock_guard lock(parse->mutex);
        parse->root = std::move(root);
        parse->finished = true;
        operation->progress_ = kParsedProgress;
        parse->finishedChanged.notify_all();
      });
  pending_.push_back({operation, mode, std::move(fileName), std::move(sceneName), nullptr});
  return operation;
}

std::shared_ptr<AsyncOperation> SceneLoader::UnloadSceneAsync(Scene& scene) {
  auto operation = std::make_shared<AsyncOperation>();
  pending_.push_back({operation, LoadSceneMode::Additive, {}, scene.name(), &scene});
  return operation;
}

// Only the front entry is looked at. While its parse is running or its activation is held back,
// everything behind it waits too, unloads included.
void SceneLoader::OnSceneLoadsPhase() {
  // In order: a later load never lands before an earlier one.
  while (!pending_.empty()) {
    Pending& front = pending_.front();
    AsyncOperation& operation = *front.operation;
    if (!front.unload) {
      {
        std::lock_guard lock(operation.parse_->mutex);
        if (!operation.parse_->finished) return;
      }
      if (!operation.allowSceneActivation) return;
      operation.parse_->worker.join();
    }
    // The entry leaves the queue before Finish runs, because a completed handler may queue more
    // work and so move or reallocate the vector's elements. The loop then sees such new work too:
    // an unload queued by a handler runs in this same phase if it reaches the front.
    Pending taken = std::move(front);
    pending_.erase(pending_.begin());
    Finish(taken);  // may start further loads
  }
}

void SceneLoader::Finish(Pending& pending) {
  AsyncOperation& operation = *pending.operation;
  if (pending.unload) {
    // The scene may have gone since the unload was queued, so the pointer is only compared until
    // it is found in the list. Of two unloads queued for one scene, the second ends with an error.
    const std::vector<Scene*> loaded = engine_.LoadedScenes();
    if (std::find(loaded.begin(), loaded.end(), pending.unload) != loaded.end()) {
      engine_.UnloadScene(*pending.unload);
    } else {
      operation.error_ = "scene '" + pending.sceneName + "' is not loaded";
    }
  } else {
    Result<boost::json::value>& root = *operation.parse_->root;
    Result<Scene*> scene =
        root ? BuildScene(engine_, *root, pending.fileName, pending.sceneName, pending.mode)
             : Result<Scene*>(root.failure());
    if (scene) {
      operation.scene_ = *scene;
    } else {
      operation.error_ = scene.error();
    }
    // Drops the last share of the Parse, since the joined worker has given up its own; root refers
    // into it and must not be used below.
    operation.parse_.reset();  // the parsed file is no longer needed
  }
  if (!operation.error_.empty()) Log::Error("{}", operation.error_);
  // The result is set before done_, and both before completed, so a handler sees the final state.
  // Failures come this way too, so handlers must check error().
  operation.progress_ = 1.0f;
  operation.done_ = true;
  operation.completed.Invoke();
}

}  // namespace pelko
