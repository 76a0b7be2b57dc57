// Deferred stand-in work: when results become visible, on which thread work runs, and that
// jobs never outlive their world.
#include "platform/services/async_work.h"

#include <atomic>
#include <thread>

#include "service_fixture.h"

using namespace engine;

namespace {

using AsyncWorkTest = ServiceTest;

// A 0.5 s delay is exactly 30 frames of 1/60 s, while 0.51 s is 30.6 frames and so has to wait for
// frame 31.
struct VisibilityCase {
  double delay;
  int frame;  // first frame (1/60 s each) whose time is at or after the delay
};

TEST_F(AsyncWorkTest, ResultIsVisibleAtTheFirstFrameAtOrAfterItsTime) {
  // The edge cases are zero and -3, which both wait for frame 1, and 1/60, which lies exactly on a
  // frame boundary and must not slip to frame 2 through rounding.
  const VisibilityCase cases[] = {{0.0, 1}, {1.0 / 60.0, 1}, {0.5, 30}, {0.51, 31}, {1.0, 60}, {2.0, 120}, {-3.0, 1}};
  for (const VisibilityCase& c : cases) {
    SCOPED_TRACE(c.delay);
    // The expected frames are counted from the start of a world, so each case needs a new one.
    NewWorld();
    std::atomic<bool> done{false};
    AsyncWork::Schedule(c.delay, [&done] { done = true; });
    // Even a job with no delay must not run inside Schedule itself.
    EXPECT_FALSE(done);
    EXPECT_EQ(FrameWhen([&] { return done.load(); }), c.frame);
  }
}

TEST_F(AsyncWorkTest, WorkScheduledDuringAFrameIsNeverVisibleInThatFrame) {
  world->Steps(10);
  bool delivered = false;
  // The work part is empty, so only the delivery is timed. Ten frames have already run, which
  // makes frame 11 the first that may show it.
  AsyncWork::Schedule(0, {}, [&] { delivered = true; });
  EXPECT_EQ(FrameWhen([&] { return delivered; }), 11);
}

TEST_F(AsyncWorkTest, WorkRunsOnTheWorkerAndDeliveryOnTheMainThread) {
  const auto mainThread = std::this_thread::get_id();
  std::thread::id workThread, deliverThread;
  // Both flags start at the opposite of what is expected, so a callback that never ran fails the
  // checks below.
  bool workFlag = false, deliverFlag = true;
  AsyncWork::Schedule(
      0.1,
      [&] {
        workThread = std::this_thread::get_id();
        workFlag = AsyncWork::OnWorkerThread();
      },
      [&] {
        deliverThread = std::this_thread::get_id();
        deliverFlag = AsyncWork::OnWorkerThread();
      });
  world->RunFor(0.2);
  EXPECT_NE(workThread, mainThread);
  // This also proves that the work ran at all: an id that was never assigned would differ from the
  // main thread's too.
  EXPECT_TRUE(workFlag);
  EXPECT_EQ(deliverThread, mainThread);
  EXPECT_FALSE(deliverFlag);
  EXPECT_FALSE(AsyncWork::OnWorkerThread());
}

TEST_F(AsyncWorkTest, JobsDueInOneFrameRunInTheOrderOfTheirTimes) {
  std::vector<std::string> order;  // the worker writes while the main thread waits for it
  // The jobs are scheduled out of order on purpose. The first frame ends at about 0.0167 s, so
  // 0.005, 0.010 and 0.015 are all due in it, while 0.030 waits for the second frame at 0.0333 s.
  // The two jobs at 0.005 tie and keep the order in which they were scheduled.
  AsyncWork::Schedule(0.015, [&] { order.push_back("c"); });
  AsyncWork::Schedule(0.005, [&] { order.push_back("a"); });
  AsyncWork::Schedule(0.010, [&] { order.push_back("b"); });
  AsyncWork::Schedule(0.005, [&] { order.push_back("a2"); });
  AsyncWork::Schedule(0.030, [&] { order.push_back("late"); });
  world->Step();
  EXPECT_EQ(order, (std::vector<std::string>{"a", "a2", "b", "c"}));
  world->Step();
  EXPECT_EQ(order.back(), "late");
}

TEST_F(AsyncWorkTest, WorkSeesTheTimeOfTheFrameThatCompletesIt) {
  world->Steps(6);
  double seen = -1;
  AsyncWork::Schedule(0.25, [&] { seen = AsyncWork::SimulatedTime(); });
  const int frame = FrameWhen([&] { return seen >= 0; });
  // Six frames have passed and 0.25 s is 15 more, so the job completes in frame 21.
  EXPECT_EQ(frame, 6 + 15);
  EXPECT_DOUBLE_EQ(seen, world->timeState().time);
}

TEST_F(AsyncWorkTest, CancelledAndPendingJobs) {
  bool a = false, b = false;
  const auto ida = AsyncWork::Schedule(0.5, [&] { a = true; });
  AsyncWork::Schedule(0.5, [&] { b = true; });
  EXPECT_EQ(AsyncWork::PendingCount(), 2u);
  EXPECT_TRUE(AsyncWork::Cancel(ida));
  // An id can be cancelled once; a second attempt finds nothing and returns false.
  EXPECT_FALSE(AsyncWork::Cancel(ida));
  EXPECT_EQ(AsyncWork::PendingCount(), 1u);
  world->RunFor(1);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  EXPECT_EQ(AsyncWork::PendingCount(), 0u);
  EXPECT_FALSE(AsyncWork::Cancel(0));
}

TEST_F(AsyncWorkTest, JobsOfAnEndedWorldNeverRun) {
  bool ran = false;
  AsyncWork::Schedule(
      0.1, [&] { ran = true; }, [&] { ran = true; });
  // Replacing the world drops the job whole, both its work and its delivery.
  NewWorld();
  EXPECT_EQ(AsyncWork::PendingCount(), 0u);
  bool fresh = false;
  // A job of the new world with the same delay shows that one second was long enough for the old
  // one to appear, had it survived.
  AsyncWork::Schedule(0.1, [&] { fresh = true; });
  world->RunFor(1);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(fresh);
}

TEST_F(AsyncWorkTest, RealTimeWorldCompletesOnTheWorkerWithoutWaitingForFrames) {
  WorldOptions options;
  options.deterministic = false;
  NewWorld(std::move(options));
  // The worker writes these two while the test thread polls, so they are atomic. The delivery runs
  // inside Step on the test's own thread, so its flag can be plain.
  std::atomic<bool> worked{false};
  std::atomic<bool> workerFlag{false};
  bool delivered = false;
  AsyncWork::Schedule(
      0.005,
      [&] {
        workerFlag = AsyncWork::OnWorkerThread();
        worked = true;
      },
      [&] { delivered = true; });
  // No frame runs: the worker completes on its own clock.
  for (int i = 0; i < 5000 && !worked; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The wait above allows 5000 sleeps of at least 1 ms each, so about five seconds at the least
  // before this gives up.
  ASSERT_TRUE(worked);
  EXPECT_TRUE(workerFlag);
  EXPECT_FALSE(delivered);  // the delivery waits for the main loop
  world->Step();
  EXPECT_TRUE(delivered);
  EXPECT_EQ(AsyncWork::PendingCount(), 0u);
}

TEST_F(AsyncWorkTest, RealTimeJobsPostedWhileTheWorkerSleepsAllComplete) {
  WorldOptions options;
  options.deterministic = false;
  NewWorld(std::move(options));
  // With the nearest job a minute away, each shorter one posted later has to wake the worker or it
  // would miss its time.
  AsyncWork::Schedule(60, [] {});  // the worker sleeps towards this one
  std::atomic<int> done{0};
  // The delays cycle through 0 to 4 ms, so many jobs are due earlier than ones already queued.
  for (int i = 0; i < 200; ++i) AsyncWork::Schedule(0.001 * (i % 5), [&done] { ++done; });
  for (int i = 0; i < 5000 && done < 200; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(done.load(), 200);
  EXPECT_EQ(AsyncWork::PendingCount(), 1u);  // the far one
}

TEST(MainThreadQueueTest, DrainsEveryPushOfEveryThreadInOrderPerThread) {
  MainThreadQueue queue;
  std::vector<std::pair<int, int>> ran;  // (thread, index); only the draining thread writes
  std::vector<std::thread> producers;
  // The loop counter is captured by value, since it changes while the earlier threads are already
  // running.
  for (int t = 0; t < 4; ++t)
    producers.emplace_back([&queue, &ran, t] {
      for (int i = 0; i < 200; ++i) queue.Push([&ran, t, i] { ran.emplace_back(t, i); });
    });
  // Drain returns how many calls it ran, so the loop ends once all 4 * 200 = 800 have been seen,
  // while the producers may still be pushing.
  int drained = 0;
  while (drained < 800) {
    drained += queue.Drain();
    std::this_thread::yield();
  }
  for (auto& p : producers) p.join();
  EXPECT_EQ(queue.Drain(), 0);
  EXPECT_TRUE(queue.Empty());
  std::vector<int> next(4, 0);
  // Each thread has its own counter for the index expected next. Threads may interleave freely, so
  // (0,0), (2,0), (0,1) passes, but (0,1) before (0,0) does not.
  for (auto [t, i] : ran) EXPECT_EQ(i, next[t]++);
}

TEST(MainThreadQueueTest, CallsPushedWhileDrainingWaitForTheNextDrain) {
  MainThreadQueue queue;
  int calls = 0;
  queue.Push([&] {
    // The inner call is pushed from within a running one, so a Drain that looped until the queue
    // was empty would return 2 here, and a call that kept pushing itself would never let it end.
    ++calls;
    queue.Push([&] { ++calls; });
  });
  EXPECT_EQ(queue.Drain(), 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(queue.Drain(), 1);
  EXPECT_EQ(calls, 2);
}

}  // namespace
