#pragma once
// The A/B variant number that analytics stamps on events and user properties.
#include <cstdint>

#include "sdk/ab_test/cohort.h"
#include "sdk/core/manager_hooks.h"

namespace VeltoInternal {

/// The cohort's variant number; 0 while there is no A/B test manager or no cohort yet. Main thread.
inline int64_t CurrentCohortVariantID() {
  const ABTestManagerHooks* manager = ABTestManagerHooks::Current();
  const Velto::Cohort* cohort = manager ? manager->CurrentCohort() : nullptr;
  return cohort ? cohort->variantID : 0;
}

}  // namespace VeltoInternal
