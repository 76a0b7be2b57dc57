#pragma once
// Components and behaviours: what scene objects are made of, and the life-cycle calls they receive.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "platform/object.h"
#include "platform/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
namespace detail {
template <class T>
class ComponentCast;
}

/// A part of a game object. Owned by its game object; valid until destroyed with it.
///
/// Life cycle, for a component added with AddComponent (or built into a template or scene):
/// - on an object active in the hierarchy, Awake and then OnEnable run inside AddComponent
///   (inside Instantiate or the scene's build, after the whole hierarchy exists, for built ones);
/// - on an inactive object they wait for its first activation;
/// - a behaviour's Start runs once, before its first FixedUpdate or Update, at the start of the
///   next fixed-step or update pass (a component added during Update starts in the next frame);
/// - OnDisable pairs with each OnEnable; OnDestroy runs once, for an awakened component.
class Component : public Object {
 public:
  /// The owner; never null.
  GameObject* gameObject() const { return gameObject_; }
  /// The owner's transform.
  Transform* transform() const;
  /// The owner's first live component that is a T.
  template <class T>
  T* GetComponent() const;
  /// The same, depth-first through the owner's children (active ones unless asked).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  /// Switches the component on or off; a behaviour receives OnEnable/OnDisable when the change
  /// matters (its object is active in the hierarchy).
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  /// Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  /// Once, at the first activation of the object (see the class comment for when).
  virtual void Awake() {}
  /// Each time the component becomes enabled on an object active in the hierarchy.
  virtual void OnEnable() {}
  /// Each time that stops: disabled, deactivated, or being destroyed.
  virtual void OnDisable() {}
  /// Once, at teardown, after OnDisable; the world still exists.
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class World;
  template <class T>
  friend class detail::ComponentCast;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool pendingStart_ = false;
  uint32_t frameFlags_ = 0;
  uint32_t typeId_ = 0;  // the concrete class's detail::ComponentTypeId; 0: unknown
};

/// A component with per-frame calls, routines and timers. Only the per-frame calls a class
/// overrides are visited; overrides of Update/LateUpdate/FixedUpdate must be public. Each frame
/// calls them in the order of World::Step, behaviours in creation order; a disabled behaviour
/// gets none of them (its routines go on).
class Behaviour : public Component {
 public:
  /// Once, before the first FixedUpdate or Update (see Component).
  virtual void Start() {}
  /// Once a frame, after the fixed steps.
  virtual void Update() {}
  /// Once a frame, after Update, routines and timers.
  virtual void LateUpdate() {}
  /// Once per 0.02 s fixed step of scaled time (zero or more times a frame).
  virtual void FixedUpdate() {}
  /// The application going to the background (true) and back (false); every awakened behaviour,
  /// enabled or not, hears it.
  virtual void OnApplicationPause(bool paused) {}
  /// Once, when the world quits.
  virtual void OnApplicationQuit() {}
  /// A trigger contact starting or ending, after the fixed step that found it; sent to every
  /// behaviour of the object that owns the collider.
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}

  /// Runs the routine at once up to its first wait and returns its handle. On an object that is
  /// not active the routine does not start and the handle is null.
  /// Routines stop by themselves when the object is deactivated or destroyed, not when only the
  /// behaviour is disabled.
  RoutineHandle StartRoutine(Routine routine);
  /// Ends the routine where it waits (at once) or, when it is the one running, at its next wait.
  /// Routines that co_await it resume in the same frame, as if it had ended. A null, ended or
  /// unknown handle is ignored.
  void StopRoutine(RoutineHandle handle);
  /// StopRoutine for every routine this behaviour hosts.
  void StopAllRoutines();

  /// A one-shot timer: runs `action` after `seconds` of scaled time unless cancelled or the
  /// behaviour is destroyed first.
  void Invoke(const std::string& timerName, float seconds, std::function<void()> action);
  /// Cancels every pending timer of that name on this behaviour.
  void CancelInvoke(const std::string& timerName);
  /// Cancels all of this behaviour's timers.
  void CancelInvoke();
  /// Whether a timer of that name is pending.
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

/// A small dense number for each concrete component class, given the first time one is added.
uint32_t NextComponentTypeId();
template <class T>
uint32_t ComponentTypeId() {
  static const uint32_t id = NextComponentTypeId();
  return id;
}

/// Whether a component is a T, without a dynamic_cast after the first ask per concrete class:
/// the answer depends only on the class, so it is kept in a table per T indexed by the class's
/// id. Main thread only, like the rest of the object model.
template <class T>
class ComponentCast {
 public:
  static T* Of(Component* c) {
    static_assert(std::is_base_of_v<Component, T>, "components are looked up by a component class");
    if constexpr (std::is_final_v<T>) {
      // Nothing derives from T: the concrete class is T or it is not.
      if (c->typeId_ != 0) return c->typeId_ == ComponentTypeId<std::remove_cv_t<T>>() ? static_cast<T*>(c) : nullptr;
      return dynamic_cast<T*>(c);
    } else {
      const uint32_t id = c->typeId_;
      if (id == 0 || id >= kTableSize) return dynamic_cast<T*>(c);
      uint8_t& known = table_[id];
      if (known == kUnknown) known = dynamic_cast<T*>(c) ? kIs : kIsNot;
      return known == kIs ? static_cast<T*>(c) : nullptr;
    }
  }

 private:
  static constexpr uint32_t kTableSize = 1024;  // classes past this are cast each time
  enum : uint8_t { kUnknown = 0, kIs = 1, kIsNot = 2 };
  static inline std::array<uint8_t, kTableSize> table_{};
};
}  // namespace detail

}  // namespace engine
