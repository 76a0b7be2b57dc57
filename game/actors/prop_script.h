#pragma once
// A loot item: its value from its mesh size, a 5 % chance to be golden, hidden until the level's
// pop-up, booked once when the thief touches it, then thrown in an arc into his bag.
#include "platform/component.h"
#include "platform/math.h"
#include "platform/mesh.h"
#include "platform/physics.h"
#include "platform/render_data.h"

class PropScript : public engine::Behaviour {
 public:
  /// Chance of an ordinary item to be golden.
  static constexpr float kGoldenChance = 0.05f;

  int value = 0;
  engine::Transform* selfTransform = nullptr;
  engine::Collider* selfcollider = nullptr;  // the pickup trigger
  engine::MeshRenderer* selfMeshRend = nullptr;
  engine::MeshFilter* selfMeshFilter = nullptr;
  bool isGold = false;
  bool isSpecial = false;
  engine::Vector3 initScale{1, 1, 1};               // the scale it pops up to
  engine::Color refColor = engine::Color::White();  // the colour of its floating value
  bool hasPoppedUp = false;

  /// Value of an ordinary item whose mesh is `_width` × `_height` in its own units: the larger,
  /// rounded half to even, at least 1.
  static int ValueOfSize(float _width, float _height);

  /// Set-up by the generator, once per item: value, golden draw, trigger, hidden.
  void InitFunction(bool _isSpecial);
  void CallScaleUpRoutine();
  /// The pickup (the layers decide which colliders can touch an item).
  void OnTriggerEnter(engine::Collider* other) override;

  engine::Routine JumpInBagRoutine();
  /// A random tumble over 0.2 s; the three numbers are not used.
  engine::Routine RotationRoutine(float _x, float _y, float _z);
  engine::Routine ScaleUpRoutine();
};

/// The key of a key level: picked up like loot, it counts towards the chest.
class KeyScript : public engine::Behaviour {
 public:
  engine::Transform* selfTransform = nullptr;
  engine::Collider* selfCollider = nullptr;

  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;
  engine::Routine JumpInBagRoutine();
};

/// The flight into the bag shared by loot and keys: a quadratic arc from where the item is to the
/// thief as he moves, peaking at height 8, shrinking to a tenth in 0.5 s; then the item is gone.
engine::Routine JumpIntoBag(engine::Transform* _item);
