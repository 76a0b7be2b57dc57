#pragma once
// Game objects and their transform hierarchy. Main thread only; every call is legal in every phase
// of a frame (destruction and scene loads are deferred to its end, see World::Step).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class World;
class Transform;
class PhysicsScene;

namespace detail {
// Tell the physics scene that a transform with colliders at or below it has moved, and that the
// colliders on a transform changed in another way (their object's layer).
void TransformMoved(Transform& t);
void CollidersChanged(Transform& t);
}  // namespace detail

/// Placement of a game object: local position, rotation and scale relative to its parent.
/// Every game object has exactly one, created with it. All writes go through the setters, so
/// that what caches world placement (the physics scene) learns of each change as it happens.
class Transform final : public Component {
 public:
  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p) {
    const bool same = p == localPosition_;
    localPosition_ = p;
    if (!same) Moved();
  }
  void SetLocalRotation(const Quaternion& r) {
    const bool same = r == localRotation_;
    localRotation_ = r;
    if (!same) Moved();
  }
  void SetLocalScale(const Vector3& s) {
    const bool same = s == localScale_;
    localScale_ = s;
    if (!same) Moved();
  }

  /// Null for a root.
  Transform* parent() const { return parent_; }
  /// Re-parents; with worldPositionStays the world placement is kept, otherwise the local one.
  /// A null parent makes the object a root. Parenting under one's own descendant is refused.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  /// Room for `count` children, so that parenting objects here later takes no memory.
  void ReserveChildren(int count) { children_.reserve(static_cast<size_t>(std::max(count, 0))); }
  /// The index-th child in sibling order; the index must be in range.
  Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
  /// In sibling order (the order UI draws them in).
  const std::vector<Transform*>& children() const { return children_; }
  /// The place among the parent's children (among the roots for a root).
  int GetSiblingIndex() const;
  /// Moves to that place; indices past the end mean last.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(1u << 30)); }
  /// The topmost ancestor (itself for a root).
  Transform* root();
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too
  /// A direct child by name, or a path of names separated by '/'; null if none.
  Transform* Find(const std::string& path) const;
  /// Makes every child a root, keeping its world placement.
  void DetachChildren();

  // World-space placement through the parents, kept from one read to the next until this
  // transform or one above it is written.
  Vector3 position() const;
  void SetPosition(const Vector3& world);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  Vector3 eulerAngles() const { return EulerAngles(rotation()); }
  Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r) {
    const bool same = p == localPosition_ && r == localRotation_;
    localPosition_ = p;
    localRotation_ = r;
    if (!same) Moved();
  }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    SetPosition(p);
    SetRotation(r);
  }
  Vector3 lossyScale() const;
  Matrix4 localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }
  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  void LookAt(const Vector3& worldTarget, const Vector3& up = Vector3(0, 1, 0));
  void Translate(const Vector3& delta) { SetPosition(position() + delta); }
  void Rotate(const Vector3& eulerDegrees) { SetLocalRotation(localRotation_ * Euler(eulerDegrees)); }

 private:
  friend class GameObject;
  friend class World;
  friend class PhysicsScene;
  void Moved() {
    if (cached_ != 0) Invalidate();
    if (collidersBelow_ != 0) detail::TransformMoved(*this);
  }
  // Forgets the world placement kept here and below. A part missing here is missing in the whole
  // subtree too (a child computes its own after its parent's), so the walk stops where nothing is
  // kept.
  void Invalidate();

  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_ = IdentityRotation();
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // Registered colliders on this object, and on it and everything below it: a write to a
  // transform with none below costs the physics scene nothing.
  int collidersHere_ = 0;
  int collidersBelow_ = 0;
  // The physics scene's slots of the colliders here, linked through its entries in the order
  // they registered (-1: none): marking them moved reads no component.
  int colliderSlots_ = -1;
  // The world placement as last computed, each part valid while its bit is set in cached_.
  enum : uint8_t { kMatrixKept = 1, kRotationKept = 2, kScaleKept = 4 };
  mutable uint8_t cached_ = 0;
  mutable Matrix4 world_{1.0f};
  mutable Quaternion worldRotation_ = IdentityRotation();
  mutable Vector3 worldScale_{1, 1, 1};
};

/// A named object in the scene with a transform, components, an active flag and a layer (0–31).
/// Created with GameObject::Create or Instantiate; owned by the world; destroyed with Destroy.
class GameObject final : public Object {
 public:
  /// A new active root object, created in the current world. Components added to it receive
  /// Awake/OnEnable at once (or when a scene or template being built is finished).
  static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
  /// The first active object with this name, searching the hierarchy depth-first from the roots.
  static GameObject* Find(const std::string& name);

  /// Only the world deletes game objects (through Destroy); the components go with them.
  ~GameObject() override;

  /// Never null.
  Transform* transform() const { return transform_; }
  /// 0-31: physics masks and the render layers select by it.
  int layer() const { return layer_; }
  void SetLayer(int layer);
  std::string tag = "Untagged";

  /// Its own flag.
  bool activeSelf() const { return activeSelf_; }
  /// Its flag and every ancestor's: only such objects get life-cycle and per-frame calls.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activation runs Awake (first time) and OnEnable, parents before children; deactivation
  /// runs OnDisable and stops the routines of the object's behaviours.
  void SetActive(bool active);

  /// Adds a T built from `args`. On an object active in the hierarchy its Awake and OnEnable
  /// run before this returns (after the build, inside a template or scene being built); its
  /// Start waits for the next fixed-step or update pass.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component), detail::FrameFlagsOf<T>(), detail::ComponentTypeId<T>());
    return raw;
  }
  /// The first live component that is a T (derived classes included), in the order added.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = detail::ComponentCast<T>::Of(c.get()); t && t->isAlive()) return t;
    return nullptr;
  }
  /// Every live component that is a T, in the order added. Allocates: not for per-frame code.
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = detail::ComponentCast<T>::Of(c.get()); t && t->isAlive()) out.push_back(t);
    return out;
  }
  /// Depth-first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  /// Every live T in this object and below, depth-first; allocates.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  /// This object first, then up through the parents.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  /// Every component in the order added, destroyed ones included until the end of the frame.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  GameObject();
  void Attach(std::unique_ptr<Component> component, uint32_t frameFlags, uint32_t typeId);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = detail::ComponentCast<T>::Of(c.get()); t && t->isAlive()) out.push_back(t);
    for (Transform* child : transform_->children()) child->gameObject()->CollectInChildren(out, includeInactive);
  }

  Transform* transform_ = nullptr;
  int layer_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool dontDestroyOnLoad_ = false;
  bool built_ = false;  // false while a template or scene is being built
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}

/// Keeps a root object (and its children) alive across scene loads; for a child, its whole
/// hierarchy from the root.
void DontDestroyOnLoad(GameObject* root);

}  // namespace engine
