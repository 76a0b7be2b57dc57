#include "sdk/ab_test/cohort_behaviour.h"

#include "platform/object.h"

namespace Velto {

void CohortBehaviour::Awake() {
  if (awaken) return;
  awaken = true;
  OnAwake();
  // The listener outlives nothing: it is removed in OnDestroy, and the handle guards the calls
  // that a destroyed-but-not-yet-removed component would otherwise receive.
  engine::Ref<CohortBehaviour> self(this);
  listenerId_ = VeltoSDK::AddSetCohortListener([self](const Cohort& cohort) {
    if (CohortBehaviour* b = self.get()) b->OnCohortSet(cohort);
  });
}

void CohortBehaviour::OnDestroy() {
  if (!awaken) return;
  VeltoSDK::RemoveSetCohortListener(listenerId_);
  OnAwakeEnd();
}

}  // namespace Velto
