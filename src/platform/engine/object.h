#pragma once
// Object is the base of everything that lives in a scene (game objects and components).
// Ref<T> is a weak reference to one. It reads empty from the moment the target is
// destroyed (not at the end of the frame), so `if (auto* p = ref.Get())` is the only
// safe use. Refs are cheap to copy; they never keep their target alive.
//
//   Ref<Label> title = row.GetComponentInChildren<Label>();
//   ... later, maybe after row was destroyed ...
//   if (Label* label = title.Get()) label->SetText("Hola");

#include <cassert>
#include <memory>
#include <type_traits>

namespace pelko {

namespace detail {
// Shared between an object and the refs to it; outlives the object.
struct Life {
  bool alive = true;   // false once a destroy is requested
  bool exists = true;  // false once the object is deleted
};
}  // namespace detail

class Object {
 public:
  Object() : life_(std::make_shared<detail::Life>()) {}
  virtual ~Object() {
    life_->alive = false;
    life_->exists = false;
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // False once a destroy has been requested, even before the end of the frame.
  [[nodiscard]] bool IsAlive() const { return life_->alive; }
  [[nodiscard]] const std::shared_ptr<detail::Life>& life() const { return life_; }

 protected:
  friend class Engine;
  void MarkDestroyed() { life_->alive = false; }

 private:
  std::shared_ptr<detail::Life> life_;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a null literal is an empty ref
  Ref(T* target) : target_(target), life_(target ? target->life() : nullptr) {}  // NOLINT
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : target_(other.Target()), life_(other.LifeToken()) {}  // NOLINT

  [[nodiscard]] T* Get() const { return life_ && life_->alive ? target_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const {
    T* target = Get();
    assert(target && "dereferencing an empty Ref");
    return target;
  }
  T& operator*() const { return *operator->(); }

  // The object this ref was set to, alive or not: its identity, never to be dereferenced
  // unless Get() is non-null. Used to remap references when a tree is copied.
  [[nodiscard]] T* Target() const { return target_; }
  [[nodiscard]] const std::shared_ptr<detail::Life>& LifeToken() const { return life_; }
  void Reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* target_ = nullptr;
  std::shared_ptr<detail::Life> life_;
};

}  // namespace pelko
