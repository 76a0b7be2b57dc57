/*
 * Implements game objects, their components and the transform tree that links them. Activation,
 * attachment, timers and routines are passed on to World::Current(), so those calls need a current
 * world. Transforms store local values and work out world placement on demand through their
 * parents, keeping each result until a write here or above clears it. A changed local value goes
 * through Moved, which drops those results and tells the physics scene if colliders lie at or
 * below the transform.
 */
#include "platform/game_object.h"

#include <algorithm>
#include <cassert>

#include "platform/log.h"
#include "platform/world.h"

namespace engine {

// ---------------------------------------------------------------- Component

Transform* Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && isAlive();
}

// Until the object is built, active and the component awoken, only the flag is stored.
// enableCalled_ keeps OnEnable and OnDisable strictly paired. It is set before the callback, so a
// component that disables itself inside OnEnable still gets its OnDisable.
void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (!gameObject_ || !gameObject_->built_ || !gameObject_->activeInHierarchy() || !awoken_) return;
  if (value && !enableCalled_) {
    enableCalled_ = true;
    OnEnable();
  } else if (!value && enableCalled_) {
    enableCalled_ = false;
    OnDisable();
  }
}

// ---------------------------------------------------------------- Behaviour

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  return World::Current().StartRoutine(this, std::move(routine));
}
void Behaviour::StopRoutine(RoutineHandle handle) {
  if (handle) World::Current().StopRoutine(handle);
}
void Behaviour::StopAllRoutines() { World::Current().StopRoutinesOf(this); }
void Behaviour::Invoke(const std::string& timerName, float seconds, std::function<void()> action) {
  World::Current().AddTimer(this, timerName, seconds, std::move(action));
}
void Behaviour::CancelInvoke(const std::string& timerName) { World::Current().CancelTimers(this, &timerName); }
// Passes no name, where the overload above passes one, so that timers are not picked by name.
void Behaviour::CancelInvoke() { World::Current().CancelTimers(this, nullptr); }
bool Behaviour::IsInvoking(const std::string& timerName) const { return World::Current().HasTimer(this, timerName); }

// ---------------------------------------------------------------- GameObject

uint32_t detail::NextComponentTypeId() {
  // The first id handed out is 1, which leaves 0 free.
  static uint32_t next = 0;
  return ++next;
}

GameObject::GameObject() = default;
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  return World::Current().NewGameObject(name, parent);
}

namespace {
// Tests the object itself before its children, in sibling order. An inactive or destroyed object
// ends the search of its whole subtree, even if a match lies below.
GameObject* FindIn(Transform* t, const std::string& name) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy() || !go->isAlive()) return nullptr;
  if (go->name == name) return go;
  for (Transform* child : t->children())
    if (GameObject* found = FindIn(child, name)) return found;
  return nullptr;
}
}  // namespace

GameObject* GameObject::Find(const std::string& name) {
  for (Transform* root : World::Current().roots())
    if (GameObject* found = FindIn(root, name)) return found;
  return nullptr;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Only the object's own flag is changed here; the world works out what that means for the
  // hierarchy.
  World::Current().UpdateActivation(this);
}

void GameObject::SetLayer(int layer) {
  if (layer_ == layer) return;
  layer_ = layer;
  if (transform_->collidersHere_ != 0) detail::CollidersChanged(*transform_);
}

void GameObject::Attach(std::unique_ptr<Component> component, uint32_t frameFlags, uint32_t typeId) {
  Component* raw = component.get();
  // The back pointer, flags and type id must be in place before OnAttach, because Awake and
  // OnEnable may run inside it. The raw pointer stays good when components_ grows, since only the
  // owning pointers move.
  raw->gameObject_ = this;
  raw->frameFlags_ = frameFlags;
  raw->typeId_ = typeId;
  if (raw->name.empty()) raw->name = name;
  components_.push_back(std::move(component));
  World::Current().OnAttach(raw);
}

void DontDestroyOnLoad(GameObject* root) { World::Current().SetDontDestroyOnLoad(root); }

// ---------------------------------------------------------------- Transform

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf is true for the transform itself, so this also refuses making it its own parent. A
  // cycle would leave every walk up the parents without an end.
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error("Cannot make '" + gameObject()->name + "' a child of its own descendant.");
    return;
  }
  Vector3 worldPos;
  Quaternion worldRot;
  Vector3 worldScale;
  // World placement has to be read while the old parent is still linked; afterwards the same calls
  // would answer for the new one.
  if (worldPositionStays) {
    worldPos = position();
    worldRot = rotation();
    worldScale = lossyScale();
  }
  Transform* old = parent_;
  if (old) std::erase(old->children_, this);
  // Every ancestor counts the colliders in its subtree, so the whole count leaves the old chain
  // here and joins the new chain below. A missed update would make Moved skip the physics scene or
  // call it needlessly.
  for (Transform* a = old; a; a = a->parent_) a->collidersBelow_ -= collidersBelow_;
  parent_ = newParent;
  // What is kept was computed through the old parent and must be gone before anything reads it
  // under the new one.
  Invalidate();
  if (newParent) newParent->children_.push_back(this);
  for (Transform* a = newParent; a; a = a->parent_) a->collidersBelow_ += collidersBelow_;
  if (worldPositionStays) {
    SetRotation(worldRot);
    SetPosition(worldPos);
    const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
    // Divides out the new parent's scale per axis: a world scale of 6 under a parent scale of 2
    // becomes a local 3. An axis where the parent's scale is zero takes the world value as it is.
    // This write bypasses the setter, so it relies on the Moved call below.
    localScale_ = Vector3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                          ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
  }
  Moved();  // a new parent places the subtree anew even when every local value is kept
  World::Current().OnReparent(this, old);
}

int Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : World::Current().roots();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  // Roots are left where they are.
  if (!parent_) return;
  auto& list = parent_->children_;
  std::erase(list, this);
  // The index counts places after removal: moving A to 1 in A, B, C gives B, A, C. Clamping turns
  // negative values into first and large ones into last.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::Find(const std::string& path) const {
  const size_t slash = path.find('/');
  const std::string head = path.substr(0, slash);
  for (Transform* child : children_) {
    if (child->gameObject()->name != head) continue;
    if (slash == std::string::npos) return child;
    // Siblings may share a name, so a branch that lacks the rest of the path does not end the
    // search. For "arm/hand", a second "arm" is tried when the first has no "hand". Inactive
    // children are found too.
    if (Transform* found = child->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void Transform::DetachChildren() {
  // Works on a copy, because each SetParent erases the child from children_.
  std::vector<Transform*> kids = children_;
  for (Transform* k : kids) k->SetParent(nullptr, true);
}

void Transform::Invalidate() {
  // Reading a world value fills the ancestors first, so nothing kept here means nothing is kept
  // below. Repeated writes without a read in between therefore stop at once instead of walking the
  // subtree again.
  if (cached_ == 0) return;
  cached_ = 0;
  for (Transform* child : children_) child->Invalidate();
}

Matrix4 Transform::localToWorldMatrix() const {
  if (!(cached_ & kMatrixKept)) {
    // Points are scaled first, then rotated, then moved; the parent's matrix applies last.
    const Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::toMat4(localRotation_) *
                          glm::scale(Matrix4(1.0f), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    cached_ |= kMatrixKept;
  }
  return world_;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
  if (!parent_) return localPosition_;
  // Needs only the parent's matrix, as an object's own rotation and scale do not shift its origin.
  // Under an unrotated parent at x 5 with scale 2, a local x of 1 gives 7, and SetPosition turns 7
  // back into 1.
  return Vector3(parent_->localToWorldMatrix() * Vector4(localPosition_, 1.0f));
}

void Transform::SetPosition(const Vector3& world) {
  SetLocalPosition(parent_ ? Vector3(parent_->worldToLocalMatrix() * Vector4(world, 1.0f)) : world);
}

Quaternion Transform::rotation() const {
  // A root keeps its own too: the bits of a transform are never set while its parent's are clear.
  if (!(cached_ & kRotationKept)) {
    worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    cached_ |= kRotationKept;
  }
  return worldRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
  // Solves parent * local = world for the local part: a world turn of 120 degrees under a parent
  // turned 90 about the same axis leaves 30. Normalizing keeps rounding errors from building up.
  SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world);
}

Vector3 Transform::lossyScale() const {
  if (!(cached_ & kScaleKept)) {
    // Multiplies axis by axis and ignores rotation: (2, 1, 1) over (1, 3, 1) gives (2, 3, 1) even
    // if the child is turned.
    worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
    cached_ |= kScaleKept;
  }
  return worldScale_;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
  SetRotation(LookRotation(worldTarget - position(), up));
}

}  // namespace engine
