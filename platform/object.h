#pragma once
// The root of every engine object and the weak handle that survives it.
//
// Objects belong to the running world and die in two steps: Destroy marks one (isAlive() turns
// false at once, lookups skip it) and the world tears it down at the end of the frame, when every
// Ref to it starts reading null. Main thread only, like the whole object model.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
struct ObjectControl {
  Object* object;
};
}  // namespace detail

/// Anything the engine can destroy: game objects, components, data assets.
class Object {
 public:
  /// Takes the next instance id of the process; the world owns the object from here on.
  Object();
  /// Turns every Ref to this object null.
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Free text; scenes and templates find objects by it.
  std::string name;

  /// Unique in the process and rising in creation order (the frame loop visits by it).
  uint64_t GetInstanceID() const { return id_; }
  /// False once Destroy has been called on it (it lives on until the end of the frame).
  bool isAlive() const { return !destroyRequested_; }
  /// The block that Refs share; it outlives the object and then points at nothing.
  const std::shared_ptr<detail::ObjectControl>& Control() const { return control_; }

 private:
  friend class World;
  uint64_t id_;
  bool destroyRequested_ = false;
  std::shared_ptr<detail::ObjectControl> control_;
};

/// A weak handle to an engine object: reads as null once the target has been torn down (at the
/// end of the frame Destroy was called in; until then it still reads the object, whose isAlive()
/// is false). Cheap to copy; compares by target. Class-wide `instance` slots are Refs.
template <class T>
class Ref {
 public:
  /// A null handle.
  Ref() = default;
  Ref(std::nullptr_t) {}
  /// A handle to `target` (null stays null).
  Ref(T* target) : ptr_(target) {
    if (target) control_ = static_cast<const Object*>(target)->Control();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  /// The target, or null once it has been torn down.
  T* get() const { return control_ && control_->object ? ptr_ : nullptr; }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  /// Makes the handle null; the target is untouched.
  void reset() {
    control_.reset();
    ptr_ = nullptr;
  }

 private:
  std::shared_ptr<detail::ObjectControl> control_;
  T* ptr_ = nullptr;
};

template <class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b) {
  return a.get() == b.get();
}
template <class T, class U>
bool operator==(const Ref<T>& a, U* b) {
  return a.get() == b;
}
template <class T>
bool operator==(const Ref<T>& a, std::nullptr_t) {
  return a.get() == nullptr;
}

/// Destroys a game object (with its children) or a component at the end of the frame, or after
/// `delaySeconds` of scaled time. Legal in every phase of a frame, including inside the object's
/// own calls; the teardown runs OnDisable, then OnDestroy (children with their parent). Null,
/// or no world, is ignored; destroying twice is harmless.
void Destroy(Object* object, float delaySeconds = 0.0f);

}  // namespace engine
