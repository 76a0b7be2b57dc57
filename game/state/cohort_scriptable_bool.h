#pragma once
// Copies one boolean of the A/B cohort into a shared game variable (a feature switch) when the
// cohort is known, then raises its change event.
#include <string>

#include "game/state/game_events.h"
#include "game/state/variables.h"
#include "sdk/ab_test/cohort_behaviour.h"

class Cohort_ScriptableBool : public Velto::CohortBehaviour {
 public:
  Variable_Bool* variableBool = nullptr;
  /// The cohort's boolean setting to read; a name the cohort lacks reads as false.
  std::string boolName;
  GameEvent_Base invokeOnChange;

  /// Writes the value into the variable's runtimeValue directly (the variable's own listeners are
  /// not told), then raises invokeOnChange.
  void OnCohortSet(const Velto::Cohort& cohort) override;
};
