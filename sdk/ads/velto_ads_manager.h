#pragma once
// The ads policy: decides when interstitials (regular, launch, resume) and rewarded ads may show,
// keeps the banner, and reports every step as an analytics event. It owns one ad network adapter
// and knows nothing of the network behind it. Main thread only.
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/events.h"
#include "platform/frame_loop.h"
#include "platform/object.h"
#include "sdk/analytics/event_property.h"
#include "sdk/core/manager_hooks.h"
#include "sdk/core/velto_sdk_settings.h"

namespace VeltoInternal {

class AdsManagerBase;

class VeltoAdsManager : public AdsManagerHooks {
 public:
  /// The single instance, or null before it exists and after it is destroyed.
  static VeltoAdsManager* Instance();
  /// The ad-timing rules as they stand now (the cohort may replace them at any time).
  static const VeltoInternal::AdsAdvancedSettings& AdsAdvancedSettings();

  // Names of the one-shot timers of this object.
  static constexpr const char* kLaunchAskTimer = "AskInterstitialAtLaunch";
  static constexpr const char* kLaunchTimeOutTimer = "LaunchInterstitialTimeOut";
  static constexpr const char* kResumeAskTimer = "AskInterstitialAtResume";
  static constexpr const char* kResumeTimeOutTimer = "ResumeInterstitialTimeOut";

  engine::Ref<AdsManagerBase> adsManager;
  std::function<void(bool)> onRewardedCanBeCalled;
  bool rewardedCanBeCalled = true;
  std::function<void(bool)> onRewardedEnd;
  engine::WallClock::time_point lastInterstitialTime{};
  bool showLaunchInterstitialAsSoonAsFetched = false;
  bool showResumeInterstitialAsSoonAsFetched = false;
  bool autoShowBannerAtStart = true;
  engine::WallClock::time_point lastResumeInterstitialTime{};
  engine::WallClock::time_point interstitialAtLaunchUsualOpportunityTime{};

  /// Keeps the first instance; a later copy destroys its own object.
  void Awake() override;
  void OnDestroy() override;
  /// Only a resume matters: it cancels a pending resume ask and may take a resume opportunity.
  void OnApplicationPause(bool paused) override;

  /// Creates the adapter (once, after consent is settled) and starts the launch rules.
  void Initialize() override;
  void UpdatePrivacySettings();
  void UpdateAdNetworkPrivacySettings() override { UpdatePrivacySettings(); }

  void ShowBanner() override;
  /// Also keeps a banner created later from showing by itself.
  void HideBanner() override;
  void NotifyInterstitialOpportunity() override;
  /// Answers through the callback whether a rewarded ad can be offered; not at all without adapter.
  void NotifyRewardedOpportunity(std::function<void(bool)> _onRewardedCanBeCalled) override;
  /// Shows a ready rewarded ad; the callback hears whether the reward was earned. Without a ready
  /// ad the callback is neither kept nor called.
  void ShowRewarded(std::function<void(bool)> _onRewardedEnd) override;
  void ShowMediationTestSuite() override;

  /// The adapter's answers; false while there is no adapter.
  bool RewardedAvailable() const;
  bool InterstitialAvailable() const;

  // Outcomes from the adapter, on the main thread.
  void NotifyBannerRequest();
  void NotifyBannerCreated();
  void NotifyBannerStart(const std::string& guid, const std::string& network);
  void NotifyBannerLoadingFailure(const std::string& guid);
  void NotifyBannerClick(const std::string& guid);
  void NotifyInterstitialRequest();
  void NotifyInterstitialLoaded(float loadDurationInSeconds, const std::string& guid, const std::string& network);
  void NotifyInterstitialLoadingFailure(float loadDurationInSeconds, const std::string& error, const std::string& guid);
  void NotifyInterstitialStart(const std::string& guid);
  void NotifyInterstitialEnd(const std::string& guid);
  void NotifyInterstitialClick(const std::string& guid);
  void NotifyRewardedRequest();
  void NotifyRewardedLoaded(float loadDurationInSeconds, const std::string& guid, const std::string& network);
  void NotifyRewardedLoadingFailure(float loadDurationInSeconds, const std::string& error, const std::string& guid);
  void NotifyRewardedStart(const std::string& guid);
  void NotifyRewardedEnd(bool success, const std::string& guid);
  void NotifyRewardedClick(const std::string& guid);

  /// "<object name> (VeltoInternal.VeltoAdsManager)".
  std::string ToString() const;

 private:
  // Launch interstitial.
  void NotifyInterstitialLaunchOpportunity(float delay);
  void OnSettingsChange_InterstitialAtLaunch();
  void AskInterstitialAtLaunch();
  void ShowInterstitialAtLaunch();
  void LaunchInterstitialTimeOut();
  // Resume interstitial.
  void NotifyResumeInterstitialOpportunity();
  void AskInterstitialAtResume();
  void ShowInterstitialAtResume();
  void ResumeInterstitialTimeOut();

  void ShowInterstitial();
  void OnRewardedCanBeCalled(bool canBeCalled);
  void ResetInterstitialCounter();
  void ResetResumeCounter();

  static void SendEvent(const std::string& eventName, bool sendToTenjin = false,
                        const Velto::EventProperties& eventProperties = {});
  /// `eventName`, then the same name with the suffix of the reachability at this moment.
  static void SendEventWithReachability(const std::string& eventName);

  engine::Event<>::Id settingsListener_ = 0;
  bool listeningToSettings_ = false;
  bool initialized_ = false;
};

}  // namespace VeltoInternal
