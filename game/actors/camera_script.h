#pragma once
// The camera rig: glides to a mount and stays attached to it, pulled back along its view on tall
// screens so that the same part of the house stays in view.
#include "platform/component.h"
#include "platform/math.h"
#include "platform/world.h"

class CameraScript : public engine::Behaviour {
 public:
  static engine::WorldStatic<engine::Ref<CameraScript>> instance;
  engine::Ref<engine::Transform> transformToGo;  // the current mount
  engine::RoutineHandle moveCoroutine;           // the running glide, or none
  engine::Quaternion initQuat = engine::IdentityRotation();

  void Awake() override;
  /// Glides the rig onto `_transform` in 0.5 s and attaches it there; a glide already running
  /// stops, and the new one starts from where the rig is. Null only detaches nothing and stops.
  void SetTargetTransform(engine::Transform* _transform);

  /// How far behind the mount the rig ends for a screen of this height ÷ width: 0 at 1.3 or
  /// squatter, 10 at 2.16 or taller.
  static float PullBack(float _heightOverWidth);

 private:
  engine::Routine Glide();
};
