#pragma once
// Components live on a GameObject, which owns them. Behaviours add the enabled flag and
// the lifecycle that the frame loop drives (see engine.cpp for when each call happens):
//
//   Awake      once, when the object is first active in the hierarchy (or at creation)
//   OnEnable   each time the behaviour becomes active-and-enabled
//   Start      once, before its first Update
//   Update / LateUpdate   every frame while active-and-enabled
//   OnDisable  each time it stops being active-and-enabled (also before destruction)
//   OnDestroy  once, when it is destroyed, if Awake ran
//
// A behaviour owns the step routines it starts; they stop when its object is deactivated
// or destroyed.

#include <cstdint>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace pelko {

class GameObject;
class Transform;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  [[nodiscard]] GameObject& gameObject() const { return *gameObject_; }
  [[nodiscard]] Transform& transform() const;
  // Active in the hierarchy and (for behaviours) enabled.
  [[nodiscard]] bool isActiveAndEnabled() const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Engine;
  friend class GameObject;
  friend class Behaviour;

  [[nodiscard]] virtual bool EnabledFlag() const { return true; }
  [[nodiscard]] virtual bool HasLifecycle() const { return false; }

  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledNotified_ = false;  // OnEnable ran and OnDisable has not yet
  bool startQueued_ = false;
  std::int32_t updateSlot_ = -1;  // index in the engine's update list, -1 when absent
};

class Behaviour : public Component {
 public:
  [[nodiscard]] bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Runs the routine at once up to its first wait. Refused (empty handle and a log line)
  // when the object is not active in the hierarchy.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();
  [[nodiscard]] bool IsRunning(const RoutineHandle& handle) const;

 private:
  friend class Engine;
  friend class RoutineScheduler;
  [[nodiscard]] bool EnabledFlag() const override { return enabled_; }
  [[nodiscard]] bool HasLifecycle() const override { return true; }

  bool enabled_ = true;
  std::vector<std::uint64_t> routineIds_;
};

}  // namespace pelko
