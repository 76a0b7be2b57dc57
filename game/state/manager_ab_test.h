#pragma once
// The game's three feature switches (key system, bag reward, boss levels). Their values come
// from the variable assets and, where the scene points a Cohort_ScriptableBool at one of them,
// from the A/B cohort.
#include "game/state/variables.h"
#include "platform/component.h"
#include "platform/world.h"

class Manager_ABTest : public engine::Behaviour {
 public:
  static engine::WorldStatic<engine::Ref<Manager_ABTest>> instance;
  Variable_Bool* enableKeySystemVar = nullptr;
  Variable_Bool* enableBagSystemVar = nullptr;
  Variable_Bool* enableBonusLevelVar = nullptr;

  // The booleans of the settings' default cohort that drive the switches.
  static constexpr const char* kKeySystemCohortName = "enableKeySystem";
  static constexpr const char* kBagSystemCohortName = "enableBagSystem";
  static constexpr const char* kBonusLevelCohortName = "enableBonusLevel";

  /// The first one stays; a later copy removes its own object.
  void Awake() override;

  /// A switch's value; off when there is no manager or no variable.
  static bool KeySystemOn();
  static bool BagSystemOn();
  static bool BonusLevelOn();
};
