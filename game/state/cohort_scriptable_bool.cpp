/*
 * Hands one cohort boolean to a shared variable.
 */
#include "game/state/cohort_scriptable_bool.h"

#include "platform/log.h"

void Cohort_ScriptableBool::OnCohortSet(const Velto::Cohort& cohort) {
  const bool value = cohort.GetBool(boolName);
  if (variableBool)
    variableBool->runtimeValue = value;
  else
    engine::Log::Warning("Cohort_ScriptableBool : no variable set for " + boolName);
  // Raised even when no variable was set.
  invokeOnChange.Invoke();
}
