// The dispatcher: actions from any thread run on the main thread in the next pass of their kind,
// in the order they were queued.
#include "sdk/core/main_thread_dispatcher.h"

#include <atomic>
#include <stdexcept>
#include <thread>

#include "tests/sdk/sdk_fixture.h"

using namespace sdktest;
using VeltoInternal::MainThreadDispatcher;

namespace {

// The base SdkTest is constructed first, so its set-up is complete when this constructor creates
// the dispatcher on the test's own thread. Every test body therefore starts with empty queues.
class DispatcherTest : public SdkTest {
 protected:
  DispatcherTest() { MainThreadDispatcher::initMainThreadDispatcher(false); }
};

TEST_F(DispatcherTest, ActionsFromSeveralThreadsRunOnTheMainThreadInQueueOrder) {
  ASSERT_NE(MainThreadDispatcher::instance(), nullptr);
  EXPECT_EQ(MainThreadDispatcher::instance()->gameObject()->name, "MainThreadExecuter");
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::pair<int, int>> ran;  // (thread, sequence), touched on the main thread only
  // A plain bool is enough because the queued actions run one after another in the pass, not on
  // the producer threads.
  bool allOnMain = true;
  constexpr int kThreads = 4, kPerThread = 200;
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop variable changes while the thread
    // runs. The other captures are references to locals that outlive the joins below.
    producers.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i)
        MainThreadDispatcher::executeInUpdate([&, t, i] {
          allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
          ran.emplace_back(t, i);
        });
    });
  }
  // Joining first guarantees that all 800 actions are queued before the step. The list being empty
  // then shows that queueing never runs an action on the caller's thread.
  for (auto& p : producers) p.join();
  EXPECT_TRUE(ran.empty());
  world().Step();
  ASSERT_EQ(ran.size(), static_cast<size_t>(kThreads * kPerThread));
  EXPECT_TRUE(allOnMain);
  // Each thread's actions keep their order.
  std::vector<int> next(kThreads, 0);
  // next[t] is the sequence number expected from thread t. The order (0,0), (2,0), (0,1) passes
  // because threads may interleave, while (0,1) before (0,0) fails.
  for (auto [t, i] : ran) EXPECT_EQ(i, next[t]++);
}

TEST_F(DispatcherTest, EachPassRunsItsOwnQueueAndActionsQueuedDuringAPassWaitForTheNext) {
  std::vector<std::string> order;
  // The actions are queued in the reverse of the order in which they should run, so the result can
  // only come from the order of the passes.
  MainThreadDispatcher::executeInLateUpdate([&] { order.push_back("late"); });
  MainThreadDispatcher::executeInFixedUpdate([&] { order.push_back("fixed"); });
  MainThreadDispatcher::executeInUpdate([&] {
    order.push_back("update 1");
    MainThreadDispatcher::executeInUpdate([&] { order.push_back("update 2"); });
  });
  world().Step();  // a 0.25 s frame runs several fixed steps; the fixed queue drains in the first
  // "update 2" is absent here because it was queued while the update pass was already running.
  EXPECT_EQ(order, std::vector<std::string>({"fixed", "update 1", "late"}));
  world().Step();
  EXPECT_EQ(order, std::vector<std::string>({"fixed", "update 1", "late", "update 2"}));
}

TEST_F(DispatcherTest, AFailingActionIsLoggedAndTheRestOfItsBatchStillRuns) {
  std::vector<int> ran;
  MainThreadDispatcher::executeInUpdate([&] { ran.push_back(1); });
  MainThreadDispatcher::executeInUpdate([] { throw std::runtime_error("boom"); });
  MainThreadDispatcher::executeInUpdate([&] { ran.push_back(3); });
  // An int carries no what() text, so this covers exceptions that do not derive from
  // std::exception.
  MainThreadDispatcher::executeInUpdate([] { throw 7; });
  MainThreadDispatcher::executeInUpdate([&] { ran.push_back(5); });
  world().Step();
  EXPECT_EQ(ran, std::vector<int>({1, 3, 5}));
  EXPECT_TRUE(log.Contains("MainThreadDispatcher : an action failed : boom"));
  EXPECT_TRUE(log.Contains("MainThreadDispatcher : an action failed"));
  // A later batch still runs, and 1, 3 and 5 are not repeated, so a failure neither blocks the
  // queue nor leaves its batch behind.
  MainThreadDispatcher::executeInUpdate([&] { ran.push_back(6); });
  world().Step();
  EXPECT_EQ(ran, std::vector<int>({1, 3, 5, 6}));
}

TEST_F(DispatcherTest, MisuseAndRoutines) {
  EXPECT_THROW(MainThreadDispatcher::executeInUpdate({}), std::invalid_argument);
  int frames = 0;
  // The counter is passed as a parameter, not captured: the lambda is a temporary that dies at the
  // end of this statement, while the coroutine frame keeps its own copy of the parameter.
  MainThreadDispatcher::executeRoutine([](int* counter) -> engine::Routine {
    for (;;) {
      ++*counter;
      co_await engine::NextFrame{};
    }
  }(&frames));
  // Handing over the routine does not run its body; that waits for the steps.
  EXPECT_EQ(frames, 0);
  world().Steps(3);
  EXPECT_GE(frames, 2);
  // A second init keeps the one dispatcher.
  auto* first = MainThreadDispatcher::instance();
  MainThreadDispatcher::initMainThreadDispatcher(true);
  EXPECT_EQ(MainThreadDispatcher::instance(), first);
}

// This uses no fixture because it needs two worlds, one destroyed before the other is created.
TEST(DispatcherWorlds, ActionsLeftWhenAWorldEndsDoNotReachTheNext) {
  int ran = 0;
  {
    engine::World world;
    MainThreadDispatcher::initMainThreadDispatcher(false);
    MainThreadDispatcher::executeInUpdate([&] { ++ran; });
  }
  engine::World world;
  // The new world has no dispatcher until it is initialised, so the one from the ended world is
  // not carried over.
  EXPECT_EQ(MainThreadDispatcher::instance(), nullptr);
  MainThreadDispatcher::initMainThreadDispatcher(false);
  world.Step();
  EXPECT_EQ(ran, 0);
}

}  // namespace
