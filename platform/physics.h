#pragma once
// Box physics: colliders, layers, ray casts and trigger contacts.
//
// There is no dynamics: colliders sit where their transforms put them. What the engine offers is
// queries against them and trigger contacts, both computed from each collider's current world box,
// so a collider moved, created or re-parented a moment ago is seen by the very next query. A
// change reaches the scene through the setters (Transform's, the collider's, SetLayer), which list
// the collider; a query brings only the listed boxes up to date and then tests only the colliders
// in the grid cells it touches.
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "platform/bounds.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class PhysicsScene;

/// A box with its own orientation: what every collider is in world space.
struct OrientedBox {
  Vector3 center{0, 0, 0};
  Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // unit length, right-handed
  Vector3 halfExtents{0, 0, 0};                         // never negative

  /// The box `localCenter`/`localSize` of a node, placed by its transform (position, rotation,
  /// lossy scale; a negative scale mirrors nothing, only its size counts).
  static OrientedBox FromTransform(const Transform& t, const Vector3& localCenter, const Vector3& localSize);
  Bounds AxisAligned() const;
  bool Contains(const Vector3& p) const;          // the surface counts as inside
  bool Overlaps(const OrientedBox& other) const;  // touching counts as overlapping
  /// Distance along a unit direction at which the ray enters the box, with the entry face's
  /// normal; false if it misses within maxDistance or starts inside.
  bool Raycast(const Vector3& origin, const Vector3& unitDirection, float maxDistance, float* distance,
               Vector3* normal) const;
};

/// Base of every collider. Enabled and active colliders take part in ray casts and contacts; the
/// game object's layer decides which others they meet.
///
/// Contacts: in each fixed step, after FixedUpdate, a trigger that starts to overlap another
/// collider (trigger or not, on another object, on a colliding layer) sends OnTriggerEnter(other)
/// to every behaviour (disabled ones too) of each of the two colliders' own objects, never their
/// parents. OnTriggerExit follows when they stop overlapping, or at once when one of the two is
/// switched off, deactivated or destroyed (the side that is going away is not called). A collider
/// switched off and on again inside a trigger makes a new contact. A collider scaled to nothing
/// (all sizes 0) takes no part in contacts or casts.
class Collider : public Component {
 public:
  /// A trigger is not hit by ray casts and reports contacts instead of blocking.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  /// The collider's box in the object's local space.
  virtual Bounds LocalBox() const = 0;
  /// The collider in world space, as of now.
  OrientedBox WorldBox() const;
  /// World axis-aligned bounds, as of now.
  Bounds bounds() const { return WorldBox().AxisAligned(); }
  /// The nearest point of the collider to `position` (the point itself when inside).
  Vector3 ClosestPoint(const Vector3& position) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// Derived colliders call it whenever what LocalBox returns changes.
  void LocalBoxChanged();

 private:
  friend class PhysicsScene;
  bool isTrigger_ = false;
  int slot_ = -1;  // index in the world's physics registry while registered
  bool registeredBefore_ = false;  // a later registration is the collider switched back on
};

/// A box collider: `center` and `size` are in the object's local space.
class BoxCollider : public Collider {
 public:
  const Vector3& center() const { return center_; }
  const Vector3& size() const { return size_; }
  void SetCenter(const Vector3& c) {
    center_ = c;
    LocalBoxChanged();
  }
  void SetSize(const Vector3& s) {
    size_ = s;
    LocalBoxChanged();
  }

  Bounds LocalBox() const override { return Bounds(center_, size_); }
  /// Makes the box the local bounds of the object's mesh; false (and no change) without a mesh.
  bool FitToMesh();

 private:
  Vector3 center_{0, 0, 0};
  Vector3 size_{1, 1, 1};
};

/// What a ray cast hit. The collider reads as null once destroyed.
struct RaycastHit {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  float distance = 0;
  Ref<Collider> collider;

  Transform* transform() const;
  GameObject* gameObject() const;
};

using LayerMask = uint32_t;

/// Layers are 0-31; a mask has bit n set for layer n.
constexpr LayerMask LayerBit(int layer) { return LayerMask{1} << layer; }

class Physics {
 public:
  static constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
  static constexpr int kIgnoreRaycastLayer = 2;
  /// Every layer but "Ignore Raycast" (2), as casts without a mask use.
  static constexpr LayerMask kDefaultRaycastLayers = ~LayerBit(kIgnoreRaycastLayer);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  /// Nearest non-trigger collider on `layerMask` hit within `maxDistance`, skipping those the ray
  /// starts inside. A zero direction hits nothing. Equal distances go to the older collider.
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                      LayerMask layerMask = kDefaultRaycastLayers, RaycastHit* hit = nullptr);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      LayerMask layerMask = kDefaultRaycastLayers) {
    return Raycast(origin, direction, maxDistance, layerMask, &hit);
  }
  /// Every such hit, nearest first; `hits` is cleared and refilled (keep it to reuse its memory).
  static int RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                        float maxDistance = kInfinity, LayerMask layerMask = kDefaultRaycastLayers);
  /// Colliders on `layerMask` overlapping a world box, oldest first; triggers only when asked.
  static int OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                        std::vector<Collider*>& results, LayerMask layerMask = kAllLayers,
                        bool includeTriggers = false);

  /// The layer collision matrix: colliders on two ignoring layers never make contacts. Layers
  /// collide with every layer by default; the matrix belongs to the world (set it when building
  /// the scene).
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  /// Visits every active collider, oldest first (debug views, navigation building). The
  /// visitor must not enable or disable colliders.
  static void ForEachCollider(const std::function<void(Collider&)>& visit);
  static int colliderCount();
  /// Trigger contacts that are currently touching (tests, debug views).
  static int contactCount();
  /// How many times a collider's world box has been computed from its transform, in this world
  /// (tests, debug views): only colliders that moved or changed are computed again.
  static int64_t boxSyncCount();
};

}  // namespace engine
