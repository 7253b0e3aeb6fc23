#pragma once
// Keeps every running step routine and resumes each when its wait is over. Time waits sit
// in a heap ordered by deadline, so a frame costs nothing for routines that are not due.
// Frame, end-of-frame and condition waits sit in lists of their own.

#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace pelko {

class Behaviour;

struct RoutineTask {
  std::uint64_t id = 0;
  Behaviour* owner = nullptr;
  std::shared_ptr<detail::Life> ownerLife;
  Routine::Handle root;             // owned
  std::coroutine_handle<> current;  // innermost suspended routine
  WaitKind wait = WaitKind::None;
  std::uint32_t generation = 0;  // bumped at every wait, so stale queue entries are skipped
  std::int64_t waitFrame = 0;    // frame in which the wait began
  std::function<bool()> condition;
  bool running = false;
  bool stopped = false;
  bool done = false;
};

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Behaviour& owner, Routine routine);
  void Stop(std::uint64_t id);
  void StopAll(Behaviour& owner);
  [[nodiscard]] bool IsRunning(std::uint64_t id) const;
  [[nodiscard]] std::size_t RunningCount() const { return tasks_.size(); }

  // Frame phases, called by the engine.
  void ResumeFrameAndTimeWaits();
  void ResumeEndOfFrameWaits();

  // Called by the awaiters.
  void Suspend(RoutineTask& task, WaitKind kind, std::coroutine_handle<> current, double seconds,
               std::function<bool()> condition = {});

 private:
  struct Entry {
    double deadline;
    std::uint64_t sequence;
    std::uint64_t taskId;
    std::uint32_t generation;
    friend bool operator>(const Entry& a, const Entry& b) {
      return a.deadline != b.deadline ? a.deadline > b.deadline : a.sequence > b.sequence;
    }
  };
  using TimeHeap = std::priority_queue<Entry, std::vector<Entry>, std::greater<>>;
  struct Waiter {
    std::uint64_t taskId;
    std::uint32_t generation;
  };

  void Resume(RoutineTask& task);
  void Finish(std::uint64_t id);
  void ResumeDueTimeWaits(TimeHeap& heap, double now);
  void ResumeWaiters(std::vector<Waiter>& list, WaitKind kind);
  [[nodiscard]] RoutineTask* Due(std::uint64_t id, std::uint32_t generation, WaitKind kind);

  std::unordered_map<std::uint64_t, std::unique_ptr<RoutineTask>> tasks_;
  std::uint64_t nextId_ = 1;
  std::uint64_t nextSequence_ = 0;
  TimeHeap scaledWaits_;
  TimeHeap realtimeWaits_;
  std::vector<Waiter> frameWaits_;
  std::vector<Waiter> endOfFrameWaits_;
  std::vector<Waiter> conditionWaits_;
};

}  // namespace pelko
