/*
 * Start wraps a coroutine in a task and runs it at once; when it waits, Suspend files the task's
 * id and generation in the queue for that kind of wait. The two frame phases take entries out
 * again, and Due turns each into a task or drops it as stale. Resume runs the task and calls
 * Finish if it ended or was stopped meanwhile. Queues hold ids rather than pointers, because a
 * task can be freed while its entry is still queued.
 */
#include "platform/engine/routine_scheduler.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace pelko {

namespace {
// Deadlines within this margin of the clock count as reached, so that thirty steps of
// 1/60 s wake a 0.5 s wait on the thirtieth frame despite rounding.
constexpr double kDeadlineSlack = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
  for (auto& [id, task] : tasks_) {
    if (task->root) task->root.destroy();
  }
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  Routine::Handle root = routine.Release();
  if (!root) return {};
  auto task = std::make_unique<RoutineTask>();
  task->id = nextId_++;
  task->owner = &owner;
  task->ownerLife = owner.life();
  task->root = root;
  task->current = root;
  root.promise().task = task.get();
  RoutineTask& started = *task;
  tasks_.emplace(started.id, std::move(task));
  owner.routineIds_.push_back(started.id);
  const RoutineHandle handle{started.id};
  // The routine may run to its end in here, which frees the task, so the handle is made beforehand
  // and `started` is not used afterwards.
  Resume(started);
  return handle;
}

void RoutineScheduler::Resume(RoutineTask& task) {
  task.wait = WaitKind::None;
  task.running = true;
  task.current.resume();
  task.running = false;
  // Finish frees the task, so nothing may touch `task` after this. A Stop made while the routine
  // ran is carried out here.
  if (task.done || task.stopped) Finish(task.id);
}

void RoutineScheduler::Suspend(RoutineTask& task, WaitKind kind, std::coroutine_handle<> current,
                               double seconds, std::function<bool()> condition) {
  const Clock& clock = Engine::Current().clock();
  task.current = current;
  task.wait = kind;
  task.waitFrame = clock.CurrentFrame();
  const std::uint32_t generation = ++task.generation;
  switch (kind) {
    case WaitKind::Seconds:
      // With the clock at 10 s, a 0.5 s wait gets deadline 10.5. Equal deadlines are ordered by
      // sequence, so the wait that began first wakes first.
      scaledWaits_.push({clock.time + seconds, nextSequence_++, task.id, generation});
      break;
    case WaitKind::SecondsRealtime:
      realtimeWaits_.push({clock.unscaledTime + seconds, nextSequence_++, task.id, generation});
      break;
    case WaitKind::NextFrame:
      frameWaits_.push_back({task.id, generation});
      break;
    case WaitKind::EndOfFrame:
      endOfFrameWaits_.push_back({task.id, generation});
      break;
    case WaitKind::Condition:
      task.condition = std::move(condition);
      conditionWaits_.push_back({task.id, generation});
      break;
    case WaitKind::None:
      break;
  }
}

void RoutineScheduler::Stop(std::uint64_t id) {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return;
  if (it->second->running) {
    it->second->stopped = true;  // carried out when it suspends
    return;
  }
  Finish(id);
}

void RoutineScheduler::StopAll(Behaviour& owner) {
  // A copy, because Finish erases ids from the owner's list while this loop runs.
  const std::vector<std::uint64_t> ids = owner.routineIds_;
  for (std::uint64_t id : ids) Stop(id);
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
  auto it = tasks_.find(id);
  return it != tasks_.end() && !it->second->stopped && !it->second->done;
}

void RoutineScheduler::Finish(std::uint64_t id) {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return;
  // Taken out of the map before the frame is destroyed: destructors of the routine's locals run in
  // destroy(), and a Stop they make for this id then finds nothing.
  std::unique_ptr<RoutineTask> task = std::move(it->second);
  tasks_.erase(it);
  if (task->ownerLife->exists) std::erase(task->owner->routineIds_, id);
  task->root.destroy();
}

RoutineTask* RoutineScheduler::Due(std::uint64_t id, std::uint32_t generation, WaitKind kind) {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return nullptr;
  RoutineTask& task = *it->second;
  if (task.generation != generation || task.wait != kind) return nullptr;
  if (!task.ownerLife->alive) {
    Finish(id);  // its behaviour was destroyed
    return nullptr;
  }
  return &task;
}

void RoutineScheduler::ResumeDueTimeWaits(TimeHeap& heap, double now) {
  const std::int64_t frame = Engine::Current().clock().frameCount;
  std::vector<Entry> startedThisFrame;
  while (!heap.empty() && heap.top().deadline <= now + kDeadlineSlack) {
    const Entry entry = heap.top();
    heap.pop();
    const WaitKind kind = &heap == &scaledWaits_ ? WaitKind::Seconds : WaitKind::SecondsRealtime;
    RoutineTask* task = Due(entry.taskId, entry.generation, kind);
    if (!task) continue;
    if (task->waitFrame == frame) {
      startedThisFrame.push_back(entry);  // a wait never ends in the frame it began
      continue;
    }
    Resume(*task);
  }
  // Put back only after the loop; pushed inside it, an entry already due would come straight to
  // the top again and the loop would not end.
  for (const Entry& entry : startedThisFrame) heap.push(entry);
}

void RoutineScheduler::ResumeWaiters(std::vector<Waiter>& list, WaitKind kind) {
  const std::int64_t frame = Engine::Current().clock().frameCount;
  std::vector<Waiter> waiting;
  // Resumed routines may append to `list`, which would invalidate an iteration over it, so the
  // loop works on the swapped-out entries.
  waiting.swap(list);
  std::vector<Waiter> kept;
  for (const Waiter& waiter : waiting) {
    RoutineTask* task = Due(waiter.taskId, waiter.generation, kind);
    if (!task) continue;
    // End-of-frame waits begun earlier in this frame end now; the others never end in the
    // frame they began. Waits begun during this very phase were appended to `list`.
    bool ready = kind == WaitKind::EndOfFrame || task->waitFrame != frame;
    if (ready && kind == WaitKind::Condition) {
      ready = task->condition();
      // The condition may have stopped this routine or destroyed its owner.
      task = Due(waiter.taskId, waiter.generation, kind);
      if (!task) continue;
    }
    if (!ready) {
      kept.push_back(waiter);
      continue;
    }
    // Cleared before resuming, since the routine may wait on a new condition in Resume and
    // clearing later would wipe that one.
    task->condition = nullptr;
    Resume(*task);
  }
  // Waits begun while resuming were appended to `list`; keep the older ones first.
  kept.insert(kept.end(), list.begin(), list.end());
  list.swap(kept);
}

void RoutineScheduler::ResumeFrameAndTimeWaits() {
  const Clock& clock = Engine::Current().clock();
  // A routine woken here may begin a wait of a kind handled further down; the waitFrame test is
  // what holds it back until a later frame.
  ResumeWaiters(frameWaits_, WaitKind::NextFrame);
  ResumeDueTimeWaits(scaledWaits_, clock.time);
  ResumeDueTimeWaits(realtimeWaits_, clock.unscaledTime);
  ResumeWaiters(conditionWaits_, WaitKind::Condition);
}

void RoutineScheduler::ResumeEndOfFrameWaits() {
  ResumeWaiters(endOfFrameWaits_, WaitKind::EndOfFrame);
}

}  // namespace pelko
