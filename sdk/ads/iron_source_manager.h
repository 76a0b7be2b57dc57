#pragma once
// The ad network adapter for the IronSource mediation client: a bottom banner, interstitials
// reloaded on a fixed period, rewarded videos that load by themselves, load durations, and the
// reward decision when the network's reward notice comes after the close (or never).
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/frame_loop.h"
#include "platform/services/ironsource.h"
#include "sdk/ads/ads_manager_base.h"
#include "sdk/core/velto_sdk_settings.h"

namespace VeltoInternal {

class IronSourceManager : public AdsManagerBase {
 public:
  static constexpr const char* kClassName = "IronSourceManager";
  static constexpr const char* kRefetchTimer = "RefetchInterstitial";
  static constexpr const char* kRewardTimeOutTimer = "WaitToReceiveRewardTimeout";

  // One set per process, as the network's client is.
  static inline float refetchPeriodAfterError = 1;
  static inline float refetchPeriodAfterClose = 1;
  static inline float waitToReceiveRewardDuration = 5;
  /// Start of the current interstitial load.
  static engine::WallClock::time_point& lastInterstitialFetchStartTime();
  /// Start of the current rewarded load (initialisation, then each availability change).
  static engine::WallClock::time_point& lastRewardedFetchStartTime();

  /// The application key record this build passes to the network (the Android entry).
  static const VeltoInternal::IronSourceIDs& IronSourceIDs();

  bool rewardedAdSuccessBeforeClose = false;
  bool waitToReceiveReward = false;

  /// Creates the network's event receiver as a child, so notifications have a receiver at once.
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  bool BannerAvailable() const override { return true; }
  bool InterstitialAvailable() const override;
  bool RewardedAvailable() const override;
  void InitializeAdsManager() override;
  void UpdatePrivacySettings() override;
  void ShowBanner() override;
  void HideBanner() override;
  void ShowInterstitial() override;
  void ShowRewarded() override;
  void ShowMediationTestSuite() override;

 protected:
  const char* TypeName() const override { return kClassName; }

 private:
  void FetchBanner();
  void FetchInterstitial();
  void ResetInterstitialRefetchTimer(float refetchPeriod);
  void RefetchInterstitial();
  void StartWaitToReceiveReward();
  void StopWaitToReceiveReward(bool receivedReward);
  void WaitToReceiveRewardTimeout();
  static float WholeSecondsSince(engine::WallClock::time_point then);

  // Network notifications, raised on the main thread by the receiver.
  void BannerAdLoadedEvent();
  void BannerAdLoadFailedEvent(const engine::ironsource::Error& error);
  void BannerAdClickedEvent();
  void BannerAdScreenPresentedEvent();
  void BannerAdScreenDismissedEvent();
  void BannerAdLeftApplicationEvent();
  void InterstitialAdReadyEvent();
  void InterstitialAdLoadFailedEvent(const engine::ironsource::Error& error);
  void InterstitialAdShowSucceededEvent();
  void InterstitialAdShowFailedEvent(const engine::ironsource::Error& error);
  void InterstitialAdClickedEvent();
  void InterstitialAdOpenedEvent();
  void InterstitialAdClosedEvent();
  void RewardedVideoAdOpenedEvent();
  void RewardedVideoAdClosedEvent();
  void RewardedVideoAvailabilityChangedEvent(bool available);
  void RewardedVideoAdStartedEvent();
  void RewardedVideoAdEndedEvent();
  void RewardedVideoAdRewardedEvent(const engine::ironsource::Placement& placement);
  void RewardedVideoAdShowFailedEvent(const engine::ironsource::Error& error);

  template <class... Args, class Handler>
  void Subscribe(engine::Event<Args...>& event, Handler handler);

  // Removed at destruction: the network's events outlive this object within a world.
  std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace VeltoInternal
