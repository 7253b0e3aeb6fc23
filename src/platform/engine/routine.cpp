/*
 * Links coroutine promises to the scheduler's task records. EnterChild hands the parent's task
 * down to an awaited child and makes the child current; FinalAwaiter goes back up to the
 * continuation, or marks the task done when there is none. Waits at any depth reach the current
 * engine's scheduler through SuspendTask.
 */
#include "platform/engine/routine.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/routine_scheduler.h"

namespace pelko {

namespace {
RoutineTask& TaskOf(RoutinePromiseBase& promise) {
  RoutineTask* task = promise.task;
  assert(task && "a routine waited outside of a started routine");
  return *task;
}
RoutineScheduler& Scheduler() {
  return Engine::Current().routines();
}
}  // namespace

std::coroutine_handle<> RoutinePromiseBase::FinalAwaiter::await_suspend(
    std::coroutine_handle<>) noexcept {
  RoutineTask* task = promise->task;
  // A stopped task does not go on in its parent: the no-op handle returns control to the
  // scheduler's Resume, which then finishes the whole task.
  if (promise->continuation && task && !task->stopped) {
    task->current = promise->continuation;
    return promise->continuation;
  }
  if (task) task->done = true;
  return std::noop_coroutine();
}

void RoutinePromiseBase::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& error) {
    Log::Error("A step routine failed and was stopped: {}", error.what());
  } catch (...) {
    Log::Error("A step routine failed and was stopped");
  }
  // Set before the final suspend, so a child that throws does not continue its parent.
  if (task) task->stopped = true;
}

namespace detail {

std::coroutine_handle<> EnterChild(RoutinePromiseBase& parent, RoutinePromiseBase& child,
                                   std::coroutine_handle<> parentHandle,
                                   std::coroutine_handle<> childHandle) noexcept {
  RoutineTask* task = parent.task;
  child.task = task;
  child.continuation = parentHandle;
  if (task) task->current = childHandle;
  return childHandle;
}

void SuspendTask(RoutinePromiseBase& promise, WaitKind kind, std::coroutine_handle<> handle,
                 double seconds, std::function<bool()> condition) {
  Scheduler().Suspend(TaskOf(promise), kind, handle, seconds, std::move(condition));
}

}  // namespace detail

}  // namespace pelko
