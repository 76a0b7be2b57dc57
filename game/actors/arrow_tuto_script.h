#pragma once
// The tutorial arrow on the thief: points from him towards his car, shown once half the loot of
// the tutorial level is taken.
#include "platform/component.h"
#include "platform/game_object.h"

class ArrowTutoScript : public engine::Behaviour {
 public:
  engine::Transform* selfTransform = nullptr;
  engine::Ref<engine::Transform> carTransform;
  engine::Transform* child = nullptr;  // the arrow model, the first child

  /// Outside the tutorial level the arrow's object is switched off for good.
  void Awake() override;
  void Update() override;
  /// Shows the arrow (the first child).
  void DisplayArrow();
};
