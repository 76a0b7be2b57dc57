#pragma once
// Copies another node's heading (yaw only) every frame.
#include "platform/component.h"
#include "platform/game_object.h"

class FixedRotation : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> refTransform;

  void Update() override {
    if (engine::Transform* ref = refTransform.get())
      transform()->SetLocalRotation(engine::Euler(0, engine::EulerAngles(ref->rotation()).y, 0));
  }
};
