#pragma once
// A loot item.
// Thin first version: set-up and pop-up as the generator drives them (hidden until the pop-up,
// then at full size); value, golden chance, pickup and flight come with the loot items.
#include "platform/component.h"
#include "platform/math.h"

class PropScript : public engine::Behaviour {
 public:
  bool isSpecial = false;
  bool hasPoppedUp = false;
  engine::Vector3 initScale{1, 1, 1};

  /// Hides the item until its pop-up.
  void InitFunction(bool _isSpecial);
  void CallScaleUpRoutine();
};
