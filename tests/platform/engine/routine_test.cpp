/*
 * Checks when coroutine routines run, wait, nest and stop. A Host starts a routine, whose first
 * segment runs at once; a wait then hands control back until the engine, stepped by hand, resumes
 * it in a later phase or frame. The tests record frame numbers, step names or counts on resuming
 * and compare them. Routines are tied to their host's game object, so deactivating or destroying
 * it ends them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace pelko {
namespace {

class Host : public Behaviour {};

struct RoutineTest : ::testing::Test {
  Engine engine;
  // Initialised after engine, since creating an object needs a live engine to put it in.
  Host& host = GameObject::Create("Host").AddComponent<Host>();
  std::int64_t Frame() const { return Time::frameCount(); }
  // Counts every frame it is resumed in, until stopped.
  static Routine CountFrames(int& count) {
    for (;;) {
      co_await NextFrame();
      ++count;
    }
  }
};

TEST_F(RoutineTest, FirstSegmentRunsAtOnce) {
  bool ran = false;
  // The lambda gets a name because a coroutine's captures live in the lambda object, not in the
  // coroutine frame; a temporary one would be gone when the routine resumes.
  auto routine = [&]() -> Routine {
    ran = true;
    co_await NextFrame();
  };
  (void)host.StartRoutine(routine());
  EXPECT_TRUE(ran);
}

TEST_F(RoutineTest, WaitForSecondsWakesOnTheFirstFrameAtOrPastTheDeadline) {
  struct Case {
    float seconds;
    std::int64_t wakeFrame;  // started before frame 0, at a 1/60 s step
  };
  // Frame n runs at n/60 s. So 0.5 s ends on frame 30 and 1.25 s on frame 75, 0.01 s is over by
  // frame 1, at 0.0167 s, and a wait of 0 ends on frame 0.
  for (const Case c : {Case{0.5f, 30}, Case{0.01f, 1}, Case{0.0f, 0}, Case{1.25f, 75}}) {
    // A second engine beside the fixture's, so each case counts from frame 0. The owner created
    // next lands in it, which is why stepping fresh alone resumes the routine.
    Engine fresh;
    auto& owner = GameObject::Create("Owner").AddComponent<Host>();
    std::int64_t woke = -1;
    auto routine = [&]() -> Routine {
      co_await WaitForSeconds(c.seconds);
      woke = Time::frameCount();
    };
    (void)owner.StartRoutine(routine());
    fresh.StepFrames(100);
    EXPECT_EQ(woke, c.wakeFrame) << c.seconds << " s";
  }
}

TEST_F(RoutineTest, WaitForSecondsFollowsTimeScaleAndRealtimeDoesNot) {
  // At half speed 0.5 s of game time takes 1 s of steps, 60 frames, while the realtime wait ends
  // after 30.
  Time::SetTimeScale(0.5f);
  std::int64_t scaled = -1, realtime = -1;
  auto scaledWait = [&]() -> Routine {
    co_await WaitForSeconds(0.5f);
    scaled = Time::frameCount();
  };
  auto realtimeWait = [&]() -> Routine {
    co_await WaitForSecondsRealtime(0.5f);
    realtime = Time::frameCount();
  };
  (void)host.StartRoutine(scaledWait());
  (void)host.StartRoutine(realtimeWait());
  engine.StepFrames(100);
  EXPECT_EQ(realtime, 30);
  EXPECT_EQ(scaled, 60);
}

TEST_F(RoutineTest, NextFrameStartedDuringUpdateResumesInTheFollowingFrame) {
  std::vector<std::int64_t> frames;
  auto routine = [&]() -> Routine {
    frames.push_back(Time::frameCount());
    co_await NextFrame();
    frames.push_back(Time::frameCount());
    co_await NextFrame();
    frames.push_back(Time::frameCount());
  };
  // Runs frames 0 to 2, after which frameCount already reads 3. The segment run inside
  // StartRoutine therefore records 3, and so does the first resume.
  engine.StepFrames(3);
  (void)host.StartRoutine(routine());
  engine.StepFrames(3);
  // Started between frames 2 and 3: it resumes in frames 3 and 4.
  EXPECT_EQ(frames, (std::vector<std::int64_t>{3, 3, 4}));
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrameAfterLateUpdate) {
  struct Late : Behaviour {
    std::vector<std::string>* order = nullptr;
    void LateUpdate() override { order->push_back("late"); }
  };
  std::vector<std::string> order;
  host.gameObject().AddComponent<Late>().order = &order;
  auto routine = [&]() -> Routine {
    co_await NextFrame();
    order.push_back("frame " + std::to_string(Time::frameCount()));
    co_await EndOfFrame();
    order.push_back("end " + std::to_string(Time::frameCount()));
  };
  (void)host.StartRoutine(routine());
  engine.StepFrames(2);
  // The last "late" comes from frame 1, when the routine has already finished.
  EXPECT_EQ(order, (std::vector<std::string>{"frame 0", "late", "end 0", "late"}));
}

TEST_F(RoutineTest, WaitUntilIsCheckedEachFrameFromTheNextOne) {
  bool flag = true;
  std::int64_t woke = -1;
  auto routine = [&]() -> Routine {
    co_await WaitUntil([&] { return flag; });
    woke = Time::frameCount();
  };
  (void)host.StartRoutine(routine());
  engine.Step(1 / 60.f);
  EXPECT_EQ(woke, 0);  // already true: wakes in the first routine phase
  flag = false;
  woke = -1;
  (void)host.StartRoutine(routine());
  engine.StepFrames(5);
  EXPECT_EQ(woke, -1);
  flag = true;
  engine.Step(1 / 60.f);
  // Frame 0 was the first step and frames 1 to 5 the wait with flag false, so the change is seen
  // in frame 6.
  EXPECT_EQ(woke, 6);
}

TEST_F(RoutineTest, NestedRoutineRunsAsAStepOfItsParent) {
  std::vector<std::string> steps;
  auto child = [&]() -> Routine {
    steps.push_back("child begins");
    co_await WaitForSeconds(0.1f);
    steps.push_back("child ends");
  };
  auto parent = [&]() -> Routine {
    co_await child();
    steps.push_back("parent continues");
  };
  (void)host.StartRoutine(parent());
  // Awaiting the child runs its first segment too, all inside StartRoutine.
  EXPECT_EQ(steps, (std::vector<std::string>{"child begins"}));
  engine.RunFor(0.2);
  EXPECT_EQ(steps, (std::vector<std::string>{"child begins", "child ends", "parent continues"}));
}

TEST_F(RoutineTest, TaskHandsBackItsValueAfterItsWaits) {
  // Takes its text by value, so the string lives in the coroutine frame across both waits.
  auto answer = [](std::string text) -> Task<std::string> {
    co_await WaitForSeconds(0.1f);
    co_await NextFrame();
    co_return text + "!";
  };
  std::string got;
  std::int64_t frame = -1;
  auto caller = [&]() -> Routine {
    // A temporary task, with a value that owns memory: safe to await in place.
    got = co_await answer(std::string(64, 'x'));
    Task<std::string> named = answer("hola");
    got += co_await named;
    frame = Time::frameCount();
  };
  (void)host.StartRoutine(caller());
  EXPECT_TRUE(got.empty());
  engine.RunFor(1);
  // The 64 letters are more than a string usually stores in place, so the value does own heap
  // memory.
  EXPECT_EQ(got, std::string(64, 'x') + "!hola!");
  EXPECT_GT(frame, 12);  // two tenths of a second and two frames later
}

TEST_F(RoutineTest, StoppingTheCallerDestroysTheTaskWhereItWaits) {
  struct Marker {
    int& count;
    ~Marker() { ++count; }
  };
  int destroyed = 0;
  bool finished = false;
  auto slow = [&]() -> Task<int> {
    // Lives in the coroutine frame, so its destructor tells when the suspended task is torn down.
    Marker marker{destroyed};
    co_await WaitForSeconds(10);
    finished = true;
    co_return 1;
  };
  auto caller = [&]() -> Routine { (void)co_await slow(); };
  RoutineHandle handle = host.StartRoutine(caller());
  engine.StepFrames(3);
  host.StopRoutine(handle);
  // Already 1 without another step: StopRoutine destroys the caller and the task it awaits before
  // it returns.
  EXPECT_EQ(destroyed, 1);
  // Longer than the 10 s wait, so a task left behind would have set finished.
  engine.RunFor(11);
  EXPECT_FALSE(finished);
  EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StoppedByHandleAndAllAtOnce) {
  int resumed = 0;
  RoutineHandle first = host.StartRoutine(CountFrames(resumed));
  RoutineHandle second = host.StartRoutine(CountFrames(resumed));
  engine.Step(1 / 60.f);
  EXPECT_EQ(resumed, 2);
  host.StopRoutine(first);
  // The handle reads false once its routine is stopped. The other routine goes on alone, taking
  // the count from 2 to 3 in the next step.
  EXPECT_FALSE(first);
  engine.Step(1 / 60.f);
  EXPECT_EQ(resumed, 3);
  EXPECT_TRUE(host.IsRunning(second));
  host.StopAllRoutines();
  engine.Step(1 / 60.f);
  EXPECT_EQ(resumed, 3);
  EXPECT_FALSE(host.IsRunning(second));
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
  RoutineHandle handle;
  int after = 0;
  auto routine = [&]() -> Routine {
    // Needed because handle is assigned only when StartRoutine returns; the first segment would
    // still see it empty.
    co_await NextFrame();
    host.StopRoutine(handle);
    ++after;  // the current segment still finishes
    co_await NextFrame();
    ++after;
  };
  handle = host.StartRoutine(routine());
  engine.StepFrames(3);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
  int ticks = 0;
  (void)host.StartRoutine(CountFrames(ticks));
  engine.Step(1 / 60.f);
  host.gameObject().SetActive(false);
  // Activating again doesn't revive the routine, so ticks stays at the one frame run before.
  host.gameObject().SetActive(true);
  engine.StepFrames(3);
  EXPECT_EQ(ticks, 1);

  (void)host.StartRoutine(CountFrames(ticks));
  Destroy(host.gameObject());
  engine.StepFrames(3);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DisablingTheBehaviourKeepsItsRoutinesRunning) {
  int ticks = 0;
  (void)host.StartRoutine(CountFrames(ticks));
  host.SetEnabled(false);
  engine.StepFrames(2);
  EXPECT_EQ(ticks, 2);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefusedWithALogLine) {
  Log::Capture log;
  bool ran = false;
  auto routine = [&]() -> Routine {
    ran = true;
    co_return;
  };
  host.gameObject().SetActive(false);
  RoutineHandle handle = host.StartRoutine(routine());
  EXPECT_FALSE(handle);
  // Not even the first segment runs, although StartRoutine would otherwise run it at once.
  EXPECT_FALSE(ran);
  EXPECT_TRUE(
      log.Contains("Coroutine couldn't be started because the game object 'Host' is inactive!"));
}

TEST_F(RoutineTest, ExceptionStopsTheRoutineAndIsLogged) {
  Log::Capture log;
  bool after = false;
  auto routine = [&]() -> Routine {
    // Moves the throw into a later step, so the exception comes up in the engine's frame and not
    // in the StartRoutine call. It must be caught there, or it would end the test.
    co_await NextFrame();
    throw std::runtime_error("bad answer");
    after = true;
  };
  (void)host.StartRoutine(routine());
  engine.StepFrames(2);
  EXPECT_FALSE(after);
  EXPECT_TRUE(log.Contains("bad answer"));
  EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

}  // namespace
}  // namespace pelko
