#pragma once
// Components and behaviours: what scene objects are made of, and the life-cycle calls they receive.
#include <functional>
#include <string>

#include "platform/object.h"
#include "platform/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;

/// A part of a game object. Owned by its game object; valid until destroyed with it.
class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  /// Switches the component on or off; a behaviour receives OnEnable/OnDisable when the change
  /// matters (its object is active in the hierarchy).
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  /// Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Life cycle. Awake runs once, at the first activation of the object; OnEnable/OnDisable pair
  // up with each activation; OnDestroy runs once for a component that was awakened.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool pendingStart_ = false;
  uint32_t frameFlags_ = 0;
};

/// A component with per-frame calls, routines and timers. Only the per-frame calls a class
/// overrides are visited; overrides of Update/LateUpdate/FixedUpdate must be public.
class Behaviour : public Component {
 public:
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}
  // Trigger contacts; sent to every behaviour of the object that owns the collider.
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}

  /// Runs the routine at once up to its first wait and returns its handle. On an object that is
  /// not active the routine does not start and the handle is null.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  /// A one-shot timer: runs `action` after `seconds` of scaled time unless cancelled or the
  /// behaviour is destroyed first.
  void Invoke(const std::string& timerName, float seconds, std::function<void()> action);
  void CancelInvoke(const std::string& timerName);
  void CancelInvoke();
  bool IsInvoking(const std::string& timerName) const;
};

namespace detail {
enum FrameFlag : uint32_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };

template <class T>
constexpr uint32_t FrameFlagsOf() {
  uint32_t flags = 0;
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) flags |= kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) flags |= kLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) flags |= kFixedUpdate;
  }
  return flags;
}
}  // namespace detail

}  // namespace engine
