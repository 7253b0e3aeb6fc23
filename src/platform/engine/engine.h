#pragma once
// The engine: scenes, the frame loop, the lifecycle of objects and components, deferred
// destruction and the step-routine scheduler. One engine is current at a time (the last
// one constructed); tests make one per test and step it with a fixed delta.
//
//   Engine engine;
//   auto& box = GameObject::Create("Box").AddComponent<MessageBoxManager>();
//   engine.StepFrames(30);                      // half a second at 1/60 s
//   engine.RunUntil([&] { return box.done; }, 5.0);
//
// Frame order: input hooks → finished scene loads → Start of new behaviours → Update →
// routines waiting for a frame, for time or for a condition → LateUpdate → layout and
// drawing hooks → routines waiting for the end of the frame → deferred destroys → the
// clock advances. Everything in this file runs on the frame-loop thread.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/scene.h"

namespace pelko {

enum class FrameHook {
  Input,       // the host fills the input state; network polls
  SceneLoads,  // finished background scene loads are put in place
  Layout,      // after LateUpdate: layout of the user interface
  Draw,        // after layout: drawing into the framebuffer
  EndOfFrame,  // after end-of-frame routines: screen capture and the like
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();

  // Runs one frame whose duration is `deltaSeconds` (unscaled).
  void Step(float deltaSeconds);
  void StepFrames(int frames, float deltaSeconds = kDefaultStep);
  // Steps until `seconds` of unscaled time have passed.
  void RunFor(double seconds, float deltaSeconds = kDefaultStep);
  // Steps until the condition holds (checked after each frame); false on time-out.
  bool RunUntil(const std::function<bool()>& condition, double maxSeconds,
                float deltaSeconds = kDefaultStep);
  static constexpr float kDefaultStep = 1.0f / 60.0f;

  [[nodiscard]] Clock& clock() { return clock_; }
  [[nodiscard]] RoutineScheduler& routines() { return routines_; }

  // Hooks run at fixed points of every frame, in the order added. The token removes one.
  using HookToken = std::uint64_t;
  HookToken AddHook(FrameHook hook, std::function<void()> callback);
  void RemoveHook(HookToken token);

  // Scenes. The active scene receives new root objects.
  Scene& CreateScene(std::string name);
  [[nodiscard]] Scene& ActiveScene() { return *active_; }
  void SetActiveScene(Scene& scene) { active_ = &scene; }
  [[nodiscard]] Scene& SurvivorScene() { return *survivors_; }
  [[nodiscard]] std::vector<Scene*> LoadedScenes() const;
  [[nodiscard]] Scene* FindScene(std::string_view name) const;
  // Destroys the scene's objects at once (with OnDisable/OnDestroy) and forgets the scene.
  void UnloadScene(Scene& scene);
  // Unloads every scene but the survivors' and makes `next` the active one.
  void ReplaceScenes(Scene& next);
  // Keeps a root object (and so its children) alive across scene changes. A child is
  // refused with a warning: only its root can be kept.
  void DontDestroyOnLoad(GameObject& object);

  template <typename T>
  [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    for (const auto& scene : scenes_) {
      for (T* each : scene->FindObjectsOfType<T>(includeInactive)) found.push_back(each);
    }
    return found;
  }

  // Destruction: requested at once (refs read empty), carried out at the end of the frame.
  void Destroy(Object& object);
  void DestroyImmediate(Object& object);

  // While a batch is open, new components are not woken; the batch wakes the whole built
  // tree when it closes (scene loads and template copies build a tree before Awake runs).
  class ConstructionBatch {
   public:
    explicit ConstructionBatch(Engine& engine);
    ~ConstructionBatch();
    ConstructionBatch(const ConstructionBatch&) = delete;
    ConstructionBatch& operator=(const ConstructionBatch&) = delete;
    void Add(GameObject& root) { roots_.emplace_back(&root); }

   private:
    Engine& engine_;
    std::vector<Ref<GameObject>> roots_;
  };

  // Subsystems that live exactly as long as this engine (the physics world): the one of
  // type T, or null. Kept until the engine's scenes are torn down.
  template <typename T>
  [[nodiscard]] T* FindService() const {
    for (const auto& [type, service] : services_) {
      if (type == typeid(T)) return static_cast<T*>(service.get());
    }
    return nullptr;
  }
  template <typename T>
  T& AddService(std::shared_ptr<T> service) {
    T& added = *service;
    services_.emplace_back(typeid(T), std::move(service));
    return added;
  }

  [[nodiscard]] bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // Called by GameObject and Behaviour.
  void OnComponentAdded(Component& component);
  void OnActiveChanged(GameObject& object, bool wasActiveInHierarchy);
  void OnEnabledChanged(Behaviour& behaviour);

 private:
  void RunHooks(FrameHook hook);
  void RunStarts();
  void RunUpdates(bool late);
  void RunDeferredDestroys();
  void CompactUpdateList();
  void Activate(GameObject& object);
  void Deactivate(GameObject& object);
  void Enable(Component& component);
  void Disable(Component& component);
  void TearDown(GameObject& object);
  void TearDown(Component& component);
  void MarkTreeDestroyed(GameObject& object);
  void MarkDestroyed(Object& object);
  void DestroyNow(Object& object);

  Clock clock_;
  RoutineScheduler routines_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  Scene* survivors_ = nullptr;
  std::vector<Component*> updateList_;
  bool updateListHasHoles_ = false;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Object*> pendingDestroys_;
  std::vector<std::shared_ptr<detail::Life>> pendingLives_;
  struct Hook {
    HookToken token;
    FrameHook hook;
    std::function<void()> callback;
  };
  std::vector<Hook> hooks_;
  HookToken nextHookToken_ = 1;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
  int openBatches_ = 0;
  bool quitRequested_ = false;
  Engine* previous_ = nullptr;
};

// Game-code shorthands for the current engine.
inline void Destroy(Object& object) {
  Engine::Current().Destroy(object);
}
inline void Destroy(Object* object) {
  if (object) Engine::Current().Destroy(*object);
}

}  // namespace pelko
