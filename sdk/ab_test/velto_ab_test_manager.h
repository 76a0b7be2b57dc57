#pragma once
// The A/B test manager: gives the player one cohort per launch through its remote-configuration
// reader, lets the cohort override the ad-timing settings, and tells every cohort listener.
#include <cstdint>
#include <memory>

#include "platform/object.h"
#include "platform/scene.h"
#include "sdk/ab_test/ab_test_manager_base.h"
#include "sdk/ab_test/cohort.h"
#include "sdk/core/manager_hooks.h"

namespace VeltoInternal {

class VeltoABTestManager : public ABTestManagerHooks {
 public:
  /// The remote name of the variant number.
  static constexpr const char* CohortVariantID_ParameterName = "ABTestVariantID";

  /// The first manager, or null before it exists and after it is destroyed.
  static VeltoABTestManager* Instance();
  /// A manager exists and has set its cohort.
  static bool IsCohortSet();
  /// The cohort's variant number; 0 without a manager or before the cohort is set.
  static int64_t CohortVariantID();

  /// The remote-configuration reader, created with the manager.
  engine::Ref<ABTestManagerBase> subManager;

  /// The cohort, or null until it is set. Valid until the next SetCohort or the manager's end.
  const Velto::Cohort* Cohort() const { return cohort.get(); }
  const Velto::Cohort* CurrentCohort() const override { return Cohort(); }

  /// Stores the cohort (already initialised), lets it override the ad timings, then raises
  /// onCohortSet. Main thread.
  void SetCohort(Velto::Cohort _cohort);

  /// Registers (a later copy destroys its own object) and creates the reader as a child.
  void Awake() override;
  /// Plugs the reader in at the first frame.
  void Start() override;
  void OnDestroy() override;

  /// A template holding only this manager, for the bootstrap's `abTestManager` field.
  static engine::PrefabRef Template();

 private:
  /// Copies the cohort's ad-timing values over the settings' AdsAdvancedSettings and writes the
  /// record back (which tells its listeners), changed or not.
  void SetCohortedVeltoSDKSettings();

  // Shared so that a listener that sets a new cohort does not pull the raised one from under the
  // listeners still to be called.
  std::shared_ptr<const Velto::Cohort> cohort;
};

}  // namespace VeltoInternal
