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
#include <utility>

namespace pelko {

class RoutineScheduler;
struct RoutineTask;

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;  // the routine that awaits this one

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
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
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

  [[nodiscard]] Handle Release() { return std::exchange(handle_, {}); }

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

enum class WaitKind { None, Seconds, SecondsRealtime, NextFrame, EndOfFrame, Condition };

// Awaiters have constructors (not just aggregate initialisation) so that every compiler
// we build with accepts WaitForSeconds(0.5f).
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const;
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const;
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
  void await_suspend(Routine::Handle handle);
  void await_resume() const noexcept {}
};

inline WaitUntil WaitWhile(std::function<bool()> condition) {
  return WaitUntil{[condition = std::move(condition)] { return !condition(); }};
}

}  // namespace pelko
