#pragma once
// Hands actions from any thread to the main loop: each queued action runs on the main thread in
// the next update, late-update or fixed-step pass of the dispatcher object.
#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/routine.h"

namespace VeltoInternal {

class MainThreadDispatcher : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "MainThreadDispatcher";
  using Action = std::function<void()>;

  /// The dispatcher component, or null until created.
  static MainThreadDispatcher* instance();

  /// Creates the object "MainThreadExecuter" (kept across scene loads) with the dispatcher, if
  /// none exists and a world runs. `visible` is kept for callers; this engine has no hidden objects.
  static void initMainThreadDispatcher(bool visible = false);

  /// Queue `action` for the next pass of that kind. Any thread. An empty action throws
  /// std::invalid_argument naming "action".
  static void executeInUpdate(Action action);
  static void executeInLateUpdate(Action action);
  static void executeInFixedUpdate(Action action);
  /// Main thread: starts `routine` on the dispatcher object in the next update pass; nothing
  /// happens when there is no dispatcher.
  static void executeRoutine(engine::Routine routine);

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  enum Pass { kUpdatePass, kLatePass, kFixedPass, kPassCount };
  static void Enqueue(Pass pass, Action action);
  void RunPass(Pass pass);

  // Reused every frame, so a pass allocates nothing once warmed up.
  std::vector<Action> copyBuffer_[kPassCount];
};

}  // namespace VeltoInternal
