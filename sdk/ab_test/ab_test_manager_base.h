#pragma once
// The base of the A/B test manager's remote-configuration readers: plugged into the manager, it
// builds the player's cohort its own way and hands it over with SetCohort.
#include <string>

#include "platform/component.h"
#include "platform/object.h"
#include "sdk/ab_test/cohort.h"

namespace VeltoInternal {

class VeltoABTestManager;

class ABTestManagerBase : public engine::Behaviour {
 public:
  /// The manager this reader reports to; set by Plug.
  engine::Ref<VeltoABTestManager> abTestManager;

  /// Stores the manager and starts the reader (Initialize). Main thread.
  void Plug(VeltoABTestManager* _abTestManager);
  /// Starts reading; the base only logs.
  virtual void Initialize();

  /// "<object name> (VeltoInternal.<class name>)", as log lines show a reader.
  std::string ToString() const;

 protected:
  /// Hands the finished cohort to the manager (main thread).
  void SetCohort(Velto::Cohort cohort);
  /// The class name, without namespace.
  virtual const char* TypeName() const { return "ABTestManagerBase"; }
};

}  // namespace VeltoInternal
