#pragma once
// The base of scene components that react to the A/B cohort. From its set-up to its destruction
// it is a cohort listener: it hears the cohort when the A/B test manager sets it, or at once
// during its set-up when the cohort is already known.
#include "platform/component.h"
#include "sdk/ab_test/cohort.h"
#include "sdk/core/velto_sdk.h"

namespace Velto {

class CohortBehaviour : public engine::Behaviour {
 public:
  /// True once the set-up ran.
  bool awaken = false;

  /// Set-up: OnAwake, then registration through VeltoSDK.AddSetCohortListener. Runs once.
  void Awake() override;
  /// Unregisters, then OnAwakeEnd.
  void OnDestroy() override;

  /// The cohort is known. The cohort is valid for the duration of the call.
  virtual void OnCohortSet(const Cohort& cohort) {}
  virtual void OnAwake() {}
  virtual void OnAwakeEnd() {}

 private:
  VeltoSDK::ListenerId listenerId_ = 0;
};

}  // namespace Velto
