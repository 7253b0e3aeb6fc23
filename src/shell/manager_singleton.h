#pragma once
// The manager-singleton rule. Each manager class has one reachable `Instance`: the first
// manager of the class that is created. A later copy destroys its own scene object, so a
// scene that is loaded again never doubles a manager. Managers marked `dontDestroyOnLoad`
// survive scene changes:
//
//   standard form: only when the manager's object is a root; under another node it lives
//                  and dies with that node (DontDestroyGroup is such a node);
//   root form:     whatever its parent: the root of its tree is kept.
//
//   class AudioManager : public Manager<AudioManager> { ... };
//   class TimerManager : public Manager<TimerManager, SingletonForm::Root> { ... };
//   if (auto* audio = AudioManager::Instance.Get()) audio->PlayEffect(...);
//
// `Instance` is a weak reference: it reads empty as soon as the manager is destroyed, so a
// presence test never passes for a destroyed manager, and the next one created takes over.
// Managers whose creation step does more override Awake and call Manager::Awake() first.

#include "platform/engine/engine.h"

namespace pelko {

enum class SingletonForm { Standard, Root };

template <typename T, SingletonForm Form = SingletonForm::Standard>
class Manager : public Behaviour {
 public:
  static inline Ref<T> Instance;
  bool dontDestroyOnLoad = true;

  // Run at creation, before any object's Start.
  void CheckSingleton() {
    T* self = static_cast<T*>(this);
    T* current = Instance.Get();
    if (!current) {
      Instance = self;
      if (!dontDestroyOnLoad) return;
      if constexpr (Form == SingletonForm::Root) {
        Engine::Current().DontDestroyOnLoad(gameObject().Root());
      } else if (!gameObject().parent()) {
        Engine::Current().DontDestroyOnLoad(gameObject());
      }
    } else if (current != self) {
      Destroy(gameObject());
    }
  }

 protected:
  void Awake() override { CheckSingleton(); }
};

}  // namespace pelko
