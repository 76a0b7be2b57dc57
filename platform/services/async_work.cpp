#include "platform/services/async_work.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <utility>

#include "platform/world.h"

#if !defined(__EMSCRIPTEN__)
#include <condition_variable>
#include <thread>
#endif

namespace engine {
namespace {

// Frame times are sums of float steps; a due time equal to a frame's time must count as reached.
constexpr double kEpsilon = 1e-9;

#if !defined(__EMSCRIPTEN__)
thread_local bool t_onWorker = false;
#endif
// The time stamped on records made inside a job's work.
thread_local double t_jobTime = 0;
thread_local bool t_inJob = false;

struct JobTimeScope {
  explicit JobTimeScope(double t) {
    t_jobTime = t;
    t_inJob = true;
  }
  ~JobTimeScope() { t_inJob = false; }
};
#if !defined(__EMSCRIPTEN__)

// One thread for every stand-in, started on first use. Tasks run in deadline order.
class Worker {
 public:
  using Clock = std::chrono::steady_clock;

  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Post(Clock::time_point deadline, uint64_t jobId, std::function<void()> run) {
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
      Task task{deadline, nextSeq_++, jobId, std::move(run)};
      auto at = std::upper_bound(tasks_.begin(), tasks_.end(), task, [](const Task& a, const Task& b) {
        return a.deadline < b.deadline || (a.deadline == b.deadline && a.seq < b.seq);
      });
      tasks_.insert(at, std::move(task));
    }
    cv_.notify_all();
  }

  /// Runs `run` on the worker ahead of every sleeping task and returns when it has finished.
  void RunAndWait(const std::function<void()>& run) {
    // The hand-off lives on this stack and the task holds two pointers, small enough for the
    // function's own room: handing off a frame's due work takes no memory.
    struct Handoff {
      const std::function<void()>* run;
      bool finished = false;  // guarded by mutex_
    } handoff{&run};
    Post(Clock::time_point::min(), 0, [this, h = &handoff] {
      (*h->run)();
      {
        std::lock_guard lock(mutex_);
        h->finished = true;
      }
      finishedCv_.notify_all();
    });
    std::unique_lock lock(mutex_);
    finishedCv_.wait(lock, [&handoff] { return handoff.finished; });
  }

  bool Remove(uint64_t jobId) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(tasks_.begin(), tasks_.end(), [&](const Task& t) { return t.jobId == jobId; });
    if (it == tasks_.end()) return false;
    tasks_.erase(it);
    return true;
  }

  void DropAll() {
    std::lock_guard lock(mutex_);
    std::erase_if(tasks_, [](const Task& t) { return t.jobId != 0; });
  }

 private:
  struct Task {
    Clock::time_point deadline;
    uint64_t seq;
    uint64_t jobId;  // 0: a hand-off the main thread waits for
    std::function<void()> run;
  };

  void Loop() {
    t_onWorker = true;
    std::unique_lock lock(mutex_);
    while (!stop_) {
      if (tasks_.empty()) {
        cv_.wait(lock);
        continue;
      }
      // A copy: the wait releases the lock, and a Post may move the tasks meanwhile.
      const Clock::time_point next = tasks_.front().deadline;
      if (next > Clock::now()) {
        cv_.wait_until(lock, next);
        continue;
      }
      Task task = std::move(tasks_.front());
      tasks_.erase(tasks_.begin());
      lock.unlock();
      task.run();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::condition_variable finishedCv_;  // a hand-off of RunAndWait is done
  std::vector<Task> tasks_;
  uint64_t nextSeq_ = 1;
  bool stop_ = false;
  std::thread thread_;
};

Worker& TheWorker() {
  static Worker worker;
  return worker;
}
#endif

struct Job {
  AsyncWork::JobId id;
  double due;
  AsyncWork::Work work;
  AsyncWork::Work deliver;
};

struct SchedulerState {
  // Main thread only.
  uint64_t generation = 0;
  std::vector<Job> pending;  // deterministic worlds and the browser: waiting for their frame
  AsyncWork::JobId nextId = 1;
  // The lists of a frame's due jobs and deliveries, kept with their room between frames.
  std::vector<Job> dueRoom;
  std::vector<std::pair<AsyncWork::JobId, AsyncWork::Work>> readyRoom;

  // Shared with the worker (real-time worlds).
  std::mutex mutex;
  std::vector<std::pair<AsyncWork::JobId, AsyncWork::Work>> deliveries;
  std::vector<AsyncWork::JobId> inFlight;  // posted to the worker, result not yet delivered
};

SchedulerState& State() {
  static SchedulerState s;
  return s;
}

void RunDue(uint64_t generation);

// Jobs belong to one world; a new world starts with none and gets the frame hook.
void SyncWithWorld() {
  SchedulerState& s = State();
  if (s.generation == World::Generation()) return;
  s.generation = World::Generation();
  s.pending.clear();
  {
    std::lock_guard lock(s.mutex);
    s.deliveries.clear();
    s.inFlight.clear();
  }
#if !defined(__EMSCRIPTEN__)
  TheWorker().DropAll();
#endif
  const uint64_t generation = s.generation;
  World::Current().AddSystem(FramePhase::Input, [generation] { RunDue(generation); });
}

void RunDue(uint64_t generation) {
  SchedulerState& s = State();
  if (s.generation != generation) return;
  const double now = World::Current().timeState().unscaledTime;

  std::vector<Job> due;
  due.swap(s.dueRoom);
  for (auto it = s.pending.begin(); it != s.pending.end();) {
    if (it->due <= now + kEpsilon) {
      due.push_back(std::move(*it));
      it = s.pending.erase(it);
    } else {
      ++it;
    }
  }
  // By due time, those due together in the order they were scheduled. A frame has a few due
  // jobs at most; an insertion sort needs no buffer, which std::stable_sort takes.
  for (size_t i = 1; i < due.size(); ++i)
    for (size_t j = i; j > 0 && due[j].due < due[j - 1].due; --j) std::swap(due[j], due[j - 1]);
  if (!due.empty()) {
    const double frameTime = World::Current().timeState().time;
    auto runAll = [&due, frameTime] {
      JobTimeScope scope(frameTime);
      for (Job& job : due)
        if (job.work) job.work();
    };
#if !defined(__EMSCRIPTEN__)
    TheWorker().RunAndWait(runAll);
#else
    runAll();
#endif
    for (Job& job : due)
      if (job.deliver) job.deliver();
  }

  due.clear();
  if (s.dueRoom.capacity() < due.capacity()) s.dueRoom.swap(due);

  std::vector<std::pair<AsyncWork::JobId, AsyncWork::Work>> ready;
  ready.swap(s.readyRoom);
  {
    std::lock_guard lock(s.mutex);
    ready.swap(s.deliveries);
  }
  for (auto& [id, deliver] : ready) deliver();
  ready.clear();
  if (s.readyRoom.capacity() < ready.capacity()) s.readyRoom.swap(ready);
}

}  // namespace

AsyncWork::JobId AsyncWork::Schedule(double delaySeconds, Work work, Work deliver) {
  assert(World::Exists() && "async work needs a world");
  if (!World::Exists()) return 0;
  SyncWithWorld();
  SchedulerState& s = State();
  const JobId id = s.nextId++;
  const double delay = std::max(0.0, delaySeconds);
  World& world = World::Current();
#if !defined(__EMSCRIPTEN__)
  if (!world.options().deterministic) {
    {
      std::lock_guard lock(s.mutex);
      s.inFlight.push_back(id);
    }
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(delay));
    const double dueTime = world.timeState().time + delay;
    TheWorker().Post(deadline, id, [id, dueTime, work = std::move(work), deliver = std::move(deliver)] {
      if (work) {
        JobTimeScope scope(dueTime);
        work();
      }
      SchedulerState& st = State();
      std::lock_guard lock(st.mutex);
      auto it = std::find(st.inFlight.begin(), st.inFlight.end(), id);
      if (it == st.inFlight.end()) return;  // its world has ended meanwhile
      if (deliver) {
        st.deliveries.emplace_back(id, deliver);
      }
      st.inFlight.erase(it);
    });
    return id;
  }
#endif
  s.pending.push_back({id, world.timeState().unscaledTime + delay, std::move(work), std::move(deliver)});
  return id;
}

bool AsyncWork::Cancel(JobId id) {
  if (!World::Exists() || id == 0) return false;
  SyncWithWorld();
  SchedulerState& s = State();
  auto it = std::find_if(s.pending.begin(), s.pending.end(), [id](const Job& j) { return j.id == id; });
  if (it != s.pending.end()) {
    s.pending.erase(it);
    return true;
  }
#if !defined(__EMSCRIPTEN__)
  if (TheWorker().Remove(id)) {
    std::lock_guard lock(s.mutex);
    std::erase(s.inFlight, id);
    return true;
  }
#endif
  return false;
}

size_t AsyncWork::PendingCount() {
  if (!World::Exists()) return 0;
  SchedulerState& s = State();
  if (s.generation != World::Generation()) return 0;
  std::lock_guard lock(s.mutex);
  return s.pending.size() + s.inFlight.size() + s.deliveries.size();
}

bool AsyncWork::OnWorkerThread() {
#if !defined(__EMSCRIPTEN__)
  return t_onWorker;
#else
  return false;
#endif
}

bool AsyncWork::InJob() { return t_inJob; }

double AsyncWork::SimulatedTime() {
  if (t_inJob) return t_jobTime;
  return World::Exists() ? World::Current().timeState().time : 0.0;
}

// ---------------------------------------------------------------- MainThreadQueue

void MainThreadQueue::Push(std::function<void()> call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

int MainThreadQueue::Drain() {
  std::vector<std::function<void()>> running;
  {
    std::lock_guard lock(mutex_);
    running.swap(buffer_);  // reuses the capacity of earlier drains
    for (auto& c : calls_) running.push_back(std::move(c));
    calls_.clear();
  }
  for (auto& call : running) call();
  const int count = static_cast<int>(running.size());
  running.clear();
  std::lock_guard lock(mutex_);
  if (buffer_.capacity() < running.capacity()) buffer_.swap(running);
  return count;
}

bool MainThreadQueue::Empty() const {
  std::lock_guard lock(mutex_);
  return calls_.empty();
}

void MainThreadQueue::Clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

}  // namespace engine
