// Routines and timers: when segments run, and what stops them.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine.h"

using namespace engine;

namespace {

// Checks when the segments of coroutines and delayed calls run, and what ends them. Host's
// routines write to its log as they go, often with the frame number, so comparing the whole log
// checks order and timing together. StartRoutine runs the first segment at once, and each world
// step then resumes the routines whose wait is over. Stopping a routine, deactivating its object
// or destroying it ends the routine for good, while disabling the behaviour does not. Timers set
// with Invoke follow other rules and keep running on an inactive object. The tests with reserves
// check that states and frames made ahead behave like new ones and are handed back.
class Host : public Behaviour {
 public:
  std::vector<std::string> log;

  // "end" is written in the same segment as the last frame line, so Frames(n) is over after n
  // steps, not n + 1.
  Routine Frames(int n) {
    log.push_back("begin");
    for (int i = 0; i < n; ++i) {
      co_await NextFrame{};
      log.push_back("frame " + std::to_string(Time::frameCount()));
    }
    log.push_back("end");
  }
  Routine Seconds(float s) {
    log.push_back("wait");
    co_await WaitSeconds{s};
    log.push_back("after " + std::to_string(Time::frameCount()));
  }
  Routine Outer() {
    log.push_back("outer begin");
    // The awaited routine begins within this segment, and the outer one goes on in the very step
    // in which it ends.
    co_await Frames(2);
    log.push_back("outer end " + std::to_string(Time::frameCount()));
  }
  // Takes a pointer so that the test can change the flag between steps; the flag has to outlive
  // the routine.
  Routine Until(const bool* flag) {
    co_await WaitUntil{[flag] { return *flag; }};
    log.push_back("until " + std::to_string(Time::frameCount()));
  }
  Routine StopsItself() {
    log.push_back("a");
    co_await NextFrame{};
    // The caller is among the routines stopped, yet its coroutine frame must stay alive until the
    // next co_await, because the code up to there still runs on it.
    StopAllRoutines();
    log.push_back("b");  // the current segment still finishes
    co_await NextFrame{};
    log.push_back("never");
  }
};

class Routines : public testing::Test {
 protected:
  // Has to stay the first member: members are built in order, and the two below create their
  // object and component in this world.
  World world;  // frame time 1/60 s
  GameObject* go = GameObject::Create("Host");
  Host* host = go->AddComponent<Host>();
};

using Log_ = std::vector<std::string>;

TEST_F(Routines, FirstSegmentRunsAtOnceThenOneSegmentPerFrame) {
  RoutineHandle h = host->StartRoutine(host->Frames(2));
  EXPECT_EQ(host->log, (Log_{"begin"}));
  EXPECT_TRUE(h.isRunning());
  world.Steps(2);
  EXPECT_EQ(host->log, (Log_{"begin", "frame 1", "frame 2", "end"}));
  EXPECT_FALSE(h.isRunning());
}

TEST_F(Routines, SecondsResumeAtTheFirstFrameAtOrAfterTheTime) {
  // Five frames make only 0.083 s. As a float, 0.1f lies slightly above 0.1, and that rounding
  // must not push the resume to frame 7.
  host->StartRoutine(host->Seconds(0.1f));  // 6 frames of 1/60 s
  world.Steps(5);
  EXPECT_EQ(host->log, (Log_{"wait"}));
  world.Step();
  EXPECT_EQ(host->log, (Log_{"wait", "after 6"}));
}

TEST_F(Routines, ScaledTimeStretchesSeconds) {
  Time::SetTimeScale(0.5f);
  host->StartRoutine(host->Seconds(0.1f));
  // At half speed each frame adds 1/120 s, so 0.1 s takes 12 frames instead of 6.
  world.Steps(11);
  EXPECT_EQ(host->log.size(), 1u);
  world.Step();
  EXPECT_EQ(host->log.back(), "after 12");
}

TEST_F(Routines, AwaitingAnotherRoutineResumesInTheFrameItEnds) {
  host->StartRoutine(host->Outer());
  EXPECT_EQ(host->log, (Log_{"outer begin", "begin"}));
  world.Steps(2);
  EXPECT_EQ(host->log, (Log_{"outer begin", "begin", "frame 1", "frame 2", "end", "outer end 2"}));
}

TEST_F(Routines, ConditionIsCheckedFromTheNextFrame) {
  bool flag = true;
  host->StartRoutine(host->Until(&flag));
  // The flag is already true, but the starting segment does not test it; the first check comes
  // with the next step.
  EXPECT_TRUE(host->log.empty());
  world.Step();
  EXPECT_EQ(host->log, (Log_{"until 1"}));
  flag = false;
  host->log.clear();
  host->StartRoutine(host->Until(&flag));
  // One step has already run, so these are frames 2 to 4 and the flag is first seen true in frame
  // 5.
  world.Steps(3);
  flag = true;
  world.Step();
  EXPECT_EQ(host->log, (Log_{"until 5"}));
}

TEST_F(Routines, DeactivationStopsButDisablingDoesNot) {
  RoutineHandle kept = host->StartRoutine(host->Frames(3));
  host->SetEnabled(false);
  world.Steps(3);
  EXPECT_FALSE(kept.isRunning());
  EXPECT_EQ(host->log.back(), "end");

  host->log.clear();
  RoutineHandle stopped = host->StartRoutine(host->Frames(3));
  go->SetActive(false);
  EXPECT_FALSE(stopped.isRunning());
  // Activating the object again does not revive the routine: it was ended, not paused, and the log
  // keeps just the "begin" written by StartRoutine.
  go->SetActive(true);
  world.Steps(3);
  EXPECT_EQ(host->log, (Log_{"begin"}));
}

TEST_F(Routines, DestroyStopsAndInactiveObjectCannotStart) {
  host->StartRoutine(host->Frames(5));
  // The suspended routine reaches its Host through this, so the steps that follow must not resume
  // it. The test does not use go or host after this line.
  Destroy(go);
  world.Steps(3);
  // the object and its log are gone; starting on an inactive object is refused
  GameObject* off = GameObject::Create("Off");
  Host* h2 = off->AddComponent<Host>();
  off->SetActive(false);
  LogCapture capture;
  // Calling Frames only makes the routine; its body waits for StartRoutine. A refused start
  // therefore leaves the log empty and returns a handle that tests false.
  EXPECT_FALSE(h2->StartRoutine(h2->Frames(1)));
  EXPECT_TRUE(h2->log.empty());
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].severity, LogSeverity::Warning);
  EXPECT_EQ(capture.Lines()[0].text, "Coroutine couldn't be started because the game object 'Off' is inactive!");
  // A name too long for the warning's own buffer is written whole all the same.
  off->name = std::string(400, 'n') + "End";
  EXPECT_FALSE(h2->StartRoutine(h2->Frames(1)));
  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_EQ(capture.Lines()[1].text,
            "Coroutine couldn't be started because the game object '" + off->name + "' is inactive!");
}

TEST_F(Routines, RoutinesRunOnStatesReservedAhead) {
  // Reserved states are used as freshly made ones: waits, awaiting another routine, stopping.
  world.ReserveRoutines(4);
  host->StartRoutine(host->Outer());
  RoutineHandle waiting = host->StartRoutine(host->Seconds(0.1f));  // 6 frames
  RoutineHandle stopped = host->StartRoutine(host->Frames(5));
  host->StopRoutine(stopped);
  world.Steps(6);
  // The second "begin" belongs to the stopped routine: its first segment ran inside StartRoutine,
  // before StopRoutine was called.
  EXPECT_EQ(host->log,
            (Log_{"outer begin", "begin", "wait", "begin", "frame 1", "frame 2", "end", "outer end 2", "after 6"}));
  EXPECT_FALSE(waiting.isRunning());
  EXPECT_FALSE(stopped.isRunning());
}

TEST_F(Routines, FramesReservedAheadServeThatManyRoutinesAtOnce) {
  // A level reserves the frames its actors' routines need; starting that many at once in play
  // must take them from the reserve, not from a new slab.
  const size_t bytes = Routine::FrameBytesOf([&] { return host->Frames(3); });
  // The size is measured from a real call, since the compiler decides how large a coroutine's
  // frame is.
  ASSERT_GT(bytes, 0u);
  constexpr size_t kAtOnce = 24;  // more than one slab's worth
  Routine::ReserveFrames({{bytes, kAtOnce}});
  const size_t reserved = Routine::FreeFrames(bytes);
  if (reserved == 0) GTEST_SKIP() << "every frame comes from the heap in this build (AddressSanitizer)";
  // A reserve may give more than was asked for, so the later checks compare with this count and
  // not with kAtOnce.
  EXPECT_GE(reserved, kAtOnce);
  Routine::ReserveFrames({{bytes, kAtOnce}});
  EXPECT_EQ(Routine::FreeFrames(bytes), reserved) << "frames already free count towards a reserve";

  for (size_t i = 0; i < kAtOnce; ++i) host->StartRoutine(host->Frames(3));
  EXPECT_EQ(Routine::FreeFrames(bytes), reserved - kAtOnce) << "each running routine holds one reserved frame";
  // Frames(3) ends in the third step; the fourth is to spare.
  world.Steps(4);
  EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "end"), static_cast<long>(kAtOnce));
  EXPECT_EQ(Routine::FreeFrames(bytes), reserved) << "ended routines hand their frames back";

  // Needs of one size class add up.
  Routine::ReserveFrames({{bytes, reserved + 3}, {bytes, 5}});
  // Both entries have the same size, so the need is (reserved + 3) + 5. Keeping only the larger
  // entry would ask for 5 too few.
  EXPECT_GE(Routine::FreeFrames(bytes), reserved + 8);
}

TEST_F(Routines, StopRoutineAndStopAllFromInside) {
  RoutineHandle a = host->StartRoutine(host->Frames(5));
  world.Step();
  host->StopRoutine(a);
  // The routine was waiting for its second frame when stopped, so neither "frame 2" nor "end" may
  // appear.
  world.Steps(5);
  EXPECT_EQ(host->log, (Log_{"begin", "frame 1"}));

  host->log.clear();
  host->StartRoutine(host->StopsItself());
  world.Steps(3);
  EXPECT_EQ(host->log, (Log_{"a", "b"}));
}

TEST_F(Routines, TimersRunOnceAndCanBeCancelled) {
  int fired = 0, cancelled = 0;
  host->Invoke("fire", 0.05f, [&] { ++fired; });
  host->Invoke("cancel", 0.05f, [&] { ++cancelled; });
  EXPECT_TRUE(host->IsInvoking("cancel"));
  host->CancelInvoke("cancel");
  EXPECT_FALSE(host->IsInvoking("cancel"));
  // 0.05 s is three frames. The checks fall after two and four, which keeps them clear of rounding
  // at the exact moment.
  world.Steps(2);
  EXPECT_EQ(fired, 0);
  world.Steps(2);
  EXPECT_EQ(fired, 1);
  world.Steps(10);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(cancelled, 0);
}

TEST_F(Routines, TimersSurviveDeactivationButNotDestruction) {
  int fired = 0;
  host->Invoke("t", 0.05f, [&] { ++fired; });
  // The timer still fires on the inactive object, where a routine would have been stopped.
  go->SetActive(false);
  world.Steps(4);
  EXPECT_EQ(fired, 1);
  host->Invoke("t", 0.05f, [&] { ++fired; });
  Destroy(go);
  world.Steps(6);
  EXPECT_EQ(fired, 1);
}

TEST(TimeLoop, FixedStepsFollowScaledTimeAndDeltaIsCapped) {
  // Uses its own World rather than the fixture's, because the frame time has to be set before the
  // world is built.
  WorldOptions o;
  o.frameSeconds = 0.05;
  World world(std::move(o));
  struct Fixed : Behaviour {
    int steps = 0;
    float seenDelta = 0;
    void FixedUpdate() override {
      ++steps;
      // Inside FixedUpdate, deltaTime gives the fixed step of 0.02 s and not the frame's 0.05 s.
      seenDelta = Time::deltaTime();
    }
  };
  auto* f = GameObject::Create("F")->AddComponent<Fixed>();
  // Each frame is worth 2.5 fixed steps. The half left over has to carry into the next frame, or
  // four frames would give 8 steps instead of 10.
  world.Steps(4);  // 0.2 s -> 10 fixed steps
  EXPECT_EQ(f->steps, 10);
  EXPECT_FLOAT_EQ(f->seenDelta, 0.02f);
  // Now() follows the stepped world and not the wall clock: one step moves it by exactly one frame
  // time, however long the step really takes.
  const auto before = Time::Now();
  world.Step();
  EXPECT_NEAR(std::chrono::duration<double>(Time::Now() - before).count(), 0.05, 1e-6);
}

}  // namespace
