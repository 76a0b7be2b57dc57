#pragma once
// The tutorial arrow on the thief, pointing at his car.
// Thin first version: showing it; the pointing comes with the scene effects.
#include "platform/component.h"
#include "platform/game_object.h"

class ArrowTutoScript : public engine::Behaviour {
 public:
  /// Shows the arrow (the first child).
  void DisplayArrow() {
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(true);
  }
};
