#pragma once
// Scene wiring of the feature switches to the cohort: one Cohort_ScriptableBool per switch.
#include "game/state/manager_ab_test.h"
#include "platform/game_object.h"

class Cohort_ScriptableBool;

struct CohortFeatureSwitches {
  Cohort_ScriptableBool* keySystem = nullptr;
  Cohort_ScriptableBool* bagSystem = nullptr;
  Cohort_ScriptableBool* bonusLevel = nullptr;
};

/// Adds to `_host` one Cohort_ScriptableBool for each switch variable set on `_manager`, reading
/// the cohort booleans Manager_ABTest::k...CohortName. Call it while the scene is being built
/// (or on an inactive host) so that the components' set-up runs after their fields are set.
CohortFeatureSwitches AddCohortFeatureSwitches(engine::GameObject* _host, const Manager_ABTest& _manager);
