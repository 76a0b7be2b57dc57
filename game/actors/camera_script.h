#pragma once
// The camera rig.
// Thin first version: attaches the rig to a mount at once; the glide comes with the camera work.
#include "platform/component.h"
#include "platform/world.h"

class CameraScript : public engine::Behaviour {
 public:
  static engine::WorldStatic<engine::Ref<CameraScript>> instance;
  engine::Transform* transformToGo = nullptr;

  void Awake() override;
  void SetTargetTransform(engine::Transform* _transform);
};
