#pragma once
// A list of handlers invoked together. Handlers are added and removed by identity: an
// object and one of its member functions, or the token returned by Add. Invocation works
// on a snapshot: a handler may remove itself or others, or add new ones, while the list
// runs; removed handlers that have not run yet are skipped, added ones wait for the next
// invocation.
//
//   OnLoginResultCallback.Add(this, &AppManager::OnLoginResult);
//   void AppManager::OnLoginResult(bool ok) {
//     AccountManager::Instance->OnLoginResultCallback.Remove(this, &AppManager::OnLoginResult);
//     ...
//   }

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace pelko {

template <typename... Args>
class CallbackList {
 public:
  using Token = std::uint64_t;

  Token Add(std::function<void(Args...)> handler) { return Push(std::move(handler), {}); }

  template <typename T, typename R>
  void Add(T* object, R (T::*member)(Args...)) {
    Push([object, member](Args... args) { (object->*member)(args...); }, Identity(object, member));
  }
  template <typename T, typename R>
  void Remove(T* object, R (T::*member)(Args...)) {
    RemoveWhere([key = Identity(object, member)](const Entry& e) { return e.key == key; });
  }
  template <typename T, typename R>
  [[nodiscard]] bool Contains(T* object, R (T::*member)(Args...)) const {
    const auto key = Identity(object, member);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&key](const auto& e) { return e->key == key; });
  }
  void Remove(Token token) {
    RemoveWhere([token](const Entry& e) { return e.token == token; });
  }
  void Clear() {
    for (auto& entry : entries_) entry->removed = true;
    entries_.clear();
  }

  [[nodiscard]] bool empty() const { return entries_.empty(); }
  [[nodiscard]] std::size_t size() const { return entries_.size(); }

  void Invoke(Args... args) {
    const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (const auto& entry : snapshot) {
      if (!entry->removed) entry->handler(args...);
    }
  }

 private:
  struct Key {
    const void* object = nullptr;
    unsigned char member[2 * sizeof(void*)] = {};
    bool set = false;
    friend bool operator==(const Key& a, const Key& b) {
      return a.set && b.set && a.object == b.object &&
             std::memcmp(a.member, b.member, sizeof a.member) == 0;
    }
  };
  struct Entry {
    std::function<void(Args...)> handler;
    Key key;
    Token token = 0;
    bool removed = false;
  };

  template <typename T, typename M>
  static Key Identity(T* object, M member) {
    static_assert(sizeof(M) <= sizeof(Key::member));
    Key key;
    key.object = object;
    std::memcpy(key.member, &member, sizeof(M));
    key.set = true;
    return key;
  }

  Token Push(std::function<void(Args...)> handler, Key key) {
    auto entry = std::make_shared<Entry>();
    entry->handler = std::move(handler);
    entry->key = key;
    entry->token = nextToken_++;
    entries_.push_back(std::move(entry));
    return entries_.back()->token;
  }

  template <typename Pred>
  void RemoveWhere(Pred pred) {
    // Removes the newest matching entry, as handlers added twice are removed one at a time.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (pred(**it)) {
        (*it)->removed = true;
        entries_.erase(std::next(it).base());
        return;
      }
    }
  }

  std::vector<std::shared_ptr<Entry>> entries_;
  Token nextToken_ = 1;
};

}  // namespace pelko
