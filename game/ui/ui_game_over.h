#pragma once
// The game-over screen.
// Thin first version: records how it was opened; its texts and rewarded skip come later.
#include "platform/component.h"
#include "platform/world.h"

class UI_GameOver : public engine::Behaviour {
 public:
  static engine::WorldStatic<engine::Ref<UI_GameOver>> instance;
  void Awake() override { *instance = this; }

  void UpdateInterfaceOnOpen(bool _isBusted) {
    ++openings;
    wasBusted = _isBusted;
  }

  int openings = 0;
  bool wasBusted = false;
};
