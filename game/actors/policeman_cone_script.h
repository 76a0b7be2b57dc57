#pragma once
// A policeman's vision cone: a trigger that spots the thief's body when nothing blocks the view.
#include "platform/component.h"
#include "platform/physics.h"

class Policeman;

class Policeman_ConeScript : public engine::Behaviour {
 public:
  engine::Ref<Policeman> selfPoliceMan;
  engine::LayerMask checkRaycastLayer = 0;  // what blocks his view

  void Awake() override;
  /// Tests once per contact: staying inside the cone does not test again.
  void OnTriggerEnter(engine::Collider* other) override;
};
