#pragma once
// Loads a scene as soon as the cohort is known (a start-up scene that waits for the A/B answer).
#include <string>

#include "sdk/ab_test/cohort_behaviour.h"

namespace Velto {

class LoadSceneWhenCohortSet : public CohortBehaviour {
 public:
  static constexpr const char* kClassName = "LoadSceneWhenCohortSet";

  std::string sceneName;

  /// Loads `sceneName`, replacing the open scenes, at the end of the frame.
  void OnCohortSet(const Cohort& cohort) override;
};

}  // namespace Velto
