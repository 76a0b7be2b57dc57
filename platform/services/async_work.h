#pragma once
// Deferred work of the outside-service stand-ins: a dependency check, a fetch, an ad load. The
// real client SDKs finish such work on their own threads; the stand-ins do the same natively and
// keep headless runs reproducible by fixing *when* the result becomes visible.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

/// Schedules work that completes at simulated time T = now + delay (unscaled seconds of the
/// current world). Schedule, Cancel and the frame hook are main-thread calls.
///
/// - Deterministic world (headless, tests): at the input phase of the first frame whose unscaled
///   time is at or after T, `work` runs on the worker thread while the main thread waits for it,
///   then `deliver` runs on the main thread. Results are thus visible from that frame on — never
///   in the frame that scheduled them — and identical from run to run.
/// - Real-time world (the window): the worker thread sleeps until T in real time and runs `work`
///   there at once; `deliver` runs at the next frame's input phase.
/// - Browser (no threads): both run on the main thread at the first frame at or after T.
///
/// `work` must only touch state that is safe to touch from another thread (the stand-ins'
/// locked state, flags, queues). A job belongs to the world that scheduled it: when that world
/// ends, its jobs that have not run are dropped.
class AsyncWork {
 public:
  using JobId = uint64_t;
  using Work = std::function<void()>;

  /// Returns an id for Cancel; never 0. Asserts that a world exists.
  static JobId Schedule(double delaySeconds, Work work, Work deliver = {});
  /// Drops a job that has not been handed to the worker yet; true when it was dropped.
  static bool Cancel(JobId id);
  /// Jobs of the current world that have not completed (including undelivered results).
  static size_t PendingCount();
  /// True on the stand-ins' worker thread (false everywhere in the browser build).
  static bool OnWorkerThread();
  /// The simulated time to stamp records with: the world's time on the main thread; inside a
  /// job's work, the time of the frame that completes it (real-time worlds: its due time).
  static double SimulatedTime();
  /// True on the thread running a job's work, for its duration (SimulatedTime is the job's then).
  static bool InJob();
};

/// A queue of calls filled from any thread and drained on the main thread, in order. Used for
/// notifications that a stand-in delivers through a component of its own.
class MainThreadQueue {
 public:
  void Push(std::function<void()> call);
  /// Runs every queued call on the caller's (main) thread; calls pushed meanwhile wait for the
  /// next Drain. Returns how many ran.
  int Drain();
  bool Empty() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
  std::vector<std::function<void()>> buffer_;  // reused between drains
};

}  // namespace engine
