#pragma once
// Loads a scene once the cohort is known, for a chosen set of values of one text setting (or,
// with `exclude`, for every other value).
#include <string>
#include <vector>

#include "sdk/ab_test/cohort_behaviour.h"

namespace Velto {

class CohortLoadScene_ByString : public CohortBehaviour {
 public:
  static constexpr const char* kClassName = "CohortLoadScene_ByString";

  std::string sceneName;
  std::string parameterName = "ABTestVariantName";
  std::vector<std::string> parameterValues;
  bool exclude = false;

  /// Loads `sceneName`, replacing the open scenes, when the cohort's text `parameterName` is
  /// listed in `parameterValues` (exact match) and `exclude` is off, or is not listed and
  /// `exclude` is on. A missing setting reads as the empty text.
  void OnCohortSet(const Cohort& cohort) override;
};

}  // namespace Velto
