// The main-thread dispatcher side by side with a plain one that takes its lock on every pass:
// the idle pass (what every frame pays) and queue-and-drain with 1 and 4 producer threads.
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "sdk/core/main_thread_dispatcher.h"

using VeltoInternal::MainThreadDispatcher;

namespace {

// The obvious dispatcher: lock, swap, run.
class PlainDispatcher {
 public:
  void Enqueue(std::function<void()> action) {
    std::lock_guard guard(lock_);
    actions_.push_back(std::move(action));
  }
  // Holds the lock only for the swap, so an action may call Enqueue without deadlock; what it
  // queues waits in actions_ for the next pass.
  void RunPass() {
    {
      std::lock_guard guard(lock_);
      batch_.swap(actions_);
    }
    for (auto& a : batch_) a();
    // Must be empty before the next swap, or finished actions would go back into the queue and run
    // again. Clearing keeps the capacity, so the two vectors trade buffers.
    batch_.clear();
  }

 private:
  std::mutex lock_;
  // lock_ guards actions_; batch_ is used outside it, so one thread at a time may run passes.
  std::vector<std::function<void()>> actions_, batch_;
};

void DispatcherIdlePass(benchmark::State& state) {
  engine::World world;
  MainThreadDispatcher::initMainThreadDispatcher();
  MainThreadDispatcher* d = MainThreadDispatcher::instance();
  for (auto _ : state) d->Update();
}
BENCHMARK(DispatcherIdlePass);

void PlainIdlePass(benchmark::State& state) {
  PlainDispatcher d;
  for (auto _ : state) d.RunPass();
}
BENCHMARK(PlainIdlePass);

constexpr int kActionsPerProducer = 20000;

// Producers queue kActionsPerProducer actions each while the main thread drains until all ran.
template <class Enqueue, class Drain>
void QueueAndDrain(benchmark::State& state, Enqueue enqueue, Drain drain) {
  const int producers = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Queued actions hold a reference to this counter, so the iteration may not end before all of
    // them have run.
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
      threads.emplace_back([&] {
        for (int i = 0; i < kActionsPerProducer; ++i) enqueue([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
      });
    // With 4 producers, 4 * 20000 = 80000 actions; if the drain lost a single one, the loop below
    // would spin forever.
    const int total = producers * kActionsPerProducer;
    while (ran.load(std::memory_order_relaxed) < total) drain();
    // By now each action has run, so producers are at most returning from their last enqueue;
    // destroying an unjoined thread would terminate the program.
    for (auto& t : threads) t.join();
  }
  state.SetItemsProcessed(state.iterations() * producers * kActionsPerProducer);
}

void DispatcherQueueAndDrain(benchmark::State& state) {
  engine::World world;
  MainThreadDispatcher::initMainThreadDispatcher();
  MainThreadDispatcher* d = MainThreadDispatcher::instance();
  QueueAndDrain(
      state, [](std::function<void()> a) { MainThreadDispatcher::executeInUpdate(std::move(a)); },
      [d] { d->Update(); });
}
// Wall time, because the main thread's processor time would leave out the producers' work.
BENCHMARK(DispatcherQueueAndDrain)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void PlainQueueAndDrain(benchmark::State& state) {
  PlainDispatcher d;
  QueueAndDrain(
      state, [&d](std::function<void()> a) { d.Enqueue(std::move(a)); }, [&d] { d.RunPass(); });
}
BENCHMARK(PlainQueueAndDrain)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
