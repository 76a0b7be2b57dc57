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
