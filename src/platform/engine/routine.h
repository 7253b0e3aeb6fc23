#pragma once
// Step routines: C++20 coroutines that the frame loop resumes. A routine belongs to the
// behaviour that started it (Behaviour::StartRoutine); starting one runs it at once up to
// its first wait. Waits:
//
//   co_await WaitForSeconds(0.5f);          // scaled time; wakes on the first frame at or past
//   co_await WaitForSecondsRealtime(1.0f);  // unscaled time
//   co_await NextFrame();                   // the next frame's routine phase
//   co_await EndOfFrame();                  // after drawing, this frame
//   co_await WaitUntil([&] { return done; });
//   co_await WaitWhile([&] { return busy; });
//   co_await OtherRoutine();                // runs another routine as a step of this one
//   int n = co_await Counting();            // a Task<int>: a step that hands back a value
//
//   Routine Door::Open() {
//     animator->SetTrigger("Open");
//     co_await WaitForSeconds(1.0f);
//     gameObject().SetActive(false);
//   }
//   handle = StartRoutine(Open());

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace pelko {

class RoutineScheduler;
struct RoutineTask;

enum class WaitKind { None, Seconds, SecondsRealtime, NextFrame, EndOfFrame, Condition };

// What every step routine's promise carries: the running task it is a step of, and the
// routine waiting for it to finish. Routines and value routines (Task<T>) share it, so the
// waits below work in both.
struct RoutinePromiseBase {
  RoutineTask* task = nullptr;
  std::coroutine_handle<> continuation;  // the routine that awaits this one

  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    RoutinePromiseBase* promise;
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<>) noexcept;
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {this}; }
  void unhandled_exception();
};

namespace detail {
// Runs `child` as a step of the routine whose promise is `parent` (symmetric transfer).
std::coroutine_handle<> EnterChild(RoutinePromiseBase& parent, RoutinePromiseBase& child,
                                   std::coroutine_handle<> parentHandle,
                                   std::coroutine_handle<> childHandle) noexcept;
void SuspendTask(RoutinePromiseBase& promise, WaitKind kind, std::coroutine_handle<> handle,
                 double seconds, std::function<bool()> condition = {});
}  // namespace detail

class [[nodiscard]] Routine {
 public:
  struct promise_type : RoutinePromiseBase {
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    void return_void() {}
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  // Awaiting a routine runs it inside the awaiting one, as one of its steps.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  template <typename Promise>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> parent) noexcept {
    return detail::EnterChild(parent.promise(), handle_.promise(), parent, handle_);
  }
  void await_resume() const noexcept {}

  [[nodiscard]] Handle Release() { return std::exchange(handle_, {}); }

 private:
  // Leaves the handle empty, so that a second destruction (see WaitUntil) does nothing.
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// A step routine that hands back a value. It runs only as a step of another routine:
// `T value = co_await task;`. Its waits, stops and owner are those of the routine that
// awaits it; stopping that routine destroys the task where it stands.
//
//   Task<int> CountDown(int from) {
//     while (from > 0) { --from; co_await NextFrame(); }
//     co_return 42;
//   }
//   Routine Caller() {
//     Task<int> counting = CountDown(3);   // made first, then awaited by name (GCC 12)
//     int answer = co_await counting;
//   }
//
// The value lives in the task's own frame until it is awaited, so a task awaited as a
// temporary is safe from the double destruction described at WaitUntil.
template <typename T>
class [[nodiscard]] Task {
 public:
  struct promise_type : RoutinePromiseBase {
    std::optional<T> value;
    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    template <typename U>
    void return_value(U&& result) {
      value.emplace(std::forward<U>(result));
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle handle) : handle_(handle) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Task() { Reset(); }

  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  template <typename Promise>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> parent) noexcept {
    return detail::EnterChild(parent.promise(), handle_.promise(), parent, handle_);
  }
  // An empty task (moved from) hands back a default value.
  T await_resume() {
    if (!handle_ || !handle_.promise().value) return T{};
    return std::move(*handle_.promise().value);
  }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Names a started routine; empty when the start was refused or after a stop.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

// Awaiters have constructors (not just aggregate initialisation) so that every compiler
// we build with accepts WaitForSeconds(0.5f).
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  template <typename Promise>
  void await_suspend(std::coroutine_handle<Promise> handle) const {
    detail::SuspendTask(handle.promise(), WaitKind::Seconds, handle, seconds);
  }
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  template <typename Promise>
  void await_suspend(std::coroutine_handle<Promise> handle) const {
    detail::SuspendTask(handle.promise(), WaitKind::SecondsRealtime, handle, seconds);
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  template <typename Promise>
  void await_suspend(std::coroutine_handle<Promise> handle) const {
    detail::SuspendTask(handle.promise(), WaitKind::NextFrame, handle, 0);
  }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  template <typename Promise>
  void await_suspend(std::coroutine_handle<Promise> handle) const {
    detail::SuspendTask(handle.promise(), WaitKind::EndOfFrame, handle, 0);
  }
  void await_resume() const noexcept {}
};

// Checked once per frame, from the frame after the wait begins.
//
// GCC 12 destroys the non-trivial temporaries of a co_await expression twice. A lambda
// that captures only references or `this` is safe in place; one that captures a
// shared_ptr, a Ref or a string must be made into a named awaiter first:
//   WaitUntil loaded([photo] { return photo->ready; });
//   co_await loaded;
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  template <typename Promise>
  void await_suspend(std::coroutine_handle<Promise> handle) {
    detail::SuspendTask(handle.promise(), WaitKind::Condition, handle, 0, std::move(condition));
  }
  void await_resume() const noexcept {}
};

inline WaitUntil WaitWhile(std::function<bool()> condition) {
  return WaitUntil{[condition = std::move(condition)] { return !condition(); }};
}

}  // namespace pelko
