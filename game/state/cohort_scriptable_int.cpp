/*
 * Hands one cohort integer to a shared variable.
 */
#include "game/state/cohort_scriptable_int.h"

#include "platform/log.h"

void Cohort_ScriptableInt::OnCohortSet(const Velto::Cohort& cohort) {
  const int32_t value = cohort.GetInt(intName);
  if (variableIntToSet)
    variableIntToSet->runtimeValue = value;
  else
    engine::Log::Warning("Cohort_ScriptableInt : no variable set for " + intName);
  // Raised even when no variable was set.
  invokeOnChange.Invoke();
}
