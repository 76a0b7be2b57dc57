#include "platform/world.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {
World* g_current = nullptr;
uint64_t g_generation = 0;
}  // namespace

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

}  // namespace engine
