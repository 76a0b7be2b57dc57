#pragma once
// A security camera: sweeps from side to side and, when its beam touches the thief's body,
// alerts every policeman and tracks the thief from then on.
#include "platform/component.h"
#include "platform/math.h"
#include "platform/physics.h"

class PoliceCameraScript : public engine::Behaviour {
 public:
  float maxAngle = 45;  // half-angle of the sweep, degrees
  engine::Transform* selfTransform = nullptr;
  engine::Vector3 lightOffset{0, 0, 0};  // the beam's authored local position
  bool focusPlayer = false;
  /// Authored: the camera starts its sweep by itself when the level starts. A camera that is
  /// never initialised neither sweeps nor moves its beam, but still alerts on contact.
  bool initializeOnStart = false;
  /// Authored: what blocks the camera's view. With none, every contact of the beam alerts; with
  /// walls, a contact the camera cannot see past them does not.
  engine::LayerMask sightBlockers = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

  void InitializeCamera();
  /// A contact of the beam, forwarded by ChildColliderCamera.
  void ManualTriggerEnter(engine::Collider* _otherCol);
  void CallTheCops();
  engine::Routine LookAtRoutine();
  void FocusPlayer();

 private:
  engine::Transform* Head() const;
  engine::Transform* Beam() const;
  engine::RoutineHandle sweep_;
};
