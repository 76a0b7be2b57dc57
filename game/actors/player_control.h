#pragma once
// The thief.
// Thin first version: set-up at the car spot and the bag mount, which is what the level flow
// needs; the entrance, steering, hiding, car sensor and bust come with the player controller.
#include "platform/component.h"
#include "platform/game_object.h"

class Player_Control : public engine::Behaviour {
 public:
  engine::GameObject* selfBag = nullptr;  // the bag mount; the bag skin is its child
  engine::Transform* cameraTransform = nullptr;
  engine::Vector3 initPos{0, 0, 0};

  /// Places the thief at the car spot.
  void InitFunction(const engine::Vector3& _initPos);
  engine::Transform* SelfTransform() const { return transform(); }
};
