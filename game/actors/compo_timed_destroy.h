#pragma once
// Removes its object a set time after each time it is enabled (also back from the object pool).
#include <cstdint>

#include "platform/component.h"

enum class DestroyType : int32_t { total = 0, newDestroy = 1, disable = 2 };

class Compo_TimedDestroy : public engine::Behaviour {
 public:
  DestroyType destroyType = DestroyType::total;
  float timer = 1;  // seconds

  void OnEnable() override;

 private:
  engine::Routine TimedRemoval();
};
