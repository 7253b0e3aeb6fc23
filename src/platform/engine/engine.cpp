/*
 * Carries components from Awake to deletion with a few per-component flags and queues. Enable and
 * Disable are the two gates: activation, enabled changes, closing batches and teardown all pass
 * through them, and they maintain the update list and start queue that Step walks. Destroy only
 * marks and queues, Step empties that queue after the frame's other work, and DestroyImmediate
 * marks and deletes in one call. Callbacks may re-enter these methods, so awoken_, started_ and
 * enabledNotified_ are set before the callback they announce. Engines nest through previous_, so
 * they must be destroyed in reverse order of construction.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/log.h"

// The whole lifecycle lives in this file: when Awake, OnEnable, Start, Update, LateUpdate,
// OnDisable and OnDestroy run, and when objects are really deleted. Nothing else decides.

namespace pelko {

namespace {
Engine* current = nullptr;
}  // namespace

Engine::Engine() : previous_(current) {
  current = this;
  survivors_ = &CreateScene("DontDestroyOnLoad");
  active_ = &CreateScene("Main");
}

Engine::~Engine() {
  // Tear down the ordinary scenes before the survivors, as a quitting app does.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) {
      // Pass 0 gives true == (not the survivors), picking ordinary scenes; pass 1 gives false ==
      // (not the survivors), picking only the survivor scene.
      if ((pass == 0) == (it->get() != survivors_)) {
        Scene& scene = **it;
        while (!scene.roots_.empty()) DestroyImmediate(*scene.roots_.back());
      }
    }
  }
  scenes_.clear();
  // Restored last, so OnDisable and OnDestroy callbacks run by the teardown above still reach this
  // engine through Current().
  current = previous_;
}

Engine& Engine::Current() {
  assert(current && "no engine: construct a pelko::Engine first");
  return *current;
}

Engine* Engine::TryCurrent() {
  return current;
}

// ---------------------------------------------------------------------------------------
// Frame loop

void Engine::Step(float deltaSeconds) {
  clock_.unscaledDeltaTime = deltaSeconds;
  // With a time scale of 0.5 and a step of 0.02, deltaTime is 0.01; time then advances by 0.01 at
  // the end of the frame, while unscaledTime advances by 0.02.
  clock_.deltaTime = deltaSeconds * clock_.timeScale;
  clock_.inFrame = true;

  RunHooks(FrameHook::Input);
  RunHooks(FrameHook::SceneLoads);
  RunStarts();
  RunUpdates(false);
  routines_.ResumeFrameAndTimeWaits();
  RunUpdates(true);
  RunHooks(FrameHook::Layout);
  RunHooks(FrameHook::Draw);
  routines_.ResumeEndOfFrameWaits();
  RunHooks(FrameHook::EndOfFrame);
  RunDeferredDestroys();
  // Must follow the destroys, whose Disable calls punch holes in the list, and must stay outside
  // RunUpdates, which relies on slots not moving.
  CompactUpdateList();
  clock_.inFrame = false;

  clock_.time += clock_.deltaTime;
  clock_.unscaledTime += deltaSeconds;
  clock_.realtimeSinceStartup += deltaSeconds;
  ++clock_.frameCount;
}

void Engine::StepFrames(int frames, float deltaSeconds) {
  for (int i = 0; i < frames; ++i) Step(deltaSeconds);
}

void Engine::RunFor(double seconds, float deltaSeconds) {
  // The small allowance absorbs rounding in the summed steps, so a total that falls a hair short
  // of the target does not cost an extra frame. One second at 0.25 stops after four steps. The
  // step must be positive, since only Step moves the time compared here.
  const double end = clock_.unscaledTime + seconds - 1e-9;
  while (clock_.unscaledTime < end) Step(deltaSeconds);
}

bool Engine::RunUntil(const std::function<bool()>& condition, double maxSeconds,
                      float deltaSeconds) {
  const double end = clock_.unscaledTime + maxSeconds;
  // The condition is tested before the clock, so one that becomes true on the last permitted step
  // still counts as success, and one that already holds runs no frame.
  while (!condition()) {
    if (clock_.unscaledTime >= end) return false;
    Step(deltaSeconds);
  }
  return true;
}

Engine::HookToken Engine::AddHook(FrameHook hook, std::function<void()> callback) {
  hooks_.push_back({nextHookToken_, hook, std::move(callback)});
  return nextHookToken_++;
}

void Engine::RemoveHook(HookToken token) {
  std::erase_if(hooks_, [token](const Hook& h) { return h.token == token; });
}

void Engine::RunHooks(FrameHook hook) {
  // Tokens are collected first because a callback may add or remove hooks and so shift hooks_. A
  // hook added meanwhile waits for the next run of its point; one removed meanwhile is no longer
  // found and is skipped.
  std::vector<HookToken> due;
  for (const Hook& h : hooks_) {
    if (h.hook == hook) due.push_back(h.token);
  }
  for (HookToken token : due) {
    auto it = std::find_if(hooks_.begin(), hooks_.end(),
                           [token](const Hook& h) { return h.token == token; });
    if (it == hooks_.end()) continue;
    auto callback = it->callback;  // the hook may remove itself
    callback();
  }
}

void Engine::RunStarts() {
  std::vector<Ref<Component>> queue;
  // Swapping leaves an empty queue for components enabled during a Start; they are started in the
  // next frame, and this loop's vector never changes under it.
  queue.swap(startQueue_);
  for (const Ref<Component>& ref : queue) {
    Component* component = ref.Get();
    if (!component) continue;
    component->startQueued_ = false;
    // A component disabled before its turn is dropped here with started_ still false. As
    // startQueued_ was just cleared, Enable can queue it again later.
    if (component->started_ || !component->enabledNotified_) continue;
    component->started_ = true;
    component->Start();
  }
}

void Engine::RunUpdates(bool late) {
  // The count is fixed up front, so components enabled by a callback are appended past the end of
  // this walk. Indexing, unlike iterators, survives the reallocation such an append can cause.
  const std::size_t count = updateList_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = updateList_[i];
    // Null is a slot vacated by Disable. Components enabled since RunStarts are not started yet,
    // so they get neither update this frame; destroyed ones keep their slot until the frame's end
    // but must not be called.
    if (!component || !component->started_ || !component->IsAlive()) continue;
    if (late) {
      component->LateUpdate();
    } else {
      component->Update();
    }
  }
}

void Engine::CompactUpdateList() {
  if (!updateListHasHoles_) return;
  std::erase(updateList_, nullptr);
  for (std::size_t i = 0; i < updateList_.size(); ++i) {
    // Slots have to match positions again, because Disable writes through them. With A, B, C in
    // slots 0, 1, 2, disabling B leaves a hole at 1, and compaction moves C to slot 1.
    updateList_[i]->updateSlot_ = static_cast<std::int32_t>(i);
  }
  updateListHasHoles_ = false;
}

// ---------------------------------------------------------------------------------------
// Activation and enabling

void Engine::OnComponentAdded(Component& component) {
  if (openBatches_ > 0) return;
  if (component.gameObject().activeInHierarchy()) {
    component.awoken_ = true;
    component.Awake();
    // Everything is checked again because Awake may have destroyed, disabled or deactivated the
    // component, or already caused it to be enabled.
    if (component.IsAlive() && component.EnabledFlag() && !component.enabledNotified_ &&
        component.gameObject().activeInHierarchy()) {
      Enable(component);
    }
  }
}

void Engine::OnActiveChanged(GameObject& object, bool wasActiveInHierarchy) {
  if (openBatches_ > 0 || !object.IsAlive()) return;
  const bool now = object.activeInHierarchy();
  if (!wasActiveInHierarchy && now) Activate(object);
  if (wasActiveInHierarchy && !now) Deactivate(object);
}

void Engine::OnEnabledChanged(Behaviour& behaviour) {
  // Before Awake a change of the flag only stays recorded; the waking code reads it afterwards, so
  // OnEnable cannot come before Awake.
  if (!behaviour.awoken_ || !behaviour.IsAlive()) return;
  if (behaviour.enabled_ && !behaviour.enabledNotified_ &&
      behaviour.gameObject().activeInHierarchy()) {
    Enable(behaviour);
  } else if (!behaviour.enabled_ && behaviour.enabledNotified_) {
    Disable(behaviour);
  }
}

void Engine::Activate(GameObject& object) {
  // Index loops: a callback may add components or children while we walk.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    // A callback may deactivate the object halfway through; the remaining components then stay
    // unwoken until the next activation.
    if (!object.activeInHierarchy()) return;
    Component& component = *object.components_[i];
    if (!component.IsAlive()) continue;
    if (!component.awoken_) {
      component.awoken_ = true;
      component.Awake();
    }
    if (component.IsAlive() && component.EnabledFlag() && !component.enabledNotified_ &&
        object.activeInHierarchy()) {
      Enable(component);
    }
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) {
    GameObject& child = *object.children_[i];
    if (child.IsAlive() && child.activeSelf_ && object.activeInHierarchy()) Activate(child);
  }
}

void Engine::Deactivate(GameObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& component = *object.components_[i];
    // Routines stop even for a behaviour that is already disabled. Disabling a behaviour alone
    // does not come through here and leaves its routines running.
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) routines_.StopAll(*behaviour);
    if (component.enabledNotified_) Disable(component);
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) {
    GameObject& child = *object.children_[i];
    // A child that is inactive by itself was already inactive in the hierarchy, so its subtree has
    // nothing to be told.
    if (child.activeSelf_) Deactivate(child);
  }
}

void Engine::Enable(Component& component) {
  component.enabledNotified_ = true;
  if (!component.HasLifecycle()) return;
  // A negative slot means not listed. The slot and the start entry are set up before OnEnable, so
  // a component that disables itself there is removed correctly.
  if (component.updateSlot_ < 0) {
    component.updateSlot_ = static_cast<std::int32_t>(updateList_.size());
    updateList_.push_back(&component);
  }
  if (!component.started_ && !component.startQueued_) {
    component.startQueued_ = true;
    startQueue_.emplace_back(&component);
  }
  component.OnEnable();
}

void Engine::Disable(Component& component) {
  component.enabledNotified_ = false;
  if (!component.HasLifecycle()) return;
  if (component.updateSlot_ >= 0) {
    // The entry is nulled, not erased, since RunUpdates may be walking the list by index and other
    // components hold their own positions.
    updateList_[static_cast<std::size_t>(component.updateSlot_)] = nullptr;
    component.updateSlot_ = -1;
    updateListHasHoles_ = true;
  }
  component.OnDisable();
}

Engine::ConstructionBatch::ConstructionBatch(Engine& engine) : engine_(engine) {
  ++engine_.openBatches_;
}

Engine::ConstructionBatch::~ConstructionBatch() {
  --engine_.openBatches_;
  // Only the outermost batch wakes its roots. A tree built in an inner batch therefore has to hang
  // under, or be, a root added to the outer one.
  if (engine_.openBatches_ > 0) return;
  for (const Ref<GameObject>& root : roots_) {
    if (GameObject* object = root.Get(); object && object->activeInHierarchy()) {
      engine_.Activate(*object);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Destruction

void Engine::MarkTreeDestroyed(GameObject& object) {
  object.MarkDestroyed();
  for (auto& component : object.components_) component->MarkDestroyed();
  for (auto& child : object.children_) MarkTreeDestroyed(*child);
}

// Refs to the object (and, for a game object, to its whole subtree) read empty from now on.
void Engine::MarkDestroyed(Object& object) {
  if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
    MarkTreeDestroyed(*gameObject);
  } else {
    object.MarkDestroyed();
  }
}

void Engine::Destroy(Object& object) {
  if (!object.IsAlive()) return;
  if (auto* transform = dynamic_cast<Transform*>(&object)) {
    Log::Error("Can't destroy the Transform of '{}'; destroy its GameObject instead",
               transform->gameObject().name());
    return;
  }
  MarkDestroyed(object);
  pendingDestroys_.push_back(&object);
  // The two pending lists run in parallel. The shared life record outlasts the object, which lets
  // the deferred pass see whether the raw pointer can still be used.
  pendingLives_.push_back(object.life());
}

void Engine::DestroyImmediate(Object& object) {
  MarkDestroyed(object);
  DestroyNow(object);
}

void Engine::RunDeferredDestroys() {
  // OnDestroy may destroy more; those are carried out in the same frame.
  for (int round = 0; round < 64 && !pendingDestroys_.empty(); ++round) {
    std::vector<Object*> objects;
    std::vector<std::shared_ptr<detail::Life>> lives;
    objects.swap(pendingDestroys_);
    lives.swap(pendingLives_);
    for (std::size_t i = 0; i < objects.size(); ++i) {
      // If a parent and its child were both queued and the parent went first, the child was
      // deleted along with it and is skipped here.
      if (lives[i]->exists) DestroyNow(*objects[i]);
    }
  }
}

void Engine::TearDown(Component& component) {
  if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) routines_.StopAll(*behaviour);
  if (component.enabledNotified_) Disable(component);
  // A component that never woke gets no OnDestroy. Clearing awoken_ afterwards keeps a repeated
  // teardown from calling it twice.
  if (component.awoken_ && component.HasLifecycle()) component.OnDestroy();
  component.awoken_ = false;
}

void Engine::TearDown(GameObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) TearDown(*object.components_[i]);
  for (std::size_t i = 0; i < object.children_.size(); ++i) TearDown(*object.children_[i]);
}

void Engine::DestroyNow(Object& object) {
  if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
    TearDown(*gameObject);
    // Ownership leaves the parent or scene before the deletion, so the owner's list no longer
    // holds the object while its destructor runs.
    std::unique_ptr<GameObject> owned = gameObject->DetachFromOwner();
    owned.reset();
    return;
  }
  auto* component = dynamic_cast<Component*>(&object);
  if (!component) return;
  TearDown(*component);
  auto& list = component->gameObject().components_;
  auto it = std::find_if(list.begin(), list.end(),
                         [component](const auto& c) { return c.get() == component; });
  if (it != list.end()) list.erase(it);
}

// ---------------------------------------------------------------------------------------
// Scenes

Scene& Engine::CreateScene(std::string name) {
  // Scenes are held by pointer, so references returned earlier stay valid when the vector grows.
  scenes_.push_back(std::make_unique<Scene>(std::move(name)));
  return *scenes_.back();
}

std::vector<Scene*> Engine::LoadedScenes() const {
  std::vector<Scene*> loaded;
  for (const auto& scene : scenes_) {
    if (scene.get() != survivors_) loaded.push_back(scene.get());
  }
  return loaded;
}

Scene* Engine::FindScene(std::string_view name) const {
  for (const auto& scene : scenes_) {
    if (scene->name() == name) return scene.get();
  }
  return nullptr;
}

void Engine::UnloadScene(Scene& scene) {
  if (&scene == survivors_) return;
  while (!scene.roots_.empty()) DestroyImmediate(*scene.roots_.back());
  auto it = std::find_if(scenes_.begin(), scenes_.end(),
                         [&scene](const auto& s) { return s.get() == &scene; });
  if (it == scenes_.end()) return;
  std::unique_ptr<Scene> owned = std::move(*it);
  scenes_.erase(it);
  if (active_ == owned.get()) {
    active_ = nullptr;
    for (const auto& other : scenes_) {
      // There is no break, so the last remaining ordinary scene wins. If there is none, a new
      // empty scene keeps active_ from being null.
      if (other.get() != survivors_) active_ = other.get();
    }
    if (!active_) active_ = &CreateScene("Untitled");
  }
}

void Engine::ReplaceScenes(Scene& next) {
  // The scenes are listed first because UnloadScene erases from scenes_. Making next active
  // beforehand keeps UnloadScene from choosing or creating a replacement.
  std::vector<Scene*> old;
  for (const auto& scene : scenes_) {
    if (scene.get() != survivors_ && scene.get() != &next) old.push_back(scene.get());
  }
  active_ = &next;
  for (Scene* scene : old) UnloadScene(*scene);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  if (object.parent()) {
    Log::Warning("DontDestroyOnLoad only works for root GameObjects ('{}' has a parent)",
                 object.name());
    return;
  }
  if (object.scene() == survivors_) return;
  Scene* from = object.scene();
  if (!from) return;
  survivors_->AddRoot(from->RemoveRoot(object));
}

}  // namespace pelko
