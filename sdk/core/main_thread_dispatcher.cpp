#include "sdk/core/main_thread_dispatcher.h"

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

namespace VeltoInternal {
namespace {

// Process-wide, as producers on other threads know no world. The flag is read before the lock
// (sequentially consistent), so an idle pass costs one atomic load.
struct PendingQueue {
  std::mutex lock;
  std::vector<MainThreadDispatcher::Action> actions;
  std::atomic<bool> nothingPending{true};
};

PendingQueue& Queue(int pass) {
  static PendingQueue queues[3];
  return queues[pass];
}

engine::WorldStatic<engine::Ref<MainThreadDispatcher>> g_instance;

}  // namespace

MainThreadDispatcher* MainThreadDispatcher::instance() { return g_instance->get(); }

void MainThreadDispatcher::initMainThreadDispatcher(bool visible) {
  if (!engine::World::Exists() || instance()) return;
  engine::GameObject* go = engine::GameObject::Create("MainThreadExecuter");
  engine::DontDestroyOnLoad(go);
  *g_instance = go->AddComponent<MainThreadDispatcher>();
}

void MainThreadDispatcher::Awake() {
  if (!instance()) *g_instance = this;
  if (transform()->parent() == nullptr) engine::DontDestroyOnLoad(gameObject());
}

void MainThreadDispatcher::OnDisable() {
  if (instance() == this) g_instance->reset();
}

void MainThreadDispatcher::OnDestroy() {
  if (g_instance->get() && g_instance->get() != this) return;
  // The dispatcher lives until the world ends; what is still queued then belongs to that world.
  for (int pass = 0; pass < kPassCount; ++pass) {
    PendingQueue& q = Queue(pass);
    std::lock_guard guard(q.lock);
    q.actions.clear();
    q.nothingPending = true;
  }
}

void MainThreadDispatcher::Enqueue(Pass pass, Action action) {
  if (!action) throw std::invalid_argument("action");
  PendingQueue& q = Queue(pass);
  std::lock_guard guard(q.lock);
  q.actions.push_back(std::move(action));
  q.nothingPending = false;
}

void MainThreadDispatcher::executeInUpdate(Action action) { Enqueue(kUpdatePass, std::move(action)); }
void MainThreadDispatcher::executeInLateUpdate(Action action) { Enqueue(kLatePass, std::move(action)); }
void MainThreadDispatcher::executeInFixedUpdate(Action action) { Enqueue(kFixedPass, std::move(action)); }

void MainThreadDispatcher::executeRoutine(engine::Routine routine) {
  if (!instance()) return;
  auto held = std::make_shared<engine::Routine>(std::move(routine));
  executeInUpdate([held] {
    if (MainThreadDispatcher* d = instance()) d->StartRoutine(std::move(*held));
  });
}

void MainThreadDispatcher::Update() { RunPass(kUpdatePass); }
void MainThreadDispatcher::LateUpdate() { RunPass(kLatePass); }
void MainThreadDispatcher::FixedUpdate() { RunPass(kFixedPass); }

void MainThreadDispatcher::RunPass(Pass pass) {
  PendingQueue& q = Queue(pass);
  if (q.nothingPending) return;
  std::vector<Action>& batch = copyBuffer_[pass];
  batch.clear();
  {
    std::lock_guard guard(q.lock);
    for (Action& a : q.actions) batch.push_back(std::move(a));
    q.actions.clear();
    q.nothingPending = true;
  }
  // Outside the lock: an action may queue more, which waits for the next pass. Each action is
  // caught on its own: what is queued behind a failing one (ad outcomes, rewards) still runs.
  for (Action& a : batch) {
    try {
      a();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("MainThreadDispatcher : an action failed : ") + e.what());
    } catch (...) {
      engine::Log::Error("MainThreadDispatcher : an action failed");
    }
  }
}

}  // namespace VeltoInternal
