#pragma once
// A back-end for the engine's own analytics service: every call keeps the base's default (it is
// ready at once and only logs). The router does not create it.
#include "sdk/analytics/analytics_manager_base.h"

namespace VeltoInternal {

class EngineAnalyticsManager : public AnalyticsManagerBase {
 public:
  static constexpr const char* kClassName = "EngineAnalyticsManager";

 protected:
  const char* TypeName() const override { return kClassName; }
};

}  // namespace VeltoInternal
