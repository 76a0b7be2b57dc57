#pragma once
// A roof or wall piece that pops away when the level starts.
#include "platform/component.h"
#include "platform/math.h"

class WallRoofDisappear : public engine::Behaviour {
 public:
  engine::Transform* selfTransform = nullptr;
  engine::Vector3 initScale{1, 1, 1};

  void Awake() override;
  /// Waits 0.2 s, swells to 1.2 times its size in 0.2 s, shrinks to nothing in 0.2 s, then hides.
  void CallDisappear();

 private:
  engine::Routine Disappear();
};
