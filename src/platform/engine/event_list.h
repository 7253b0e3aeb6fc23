#pragma once
// An event list: an ordered list of callbacks invoked together. It holds two kinds of
// entries: persistent ones, configured in a scene (a target object or component, an
// operation name and an optional fixed argument, bound when the scene loads), and
// listeners added at run time. Invoke runs the persistent entries first, in order, then
// the run-time listeners, each on a snapshot.
//
//   button.onClick.AddListener(this, &Door::Open);        // run time
//   if (section.eventOnInitLoad.HasPersistentEntries()) ...  // scene-configured?
//   section.eventOnInitLoad.Invoke();

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/callback_list.h"
#include "platform/engine/object.h"

namespace pelko {

// One scene-configured entry. `call` receives the live target (never a destroyed one) and
// the list's arguments; the scene loader builds it from the operation's name. Copies of a
// template remap `target` to the copy's own object.
template <typename... Args>
struct PersistentCall {
  Ref<Object> target;
  std::string operation;  // for messages: "Door.Open"
  std::function<void(Object& target, Args... args)> call;
};

template <typename... Args>
class EventList {
 public:
  using Token = typename CallbackList<Args...>::Token;

  Token AddListener(std::function<void(Args...)> listener) {
    return listeners_.Add(std::move(listener));
  }
  template <typename T, typename R>
  void AddListener(T* object, R (T::*member)(Args...)) {
    listeners_.Add(object, member);
  }
  template <typename T, typename R>
  void RemoveListener(T* object, R (T::*member)(Args...)) {
    listeners_.Remove(object, member);
  }
  void RemoveListener(Token token) { listeners_.Remove(token); }
  void RemoveAllListeners() { listeners_.Clear(); }

  void AddPersistent(PersistentCall<Args...> call) { persistent_.push_back(std::move(call)); }
  [[nodiscard]] std::size_t GetPersistentEventCount() const { return persistent_.size(); }
  [[nodiscard]] bool HasPersistentEntries() const { return !persistent_.empty(); }
  [[nodiscard]] std::vector<PersistentCall<Args...>>& persistent() { return persistent_; }
  [[nodiscard]] const std::vector<PersistentCall<Args...>>& persistent() const {
    return persistent_;
  }
  [[nodiscard]] std::size_t ListenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) {
    const std::vector<PersistentCall<Args...>> snapshot = persistent_;
    for (const auto& entry : snapshot) {
      if (Object* target = entry.target.Get(); target && entry.call) entry.call(*target, args...);
    }
    listeners_.Invoke(args...);
  }

  // A copy keeps the persistent entries (scene content) but not the run-time listeners,
  // which belong to whoever added them.
  EventList() = default;
  EventList(const EventList& other) : persistent_(other.persistent_) {}
  EventList& operator=(const EventList& other) {
    persistent_ = other.persistent_;
    return *this;
  }
  EventList(EventList&&) noexcept = default;
  EventList& operator=(EventList&&) noexcept = default;

 private:
  std::vector<PersistentCall<Args...>> persistent_;
  CallbackList<Args...> listeners_;
};

}  // namespace pelko
