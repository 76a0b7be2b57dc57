/*
 * Binds a remote-configuration reader to the manager that receives its cohort. Plug stores the
 * manager and then calls the virtual Initialize, where a derived reader begins its work, and the
 * protected SetCohort later passes the result on.
 */
#include "sdk/ab_test/ab_test_manager_base.h"

#include "platform/game_object.h"
#include "sdk/ab_test/velto_ab_test_manager.h"
#include "sdk/core/velto_sdk_log.h"

namespace VeltoInternal {

std::string ABTestManagerBase::ToString() const {
  const std::string objectName = gameObject() ? gameObject()->name : std::string("null");
  return objectName + " (VeltoInternal." + TypeName() + ")";
}

void ABTestManagerBase::Plug(VeltoABTestManager* _abTestManager) {
  VeltoSDKLog::Log("ABTestManagerBase : this = " + ToString() + " : Plug");
  // Stored before Initialize, so a reader that finishes during its own start-up already has a
  // manager to report to.
  abTestManager = _abTestManager;
  Initialize();
}

void ABTestManagerBase::Initialize() { VeltoSDKLog::Log("ABTestManagerBase : this = " + ToString() + " : Initialize"); }

void ABTestManagerBase::SetCohort(Velto::Cohort cohort) {
  // The text is built before the cohort is moved away below.
  VeltoSDKLog::Log("ABTestManagerBase : this = " + ToString() + " : SetCohort : Cohort = " + cohort.ToString());
  if (VeltoABTestManager* manager = abTestManager.get()) {
    manager->SetCohort(std::move(cohort));
  } else {
    VeltoSDKLog::LogWarning("ABTestManagerBase : this = " + ToString() +
                            " : SetCohort : no A/B test manager (Plug was not called or it is gone)");
  }
}

}  // namespace VeltoInternal
