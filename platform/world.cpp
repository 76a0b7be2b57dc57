#include "platform/world.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/log.h"
#include "platform/scene.h"

namespace engine {
namespace {

World* g_current = nullptr;
uint64_t g_generation = 0;
uint64_t g_nextObjectId = 1;

constexpr float kFixedStep = 0.02f;
constexpr float kMaxDelta = 1.0f / 3.0f;

struct SceneRegistry {
  std::map<std::string, SceneManager::Builder> builders;
};
SceneRegistry& Scenes() {
  static SceneRegistry r;
  return r;
}
std::map<std::string, Resources::Factory>& AssetFactories() {
  static std::map<std::string, Resources::Factory> f;
  return f;
}

int FlagIndex(uint32_t flag) { return flag == detail::kUpdate ? 0 : flag == detail::kLateUpdate ? 1 : 2; }

}  // namespace

// ---------------------------------------------------------------- Object

Object::Object()
    : id_(g_nextObjectId++), control_(std::make_shared<detail::ObjectControl>(detail::ObjectControl{this})) {}

Object::~Object() { control_->object = nullptr; }

void Destroy(Object* object, float delaySeconds) {
  if (!object || !World::Exists()) return;
  World::Current().RequestDestroy(object, delaySeconds);
}

// ---------------------------------------------------------------- World basics

World::World(WorldOptions options) : options_(std::move(options)), random_(options_.seed) {
  assert(!g_current && "only one world at a time");
  g_current = this;
  ++g_generation;
  prefs_ = std::make_unique<PrefsStore>(options_.prefs ? std::move(options_.prefs) : MakeMemoryPrefsBackend());
  // Deferred destructions come in bursts (a level torn down); room for a usual frame's worth.
  pendingDestroy_.reserve(64);
  dueDestroys_.reserve(64);
  activationStack_.reserve(64);
  pendingStart_.reserve(64);
  subtreeScratch_.reserve(64);
}

World::~World() {
  // Tear down like a quit: every object gets OnDisable/OnDestroy while the world still exists.
  ending_ = true;
  for (auto& r : routines_) {
    if (r->handle) r->handle.destroy();
    r->handle = nullptr;
  }
  routines_.clear();
  spareRoutines_.clear();
  timers_.clear();
  std::vector<Transform*> roots = roots_;
  for (Transform* t : roots) DestroyGameObjectNow(t->gameObject());
  objects_.clear();
  assets_.clear();
  g_current = nullptr;
  ++g_generation;  // class-wide state made during this world reads as fresh afterwards
}

World& World::Current() {
  assert(g_current && "no world");
  return *g_current;
}
bool World::Exists() { return g_current != nullptr; }
uint64_t World::Generation() { return g_generation; }

WallClock::time_point World::Now() const {
  if (!options_.deterministic) return WallClock::now();
  return options_.startDate +
         std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(time_.unscaledTime));
}

void World::SetScreenSize(int width, int height) {
  options_.screenWidth = width;
  options_.screenHeight = height;
}

int World::AddSystem(FramePhase phase, std::function<void()> system) {
  const int id = nextSystemId_++;
  systems_.push_back({id, phase, std::move(system)});
  return id;
}

void World::RemoveSystem(int id) {
  std::erase_if(systems_, [id](const System& s) { return s.id == id; });
}

void World::RunSystems(FramePhase phase) {
  // Index loop: a system may add another.
  for (size_t i = 0; i < systems_.size(); ++i)
    if (systems_[i].phase == phase) systems_[i].run();
}

// ---------------------------------------------------------------- frame loop

void World::Step() {
  float dt;
  if (options_.deterministic) {
    dt = static_cast<float>(options_.frameSeconds);
  } else {
    const auto now = std::chrono::steady_clock::now();
    dt = firstFrame_ ? static_cast<float>(options_.frameSeconds)
                     : std::chrono::duration<float>(now - lastFrame_).count();
    lastFrame_ = now;
  }
  firstFrame_ = false;
  dt = std::min(dt, kMaxDelta);
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.unscaledTime += dt;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  RunSystems(FramePhase::Input);
  RunStarts();
  RunFixedSteps();
  RunStarts();
  RunPass(detail::kUpdate);
  RunRoutines();
  RunTimers();
  RunPass(detail::kLateUpdate);
  RunSystems(FramePhase::AfterLateUpdate);
  RunSystems(FramePhase::Render);
  ProcessDestroys(false);
  if (!pendingScene_.empty()) {
    std::string name;
    std::swap(name, pendingScene_);
    LoadSceneNow(name);
  }
  CompactLists();
  RunSystems(FramePhase::EndOfFrame);
}

void World::RunFor(double seconds) {
  const double end = time_.unscaledTime + seconds - 1e-9;
  while (time_.unscaledTime < end) Step();
}

bool World::StepUntil(const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    Step();
  }
  return condition();
}

void World::RunStarts() {
  const size_t n = pendingStart_.size();
  for (size_t i = 0; i < n && i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || !c->isActiveAndEnabled() || c->started_) continue;
    c->started_ = true;
    c->pendingStart_ = false;
    pendingStart_[i] = nullptr;
    static_cast<Behaviour*>(c)->Start();
  }
  std::erase(pendingStart_, nullptr);
}

void World::RunFixedSteps() {
  const double fixedTarget = time_.time;
  while (time_.fixedTime + kFixedStep <= fixedTarget + 1e-9) {
    time_.fixedTime += kFixedStep;
    time_.inFixedStep = true;
    RunPass(detail::kFixedUpdate);
    RunSystems(FramePhase::AfterFixedStep);
    time_.inFixedStep = false;
  }
}

void World::RunPass(uint32_t flag) {
  auto& list = perFrame_[FlagIndex(flag)];
  const size_t n = list.size();  // added during the pass: from the next pass on
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (!b || !b->started_ || !b->isActiveAndEnabled()) continue;
    switch (flag) {
      case detail::kUpdate: b->Update(); break;
      case detail::kLateUpdate: b->LateUpdate(); break;
      default: b->FixedUpdate(); break;
    }
  }
}

void World::CompactLists() {
  for (auto& list : perFrame_) std::erase(list, nullptr);
  // Ended routines' states go back to the spares, for the next StartRoutine; the rest keep their order.
  size_t kept = 0;
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (!routines_[i]->done) {
      if (kept != i) routines_[kept] = std::move(routines_[i]);
      ++kept;
      continue;
    }
    detail::RoutineState& r = *routines_[i];
    r.host.reset();
    r.condition = nullptr;
    r.waiters.clear();
    spareRoutines_.push_back(std::move(routines_[i]));
  }
  routines_.resize(kept);
  std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

std::vector<Ref<Behaviour>> World::AwakeBehaviours() const {
  std::vector<Ref<Behaviour>> all;
  for (auto& [ptr, go] : objects_)
    for (auto& c : go->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_) all.emplace_back(b);
  // Creation order, so the calls are the same on every run.
  std::sort(all.begin(), all.end(),
            [](const Ref<Behaviour>& a, const Ref<Behaviour>& b) { return a->GetInstanceID() < b->GetInstanceID(); });
  return all;
}

void World::SetApplicationPause(bool paused) {
  paused_ = paused;
  for (auto& b : AwakeBehaviours())
    if (b) b->OnApplicationPause(paused);
  if (paused) prefs_->Save();
}

void World::Quit() {
  if (quit_) return;
  quit_ = true;
  for (auto& b : AwakeBehaviours())
    if (b) b->OnApplicationQuit();
  prefs_->Save();
}

// ---------------------------------------------------------------- objects

GameObject* World::NewGameObject(const std::string& name, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject());
  GameObject* go = owned.get();
  go->name = name;
  auto t = std::unique_ptr<Transform>(new Transform());
  go->transform_ = t.get();
  t->gameObject_ = go;
  t->typeId_ = detail::ComponentTypeId<Transform>();
  t->name = name;
  go->components_.push_back(std::move(t));
  objects_.emplace(go, std::move(owned));
  roots_.push_back(go->transform_);
  go->built_ = buildDepth_ == 0;
  if (buildDepth_ > 0) builtDuringBuild_.push_back(go);
  if (parent) {
    go->transform_->SetParent(parent, false);
  } else {
    go->activeInHierarchy_ = false;
    UpdateActivation(go);
  }
  return go;
}

void World::OnAttach(Component* c) {
  for (uint32_t flag : {detail::kUpdate, detail::kLateUpdate, detail::kFixedUpdate})
    if (c->frameFlags_ & flag) perFrame_[FlagIndex(flag)].push_back(static_cast<Behaviour*>(c));
  GameObject* go = c->gameObject_;
  if (go->built_ && go->activeInHierarchy_) {
    c->awoken_ = true;
    if (dynamic_cast<Behaviour*>(c)) {
      c->pendingStart_ = true;
      pendingStart_.push_back(c);
    }
    c->Awake();
    if (c->IsAlive() && c->enabled_ && go->activeInHierarchy_ && !c->enableCalled_) {
      c->enableCalled_ = true;
      c->OnEnable();
    }
  }
}

void World::OnReparent(Transform* t, Transform* oldParent) {
  if (!oldParent) std::erase(roots_, t);
  if (!t->parent_) roots_.push_back(t);
  UpdateActivation(t->gameObject());
}

// Brings activeInHierarchy of go's subtree up to date and runs the calls of each change,
// parents before children.
void World::UpdateActivation(GameObject* go) {
  const bool parentActive = !go->transform_->parent_ || go->transform_->parent_->gameObject()->activeInHierarchy_;
  const bool active = parentActive && go->activeSelf_;
  if (!go->built_) {
    go->activeInHierarchy_ = active;
    for (Transform* child : go->transform_->children_) UpdateActivation(child->gameObject());
    return;
  }
  if (active == go->activeInHierarchy_) {
    if (active && !go->components_.empty()) {
      // Already active: still wake components that were waiting (first activation after build).
      bool anyAsleep = false;
      for (auto& c : go->components_) anyAsleep |= !c->awoken_;
      if (!anyAsleep) return;
    } else {
      return;
    }
  }
  Activate(go, active);
}

void World::Activate(GameObject* go, bool active) {
  go->activeInHierarchy_ = active;
  Ref<GameObject> self(go);
  if (active) {
    // Index loop: Awake may add components.
    for (size_t i = 0; i < go->components_.size() && self; ++i) {
      Component* c = go->components_[i].get();
      if (!c->IsAlive()) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        if (dynamic_cast<Behaviour*>(c) && !c->started_ && !c->pendingStart_) {
          c->pendingStart_ = true;
          pendingStart_.push_back(c);
        }
        c->Awake();
      }
      if (self && go->activeInHierarchy_ && c->IsAlive() && c->enabled_ && !c->enableCalled_) {
        c->enableCalled_ = true;
        c->OnEnable();
      }
    }
  } else {
    for (size_t i = 0; i < go->components_.size() && self; ++i) {
      Component* c = go->components_[i].get();
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
      if (auto* b = dynamic_cast<Behaviour*>(c)) StopRoutinesOf(b);
    }
  }
  if (!self) return;
  // The children as they are now (a callback may re-parent them), on a stack shared by the nested
  // calls so that activating allocates nothing once it has grown.
  const size_t base = activationStack_.size();
  activationStack_.insert(activationStack_.end(), go->transform_->children_.begin(), go->transform_->children_.end());
  const size_t end = activationStack_.size();
  for (size_t i = base; i < end && self; ++i) UpdateActivation(activationStack_[i]->gameObject());
  activationStack_.resize(base);
}

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
  assert(buildDepth_ > 0);
  if (--buildDepth_ > 0) return;
  std::vector<Ref<GameObject>> built(builtDuringBuild_.begin(), builtDuringBuild_.end());
  builtDuringBuild_.clear();
  for (auto& r : built)
    if (r) r->built_ = true;
  // Wake from each built root down, so parents come before children.
  for (auto& r : built) {
    if (!r) continue;
    Transform* p = r->transform_->parent_;
    const bool topOfBuild = !p || std::none_of(built.begin(), built.end(),
                                               [p](const Ref<GameObject>& o) { return o.get() == p->gameObject(); });
    if (!topOfBuild) continue;
    r->activeInHierarchy_ = false;
    const bool parentActive = !p || p->gameObject()->activeInHierarchy_;
    if (parentActive && r->activeSelf_) {
      Activate(r.get(), true);
    } else {
      UpdateActivation(r.get());
    }
  }
}

void World::SetDontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  Transform* root = go->transform_->root();
  root->gameObject()->dontDestroyOnLoad_ = true;
}

void World::RequestDestroy(Object* object, float delay) {
  if (delay <= 0) object->destroyRequested_ = true;
  pendingDestroy_.push_back({Ref<Object>(object), time_.time + std::max(0.0f, delay)});
}

void World::ProcessDestroys(bool all) {
  // Destroying may request more destruction (OnDestroy); loop until settled.
  for (int guard = 0; guard < 8 && !pendingDestroy_.empty(); ++guard) {
    // The due ones move to a buffer kept between frames (taken, so that a nested call gets its own).
    std::vector<PendingDestroy> due;
    due.swap(dueDestroys_);
    size_t kept = 0;
    for (auto& p : pendingDestroy_) {
      if (!p.target) continue;
      if (all || p.at <= time_.time + 1e-9)
        due.push_back(std::move(p));
      else
        pendingDestroy_[kept++] = std::move(p);
    }
    pendingDestroy_.erase(pendingDestroy_.begin() + static_cast<std::ptrdiff_t>(kept), pendingDestroy_.end());
    const bool any = !due.empty();
    for (auto& p : due)
      if (p.target) DestroyNow(p.target.get());
    due.clear();
    if (dueDestroys_.capacity() < due.capacity()) dueDestroys_.swap(due);
    if (!any) break;
  }
}

void World::DestroyNow(Object* object) {
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    DestroyGameObjectNow(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("Destroying the transform component is not permitted. Destroy the game object instead.");
      c->destroyRequested_ = false;
      return;
    }
    DestroyComponentNow(c);
  } else if (auto* asset = dynamic_cast<DataAsset*>(object)) {
    for (auto it = assets_.begin(); it != assets_.end(); ++it)
      if (it->second.get() == asset) {
        assets_.erase(it);
        break;
      }
  }
}

void World::ForgetComponent(const Component* c) {
  if (c->frameFlags_)
    for (auto& list : perFrame_)
      for (auto& entry : list)
        if (static_cast<const Component*>(entry) == c) entry = nullptr;
  if (c->pendingStart_ || !c->started_)
    for (auto& entry : pendingStart_)
      if (entry == c) entry = nullptr;
}

void World::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject_;
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    StopRoutinesOf(b);
    CancelTimers(b, nullptr);
  }
  if (c->awoken_) c->OnDestroy();
  ForgetComponent(c);
  auto& comps = go->components_;
  for (auto it = comps.begin(); it != comps.end(); ++it)
    if (it->get() == c) {
      comps.erase(it);
      break;
    }
}

void World::DestroyGameObjectNow(GameObject* go) {
  if (!objects_.count(go)) return;
  Ref<GameObject> self(go);
  go->destroyRequested_ = true;
  // OnDisable for the whole subtree first, then OnDestroy, parents before children. The subtree
  // list is a buffer kept between calls (taken, so that a nested call gets its own).
  std::vector<GameObject*> subtree;
  subtree.swap(subtreeScratch_);
  CollectSubtree(go, subtree);
  for (GameObject* g : subtree) g->destroyRequested_ = true;
  for (GameObject* g : subtree) {
    for (auto& c : g->components_) {
      c->destroyRequested_ = true;
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        StopRoutinesOf(b);
        CancelTimers(b, nullptr);
      }
    }
  }
  for (GameObject* g : subtree)
    for (auto& c : g->components_)
      if (c->awoken_) c->OnDestroy();
  // Detach the subtree's root and free children first.
  Transform* t = go->transform_;
  if (t->parent_) {
    std::erase(t->parent_->children_, t);
    t->parent_ = nullptr;
  } else {
    std::erase(roots_, t);
  }
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* g = *it;
    for (auto& c : g->components_) ForgetComponent(c.get());
    std::erase(builtDuringBuild_, g);
    objects_.erase(g);
  }
  subtree.clear();
  if (subtreeScratch_.capacity() < subtree.capacity()) subtreeScratch_.swap(subtree);
}

void World::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* child : go->transform_->children_) CollectSubtree(child->gameObject(), out);
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Behaviour* host, Routine routine) {
  return StartRoutineHandle(host, routine.Release());
}

RoutineHandle World::StartRoutineHandle(Behaviour* host, Routine::Handle handle) {
  if (!handle) return {};
  if (!host || !host->IsAlive() || !host->gameObject()->activeInHierarchy()) {
    Log::Warning("Coroutine couldn't be started because the game object '" +
                 (host ? host->gameObject()->name : std::string("null")) + "' is inactive!");
    handle.destroy();
    return {};
  }
  std::unique_ptr<detail::RoutineState> state;
  if (spareRoutines_.empty()) {
    state = std::make_unique<detail::RoutineState>();
    state->waiters.reserve(2);  // a routine awaited by another: kept when the state is reused
  } else {
    state = std::move(spareRoutines_.back());
    spareRoutines_.pop_back();
    detail::RoutineState& s = *state;
    s.wait = detail::RoutineState::Wait::None;
    s.readyFrame = 0;
    s.until = 0;
    s.waitingOn = 0;
    s.running = s.stopped = s.done = false;
  }
  state->id = nextRoutineId_++;
  state->handle = handle;
  state->host = host;
  handle.promise().state = state.get();
  detail::RoutineState* raw = state.get();
  routines_.push_back(std::move(state));  // ids rise along the list: FindRoutine searches it
  ResumeRoutine(raw);
  return RoutineHandle{raw->id};
}

void World::ResumeRoutine(detail::RoutineState* s) {
  if (s->done || s->stopped || !s->handle) return;
  s->wait = detail::RoutineState::Wait::None;
  s->running = true;
  const uint64_t id = s->id;
  s->handle.resume();
  // The state may have been stopped while running; it is still owned by routines_.
  s = FindRoutine(id);
  if (!s) return;
  s->running = false;
  if (s->stopped || s->handle.done()) FinishRoutine(s);
}

void World::FinishRoutine(detail::RoutineState* s) {
  if (s->done) return;
  s->done = true;
  if (s->handle) {
    s->handle.destroy();
    s->handle = nullptr;
  }
  // Callers waiting on this routine resume in this same frame. Their list is taken out, and its
  // memory handed back once they ran.
  std::vector<uint64_t> waiters;
  std::swap(waiters, s->waiters);
  const uint64_t id = s->id;
  for (uint64_t w : waiters) {
    detail::RoutineState* ws = FindRoutine(w);
    if (ws && !ws->done && !ws->stopped && ws->wait == detail::RoutineState::Wait::Routine) ResumeRoutine(ws);
  }
  waiters.clear();
  if (detail::RoutineState* self = FindRoutine(id); self && self->waiters.empty()) self->waiters.swap(waiters);
}

detail::RoutineState* World::FindRoutine(uint64_t id) const {
  auto it = std::lower_bound(routines_.begin(), routines_.end(), id,
                             [](const std::unique_ptr<detail::RoutineState>& r, uint64_t v) { return r->id < v; });
  return it != routines_.end() && (*it)->id == id ? it->get() : nullptr;
}

bool World::IsRoutineRunning(RoutineHandle h) const {
  const detail::RoutineState* s = FindRoutine(h.id);
  return s && !s->done && !s->stopped;
}

void World::StopRoutine(RoutineHandle h) {
  detail::RoutineState* s = FindRoutine(h.id);
  if (!s || s->done) return;
  s->stopped = true;
  if (!s->running) FinishRoutine(s);  // a running one finishes when it next suspends
}

void World::StopRoutinesOf(const Behaviour* host) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    detail::RoutineState* s = routines_[i].get();
    if (s->done || s->stopped) continue;
    if (s->host.get() == host || !s->host) StopRoutine(RoutineHandle{s->id});
  }
}

void World::RunRoutines() {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    detail::RoutineState* s = routines_[i].get();
    if (s->done || s->stopped || s->running) continue;
    if (!s->host) {
      StopRoutine(RoutineHandle{s->id});
      continue;
    }
    using W = detail::RoutineState::Wait;
    bool due = false;
    switch (s->wait) {
      case W::None: break;
      case W::Frame: due = time_.frameCount >= s->readyFrame; break;
      case W::Seconds: due = time_.frameCount >= s->readyFrame && time_.time >= s->until - 1e-7; break;
      case W::Realtime: due = time_.frameCount >= s->readyFrame && time_.unscaledTime >= s->until - 1e-7; break;
      case W::Until: due = time_.frameCount >= s->readyFrame && s->condition(); break;
      case W::Routine: break;
    }
    if (due) ResumeRoutine(s);
  }
}

void World::AddTimer(Behaviour* host, const std::string& name, float seconds, std::function<void()> action) {
  timers_.push_back(
      {Ref<Behaviour>(host), name, time_.time + std::max(0.0f, seconds), time_.frameCount, std::move(action), false});
}

void World::CancelTimers(const Behaviour* host, const std::string* name) {
  for (auto& t : timers_)
    if (t.host.get() == host && (!name || t.name == *name)) t.cancelled = true;
}

bool World::HasTimer(const Behaviour* host, const std::string& name) const {
  for (const auto& t : timers_)
    if (!t.cancelled && t.host.get() == host && t.name == name) return true;
  return false;
}

void World::RunTimers() {
  const size_t n = timers_.size();
  for (size_t i = 0; i < n && i < timers_.size(); ++i) {
    if (timers_[i].cancelled) continue;
    if (!timers_[i].host) {
      timers_[i].cancelled = true;
      continue;
    }
    if (time_.frameCount <= timers_[i].startFrame || time_.time < timers_[i].at - 1e-7) continue;
    timers_[i].cancelled = true;
    auto action = std::move(timers_[i].action);
    action();
  }
}

// ---------------------------------------------------------------- scenes and assets

void World::RequestSceneLoad(const std::string& name) {
  if (!Scenes().builders.count(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered.");
    return;
  }
  pendingScene_ = name;
}

void World::LoadSceneNow(const std::string& name) {
  auto it = Scenes().builders.find(name);
  if (it == Scenes().builders.end()) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered.");
    return;
  }
  std::vector<Transform*> roots = roots_;
  for (Transform* t : roots)
    if (!t->gameObject()->dontDestroyOnLoad_) DestroyGameObjectNow(t->gameObject());
  activeScene_ = name;
  BuildHierarchy(it->second);
}

DataAsset* World::LoadAsset(const std::string& name) {
  if (auto it = assets_.find(name); it != assets_.end()) return it->second.get();
  auto f = AssetFactories().find(name);
  if (f == AssetFactories().end()) return nullptr;
  std::unique_ptr<DataAsset> asset = f->second();
  if (!asset) return nullptr;
  DataAsset* raw = asset.get();
  if (raw->name.empty()) raw->name = name;
  assets_[name] = std::move(asset);
  raw->OnAfterLoad();
  return raw;
}

void World::AddAsset(const std::string& name, std::unique_ptr<DataAsset> asset) {
  DataAsset* raw = asset.get();
  if (raw->name.empty()) raw->name = name;
  assets_[name] = std::move(asset);
  raw->OnAfterLoad();
}

void Resources::Register(const std::string& name, Factory factory) { AssetFactories()[name] = std::move(factory); }
bool Resources::IsRegistered(const std::string& name) { return AssetFactories().count(name) > 0; }
DataAsset* Resources::LoadAsset(const std::string& name) { return World::Current().LoadAsset(name); }
void Resources::AddAsset(const std::string& name, std::unique_ptr<DataAsset> asset) {
  World::Current().AddAsset(name, std::move(asset));
}
void Resources::LoadAll() {
  for (const auto& [name, factory] : AssetFactories()) World::Current().LoadAsset(name);
}

void SceneManager::Register(const std::string& name, Builder builder) { Scenes().builders[name] = std::move(builder); }
bool SceneManager::Exists(const std::string& name) { return Scenes().builders.count(name) > 0; }
void SceneManager::LoadScene(const std::string& name) { World::Current().RequestSceneLoad(name); }
void SceneManager::LoadSceneImmediate(const std::string& name) { World::Current().LoadSceneNow(name); }
const std::string& SceneManager::ActiveSceneName() { return World::Current().activeScene(); }

void BuildHierarchy(const std::function<void()>& build) {
  World& w = World::Current();
  w.BeginBuild();
  build();
  w.EndBuild();
}

namespace {
GameObject* BuildPrefab(const Prefab& prefab) {
  GameObject* root = prefab.Build();
  if (root) root->name = prefab.name() + "(Clone)";
  return root;
}
}  // namespace

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  World& w = World::Current();
  w.BeginBuild();
  GameObject* root = BuildPrefab(prefab);
  if (root && parent) root->transform()->SetParent(parent, false);
  w.EndBuild();
  return root;
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  World& w = World::Current();
  w.BeginBuild();
  GameObject* root = BuildPrefab(prefab);
  if (root) {
    if (parent) root->transform()->SetParent(parent, false);
    root->transform()->SetPositionAndRotation(position, rotation);
  }
  w.EndBuild();
  return root;
}

// ---------------------------------------------------------------- time

float Time::deltaTime() {
  auto& t = World::Current().timeState();
  return t.inFixedStep ? kFixedStep : t.deltaTime;
}
float Time::unscaledDeltaTime() { return World::Current().timeState().unscaledDeltaTime; }
float Time::time() {
  auto& t = World::Current().timeState();
  return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
double Time::timeAsDouble() { return World::Current().timeState().time; }
float Time::unscaledTime() { return static_cast<float>(World::Current().timeState().unscaledTime); }
float Time::fixedDeltaTime() { return kFixedStep; }
float Time::timeScale() { return World::Current().timeState().timeScale; }
void Time::SetTimeScale(float scale) { World::Current().timeState().timeScale = std::max(0.0f, scale); }
int Time::frameCount() { return World::Current().timeState().frameCount; }
int Time::targetFrameRate() { return World::Current().timeState().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { World::Current().timeState().targetFrameRate = fps; }
WallClock::time_point Time::Now() { return World::Current().Now(); }
bool Time::inFixedTimeStep() { return World::Current().timeState().inFixedStep; }

// ---------------------------------------------------------------- routine frames

namespace {
// Coroutine frames by size class, cut from slabs that are kept for the process's life; larger
// frames go to the heap each time. Per thread, so a frame freed on another thread than the one
// that made it lands in that thread's lists.
constexpr std::size_t kFrameGranule = 64;
constexpr std::size_t kFrameClasses = 32;  // frames up to 2 KB
constexpr std::size_t kFramesPerSlab = 16;
// Under AddressSanitizer every frame is its own heap block, so that a frame used after its
// routine ended is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFrameHeapOnly = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFrameHeapOnly = true;
#else
constexpr bool kFrameHeapOnly = false;
#endif
#else
constexpr bool kFrameHeapOnly = false;
#endif
struct FreeFrame {
  FreeFrame* next;
};
thread_local FreeFrame* t_freeFrames[kFrameClasses] = {};
std::size_t FrameClass(std::size_t size) { return (size + kFrameGranule - 1) / kFrameGranule; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = FrameClass(size);
  if (c >= kFrameClasses || kFrameHeapOnly) return ::operator new(size);
  if (!t_freeFrames[c]) {
    // An empty class takes a slab of frames at once, so that more routines alive together than
    // ever before (police waiting at their patrol ends) rarely reach the heap.
    const std::size_t bytes = c * kFrameGranule;
    const std::size_t slabBytes = bytes * kFramesPerSlab;
    auto* slab = static_cast<unsigned char*>(::operator new(slabBytes));
    for (std::size_t i = kFramesPerSlab; i-- > 0;) {
      auto* f = reinterpret_cast<FreeFrame*>(slab + i * bytes);
      f->next = t_freeFrames[c];
      t_freeFrames[c] = f;
    }
  }
  FreeFrame* f = t_freeFrames[c];
  t_freeFrames[c] = f->next;
  return f;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = FrameClass(size);
  if (c >= kFrameClasses || kFrameHeapOnly) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = t_freeFrames[c];
  t_freeFrames[c] = f;
}

// ---------------------------------------------------------------- routine awaitables

bool RoutineHandle::IsRunning() const { return World::Exists() && World::Current().IsRoutineRunning(*this); }

namespace {
detail::Awaiter Suspend(detail::RoutineState* s, detail::RoutineState::Wait wait) {
  s->wait = wait;
  s->readyFrame = World::Current().timeState().frameCount + 1;
  return {false};
}
}  // namespace

detail::Awaiter Routine::promise_type::await_transform(NextFrame) {
  return Suspend(state, detail::RoutineState::Wait::Frame);
}
detail::Awaiter Routine::promise_type::await_transform(WaitSeconds wait) {
  state->until = World::Current().timeState().time + wait.seconds;
  return Suspend(state, detail::RoutineState::Wait::Seconds);
}
detail::Awaiter Routine::promise_type::await_transform(WaitSecondsRealtime wait) {
  state->until = World::Current().timeState().unscaledTime + wait.seconds;
  return Suspend(state, detail::RoutineState::Wait::Realtime);
}
detail::Awaiter Routine::promise_type::await_transform(WaitUntil wait) {
  state->condition = std::move(wait.condition);
  return Suspend(state, detail::RoutineState::Wait::Until);
}
detail::Awaiter Routine::promise_type::await_transform(Routine child) {
  RoutineHandle h = World::Current().StartRoutineHandle(state->host.get(), child.Release());
  return await_transform(h);
}
detail::Awaiter Routine::promise_type::await_transform(RoutineHandle other) {
  World& w = World::Current();
  detail::RoutineState* target = w.FindRoutine(other.id);
  if (!target || target->done || target->stopped) return {true};
  target->waiters.push_back(state->id);
  state->wait = detail::RoutineState::Wait::Routine;
  state->waitingOn = other.id;
  return {false};
}

}  // namespace engine
