#pragma once
// Development aid: the space key blows the object away from the thief.
#include "platform/component.h"

class Explode : public engine::Behaviour {
 public:
  bool routineRunning = false;
  void Update() override;

 private:
  engine::Routine Blow();
  engine::Routine Tumble();
};
