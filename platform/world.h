#pragma once
// The running world: every object, the frame loop, time, routines, prefs and assets of one run.
// One world exists at a time; class-wide game and SDK state (WorldStatic) resets with it.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/routine.h"

namespace engine {

class Prefab;

struct WorldOptions {
  /// Fixed frame time (headless, tests) or measured real time (window, browser).
  bool deterministic = true;
  double frameSeconds = 1.0 / 60.0;
  uint64_t seed = 0;
  /// The wall clock's start in deterministic mode.
  WallClock::time_point startDate = WallClock::time_point(std::chrono::seconds(1798761600));  // 2027-01-01
  /// Null: an in-memory store.
  std::unique_ptr<PrefsBackend> prefs;
  /// The screen in pixels (y up from the bottom-left corner) and its safe area.
  int screenWidth = 1080;
  int screenHeight = 1920;
};

namespace detail {
struct RoutineState {
  uint64_t id = 0;
  Routine::Handle handle;
  Ref<Behaviour> host;
  enum class Wait { None, Frame, Seconds, Realtime, Until, Routine } wait = Wait::None;
  int readyFrame = 0;  // earliest frame at which the wait may end
  double until = 0;
  std::function<bool()> condition;
  uint64_t waitingOn = 0;
  std::vector<uint64_t> waiters;
  bool running = false;  // on the stack right now
  bool stopped = false;
  bool done = false;
};
}  // namespace detail

class World {
 public:
  /// Becomes the current world; asserts that no other exists. Class-wide state starts fresh.
  explicit World(WorldOptions options = {});
  /// Tears every object down as a quit would (OnDisable, OnDestroy, while the world still exists),
  /// then drops the assets; routines are discarded without resuming.
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The live world; asserts that there is one.
  static World& Current();
  static bool Exists();
  /// Changes each time a world is made; WorldStatic values reset when it changes.
  static uint64_t Generation();

  /// Runs one frame, in this order:
  ///   1. input systems;
  ///   2. pending Starts, then the fixed steps due (FixedUpdate, then trigger contacts, per step);
  ///   3. pending Starts, Update;
  ///   4. routines, then named timers, that are due;
  ///   5. LateUpdate; navigation, animation, particles; render and immediate-mode labels;
  ///   6. deferred destruction, then a requested scene load; end-of-frame systems.
  /// Never call it from inside a frame (from a component or a system).
  void Step();
  /// Step, `frames` times.
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }
  /// Steps until at least `seconds` of unscaled time have passed.
  void RunFor(double seconds);
  /// Runs frames until `condition` holds or `maxFrames` ran; returns whether it held.
  bool StepUntil(const std::function<bool()>& condition, int maxFrames = 100000);

  /// Sends OnApplicationPause to every awakened behaviour; the engine saves the prefs on a pause.
  /// Between frames only.
  void SetApplicationPause(bool paused);
  /// The last value SetApplicationPause was given.
  bool applicationPaused() const { return paused_; }
  /// True while the world's destructor tears its objects down; engine systems send no more
  /// callbacks then.
  bool ending() const { return ending_; }
  /// OnApplicationQuit to every awakened behaviour and a final prefs save; once (later calls do
  /// nothing). Between frames only.
  void Quit();

  /// An engine system called at a point of every frame, in the order added; returns an id for
  /// RemoveSystem.
  int AddSystem(FramePhase phase, std::function<void()> system);
  /// An unknown id is ignored.
  void RemoveSystem(int id);

  /// The run's random numbers, seeded by WorldOptions::seed.
  RandomSource& random() { return random_; }
  /// The persistent store: writes are held in memory until Save.
  PrefsStore& prefs() { return *prefs_; }
  const WorldOptions& options() const { return options_; }
  /// The screen in pixels, for the interface's layout and the touches' coordinates.
  void SetScreenSize(int width, int height);
  int screenWidth() const { return options_.screenWidth; }
  int screenHeight() const { return options_.screenHeight; }
  /// Root objects in creation order.
  const std::vector<Transform*>& roots() const { return roots_; }
  /// Game objects alive (or waiting for the end of the frame to go).
  size_t objectCount() const { return objects_.size(); }

  /// The clocks of the current frame (read-only; Time is the game's view of them).
  struct TimeState {
    double time = 0, unscaledTime = 0, fixedTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
    int frameCount = 0, targetFrameRate = -1;
    bool inFixedStep = false;
  };
  const TimeState& timeState() const { return time_; }
  /// The wall clock: real, or in deterministic mode the start date plus unscaled time.
  WallClock::time_point Now() const;
  /// The scene last loaded ("" before the first).
  const std::string& activeScene() const { return activeScene_; }
  /// Room for `count` more routines than run now (their states made ahead), so that routines
  /// started in play, up to that many at once, take no memory.
  void ReserveRoutines(size_t count);

 private:
  // The engine's own classes reach the world's insides; game, SDK and app code go through them.
  friend class Object;
  friend class GameObject;
  friend class Transform;
  friend class Component;
  friend class Behaviour;
  friend class Routine;  // and its promise type
  friend struct RoutineHandle;
  friend class Resources;
  friend class SceneManager;
  friend class Time;
  friend void Destroy(Object* object, float delaySeconds);
  friend void DontDestroyOnLoad(GameObject* root);
  friend void BuildHierarchy(const std::function<void()>& build);
  friend GameObject* Instantiate(const Prefab& prefab, Transform* parent);
  friend GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent);

  TimeState& mutableTime() { return time_; }

  // Objects: creation, attachment, activation, deferred destruction. Only between BeginBuild and
  // EndBuild are life-cycle calls held back (templates and scene builders).
  GameObject* NewGameObject(const std::string& name, Transform* parent);
  void OnAttach(Component* component);
  void OnReparent(Transform* t, Transform* oldParent);
  void UpdateActivation(GameObject* go);
  void RequestDestroy(Object* object, float delay);
  void SetDontDestroyOnLoad(GameObject* go);
  void BeginBuild();
  void EndBuild();
  bool building() const { return buildDepth_ > 0; }

  // Routines and named timers of behaviours.
  RoutineHandle StartRoutine(Behaviour* host, Routine routine);
  RoutineHandle StartRoutineHandle(Behaviour* host, Routine::Handle handle);
  void StopRoutine(RoutineHandle handle);
  void StopRoutinesOf(const Behaviour* host);
  bool IsRoutineRunning(RoutineHandle handle) const;
  detail::RoutineState* FindRoutine(uint64_t id) const;
  void AddTimer(Behaviour* host, const std::string& name, float seconds, std::function<void()> action);
  void CancelTimers(const Behaviour* host, const std::string* name);
  bool HasTimer(const Behaviour* host, const std::string& name) const;

  // Scenes and data assets.
  void RequestSceneLoad(const std::string& name);
  void LoadSceneNow(const std::string& name);
  DataAsset* LoadAsset(const std::string& name);
  void AddAsset(const std::string& name, std::unique_ptr<DataAsset> asset);

  void RunStarts();
  void RunFixedSteps();
  void RunPass(uint32_t flag);
  void RunRoutines();
  void RunTimers();
  void RunSystems(FramePhase phase);
  void ProcessDestroys(bool all);
  void DestroyNow(Object* object);
  void DestroyGameObjectNow(GameObject* go);
  static void CollectSubtree(GameObject* go, std::vector<GameObject*>& out);
  void DestroyComponentNow(Component* c);
  void ForgetComponent(const Component* c);
  void Activate(GameObject* go, bool active);
  void ResumeRoutine(detail::RoutineState* state);
  void FinishRoutine(detail::RoutineState* state);
  /// Grows both routine lists, if need be, to hold every state there is plus `added` to be made.
  void KeepRoutineListRoom(size_t added);
  void CompactLists();
  /// Every awakened behaviour, in creation order.
  std::vector<Ref<Behaviour>> AwakeBehaviours() const;

  WorldOptions options_;
  TimeState time_;
  RandomSource random_;
  std::unique_ptr<PrefsStore> prefs_;
  bool paused_ = false;
  bool quit_ = false;
  bool ending_ = false;

  std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;
  std::vector<Behaviour*> perFrame_[3];  // update, late update, fixed update; nulls compacted
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> builtDuringBuild_;
  int buildDepth_ = 0;

  struct PendingDestroy {
    Ref<Object> target;
    double at;
  };
  std::vector<PendingDestroy> pendingDestroy_;
  std::vector<PendingDestroy> dueDestroys_;  // ProcessDestroys' buffer, kept for its memory
  std::vector<Transform*> activationStack_;  // Activate's snapshots of children
  std::vector<GameObject*> subtreeScratch_;  // DestroyGameObjectNow's list

  std::vector<std::unique_ptr<detail::RoutineState>> routines_;       // by rising id
  std::vector<std::unique_ptr<detail::RoutineState>> spareRoutines_;  // ended, for reuse
  uint64_t nextRoutineId_ = 1;

  struct Timer {
    Ref<Behaviour> host;
    std::string name;
    double at;
    int startFrame;
    std::function<void()> action;
    bool cancelled = false;
  };
  std::vector<Timer> timers_;

  struct System {
    int id;
    FramePhase phase;
    std::function<void()> run;
  };
  std::vector<System> systems_;
  int nextSystemId_ = 1;

  std::string activeScene_;
  std::string pendingScene_;
  std::map<std::string, std::unique_ptr<DataAsset>> assets_;
  std::chrono::steady_clock::time_point lastFrame_;
  bool firstFrame_ = true;
};

/// Class-wide state of a game or SDK class, reset to T{} when a new world starts.
template <class T>
class WorldStatic {
 public:
  T& get() {
    if (generation_ != World::Generation()) {
      value_ = T{};
      generation_ = World::Generation();
    }
    return value_;
  }
  T* operator->() { return &get(); }
  T& operator*() { return get(); }

 private:
  T value_{};
  uint64_t generation_ = 0;
};

/// The live holder of a class-wide `instance` slot (a WorldStatic<Ref<T>>), or null.
template <class T>
T* Instance() {
  return T::instance->get();
}

}  // namespace engine
