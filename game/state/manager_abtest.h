#pragma once
// The game's three feature switches, which the A/B cohort may set.
#include "game/state/variables.h"
#include "platform/component.h"
#include "platform/world.h"

class Manager_ABTest : public engine::Behaviour {
 public:
  static engine::WorldStatic<engine::Ref<Manager_ABTest>> instance;
  Variable_Bool* enableKeySystemVar = nullptr;
  Variable_Bool* enableBagSystemVar = nullptr;
  Variable_Bool* enableBonusLevelVar = nullptr;

  /// The first one stays; a later copy removes its own object.
  void Awake() override;

  /// A switch's value; off when there is no manager or no variable.
  static bool KeySystemOn();
  static bool BagSystemOn();
  static bool BonusLevelOn();
};
