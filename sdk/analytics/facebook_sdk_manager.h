#pragma once
// The Facebook app-events back-end.
#include <vector>

#include "platform/services/facebook.h"
#include "sdk/analytics/analytics_manager_base.h"

namespace VeltoInternal {

class FacebookSDKManager : public AnalyticsManagerBase {
 public:
  static constexpr const char* kClassName = "FacebookSDKManager";

  bool IsInitialized() const override { return initialized; }
  void InitializeAnalyticsManager() override;
  void UpdatePrivacySettings() override;
  /// Not sent (only logged) until the Facebook SDK has been initialised through this back-end.
  void SendEvent(const std::string& eventName, const Velto::EventProperties& eventProperties) override;
  /// "fb_mobile_level_achieved" for every game end with a level, won or lost.
  void NotifyGameEnd(int score, bool success, int level, float gameDurationInSeconds, int gamesCount) override;

  /// The Facebook SDK finished its initialisation for this back-end.
  bool initialized = false;
  /// The launch (ActivateApp) has been reported in this run; never before consent to track.
  bool activated = false;

 protected:
  const char* TypeName() const override { return kClassName; }

 private:
  void InitCallback();

  engine::facebook::Parameters parameters_;                         // the last event's
  std::vector<engine::facebook::Parameters::node_type> spareParameters_;  // entries to fill again
  void ActivateWhenAllowed(const char* _from);
};

}  // namespace VeltoInternal
