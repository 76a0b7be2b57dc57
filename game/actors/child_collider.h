#pragma once
// Relays that pass the trigger contacts of a child's collider up to the script that needs them:
// only the object that owns a collider receives its contacts.
#include "platform/component.h"
#include "platform/physics.h"

class Player_Control;
class PoliceCameraScript;

class ChildCollider : public engine::Behaviour {
 public:
  engine::Ref<Player_Control> scriptParent;
  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;
};

class ChildColliderCamera : public engine::Behaviour {
 public:
  engine::Ref<PoliceCameraScript> scriptParent;
  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;
};
