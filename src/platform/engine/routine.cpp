#include "platform/engine/routine.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/routine_scheduler.h"

namespace pelko {

namespace {
RoutineTask& TaskOf(Routine::Handle handle) {
  RoutineTask* task = handle.promise().task;
  assert(task && "a routine waited outside of a started routine");
  return *task;
}
RoutineScheduler& Scheduler() {
  return Engine::Current().routines();
}
}  // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> self) noexcept {
  promise_type& promise = self.promise();
  RoutineTask* task = promise.task;
  if (promise.continuation && task && !task->stopped) {
    task->current = promise.continuation;
    return promise.continuation;
  }
  if (task) task->done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& error) {
    Log::Error("A step routine failed and was stopped: {}", error.what());
  } catch (...) {
    Log::Error("A step routine failed and was stopped");
  }
  if (task) task->stopped = true;
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  RoutineTask* task = parent.promise().task;
  handle_.promise().task = task;
  handle_.promise().continuation = parent;
  if (task) task->current = handle_;
  return handle_;
}

void WaitForSeconds::await_suspend(Routine::Handle handle) const {
  Scheduler().Suspend(TaskOf(handle), WaitKind::Seconds, handle, seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle handle) const {
  Scheduler().Suspend(TaskOf(handle), WaitKind::SecondsRealtime, handle, seconds);
}

void NextFrame::await_suspend(Routine::Handle handle) const {
  Scheduler().Suspend(TaskOf(handle), WaitKind::NextFrame, handle, 0);
}

void EndOfFrame::await_suspend(Routine::Handle handle) const {
  Scheduler().Suspend(TaskOf(handle), WaitKind::EndOfFrame, handle, 0);
}

void WaitUntil::await_suspend(Routine::Handle handle) {
  Scheduler().Suspend(TaskOf(handle), WaitKind::Condition, handle, 0, std::move(condition));
}

}  // namespace pelko
