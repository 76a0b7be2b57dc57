#pragma once
// The main screen between levels.
// Thin first version: only the button switch the level flow uses.
#include "platform/component.h"
#include "platform/world.h"

class UI_MainScene : public engine::Behaviour {
 public:
  static engine::WorldStatic<engine::Ref<UI_MainScene>> instance;
  void Awake() override { *instance = this; }

  void DisableButtons() { buttonsEnabled = false; }
  void EnableButtons() { buttonsEnabled = true; }

  bool buttonsEnabled = true;
};
