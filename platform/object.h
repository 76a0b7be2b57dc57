#pragma once
// The root of every engine object and the weak handle that survives it.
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
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;

  uint64_t GetInstanceID() const { return id_; }
  /// False once Destroy has been called on it (it lives on until the end of the frame).
  bool isAlive() const { return !destroyRequested_; }
  const std::shared_ptr<detail::ObjectControl>& Control() const { return control_; }

 private:
  friend class World;
  uint64_t id_;
  bool destroyRequested_ = false;
  std::shared_ptr<detail::ObjectControl> control_;
};

/// A weak handle to an engine object: reads as null once the target has been destroyed.
/// Cheap to copy; compares by target.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) control_ = static_cast<const Object*>(target)->Control();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return control_ && control_->object ? ptr_ : nullptr; }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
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
/// `delaySeconds` of scaled time. Null is ignored.
void Destroy(Object* object, float delaySeconds = 0.0f);

}  // namespace engine
