#pragma once
// What the SDK core needs of the analytics, ads and A/B test managers. The real managers derive
// from these bases (VeltoAnalyticsManager : AnalyticsManagerHooks, ...), take the slot with
// RegisterAsCurrent() when they claim their singleton in Awake and Release it in OnDestroy; the
// facade, the bootstrap and the privacy manager reach them only through these calls.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/events.h"
#include "platform/object.h"
#include "sdk/analytics/event_property.h"

namespace Velto {
class Cohort;
}

namespace VeltoInternal {

/// The analytics router's face towards the core.
class AnalyticsManagerHooks : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "VeltoAnalyticsManager";

  /// The registered router, or null before it exists and after it is destroyed.
  static AnalyticsManagerHooks* Current();

  /// Creates the back-ends; called once, when consent is first settled.
  virtual void Initialize() = 0;
  /// The player changed consent after the first decision.
  virtual void UpdatePrivacySettings() = 0;
  virtual void TrackEvent(const std::string& eventName, bool sendToTenjin,
                          const Velto::EventProperties& eventProperties) = 0;
  virtual void TrackGameStart(int level) = 0;
  virtual void TrackGameEnd(int score, bool success, int level, float gameDurationInSeconds, int gamesCount) = 0;

 protected:
  void RegisterAsCurrent();
  void ReleaseCurrent();
};

/// The ads policy's face towards the core.
class AdsManagerHooks : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "VeltoAdsManager";

  static AdsManagerHooks* Current();

  /// Creates the ad network adapter; called once, after consent is first settled.
  virtual void Initialize() = 0;
  /// Passes a consent change to the ad network adapter (its UpdatePrivacySettings), if there is one.
  virtual void UpdateAdNetworkPrivacySettings() = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void NotifyInterstitialOpportunity() = 0;
  virtual void NotifyRewardedOpportunity(std::function<void(bool)> onRewardedCanBeCalled) = 0;
  virtual void ShowRewarded(std::function<void(bool)> onRewardedEnd) = 0;
  virtual void ShowMediationTestSuite() = 0;

 protected:
  void RegisterAsCurrent();
  void ReleaseCurrent();
};

/// The A/B test manager's face towards the core. onCohortSet is class-wide: listeners may be
/// added before the manager exists.
class ABTestManagerHooks : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "VeltoABTestManager";
  using CohortListener = std::function<void(const Velto::Cohort&)>;

  static ABTestManagerHooks* Current();
  /// Raised by the manager each time it sets the cohort.
  static engine::Event<const Velto::Cohort&>& onCohortSet();

  /// The cohort once it is known, else null.
  virtual const Velto::Cohort* CurrentCohort() const = 0;

 protected:
  void RegisterAsCurrent();
  void ReleaseCurrent();
};

}  // namespace VeltoInternal
