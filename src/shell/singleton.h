#pragma once
// A generic singleton base for toolkit components. Unlike the manager rule it finds its
// instance lazily: the first read of Instance() looks through the loaded scenes once.
// Errors go to the platform log:
//   "Expected exactly 1 {0} but found {1}."
//   "Trying to instantiate a second instance of singleton class {0}. Additional Instance was
//   destroyed"
//
//   class Toolbox : public Singleton<Toolbox> { ... };
//   if (Toolbox* box = Toolbox::Instance()) ...

#include <boost/core/demangle.hpp>
#include <string>
#include <typeinfo>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace pelko {

template <typename T>
class Singleton : public Behaviour {
 public:
  static T* Instance() {
    if (!instance.Get() && searchForInstance) {
      searchForInstance = false;
      std::vector<T*> found = Engine::Current().FindObjectsOfType<T>();
      if (found.size() == 1) {
        instance = found.front();
        KeepAlive(*found.front());
      } else if (found.size() > 1) {
        Log::Error("Expected exactly 1 {} but found {}.", TypeName(), found.size());
      }
    }
    return instance.Get();
  }
  static bool IsInitialized() { return instance.Get() != nullptr; }

  static inline Ref<T> instance;
  static inline bool searchForInstance = true;
  // Inside the editor a second copy goes at once; in a player, at the end of the frame.
  static inline bool (*runningInEditor)() = [] { return false; };

 protected:
  void Awake() override {
    T* self = static_cast<T*>(this);
    if (T* live = instance.Get(); live && live != self) {
      Log::Error(
          "Trying to instantiate a second instance of singleton class {}. Additional Instance "
          "was destroyed",
          TypeName());
      if (runningInEditor()) {
        Engine::Current().DestroyImmediate(*this);
      } else {
        Destroy(this);
      }
    } else if (!live) {
      instance = self;
      searchForInstance = false;
      KeepAlive(*self);
    }
  }

  void OnDestroy() override {
    if (instance.Target() == static_cast<T*>(this)) {
      instance = nullptr;
      searchForInstance = true;
    }
  }

 private:
  static std::string TypeName() {
    std::string name = boost::core::demangle(typeid(T).name());
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
  }
  static void KeepAlive(T& object) {
    Engine::Current().DontDestroyOnLoad(object.gameObject().Root());
  }
};

}  // namespace pelko
