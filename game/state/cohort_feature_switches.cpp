/*
 * Gives a host object one component per feature switch, pairing the manager's variable with the
 * name of the cohort boolean that sets it.
 */
#include "game/state/cohort_feature_switches.h"

#include "game/state/cohort_scriptable_bool.h"

namespace {

Cohort_ScriptableBool* Add(engine::GameObject* host, Variable_Bool* variable, const char* name) {
  // A switch without a variable gets no component, and its pointer in the returned struct stays
  // null.
  if (!variable) return nullptr;
  auto* component = host->AddComponent<Cohort_ScriptableBool>();
  component->variableBool = variable;
  component->boolName = name;
  return component;
}

}  // namespace

CohortFeatureSwitches AddCohortFeatureSwitches(engine::GameObject* _host, const Manager_ABTest& _manager) {
  CohortFeatureSwitches made;
  made.keySystem = Add(_host, _manager.enableKeySystemVar, Manager_ABTest::kKeySystemCohortName);
  made.bagSystem = Add(_host, _manager.enableBagSystemVar, Manager_ABTest::kBagSystemCohortName);
  made.bonusLevel = Add(_host, _manager.enableBonusLevelVar, Manager_ABTest::kBonusLevelCohortName);
  return made;
}
