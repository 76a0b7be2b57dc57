#pragma once
// The ad network adapter behind the ads policy. Subclasses drive one network and report its
// outcomes through the protected On... calls, which reach VeltoAdsManager on the main thread.
#include <string>

#include "platform/component.h"

namespace VeltoInternal {

class AdsManagerBase : public engine::Behaviour {
 public:
  // What the policy asks of the network. The base answers false to all three.
  virtual bool BannerAvailable() const { return false; }
  virtual bool InterstitialAvailable() const { return false; }
  virtual bool RewardedAvailable() const { return false; }

  // Each override calls the base first, so its log line is always written.
  virtual void InitializeAdsManager();
  virtual void UpdatePrivacySettings();
  virtual void ShowBanner();
  virtual void HideBanner();
  virtual void ShowInterstitial();
  virtual void ShowRewarded();
  virtual void ShowMediationTestSuite();

  /// "<object name> (VeltoInternal.<class name>)", as log lines show an adapter.
  std::string ToString() const;

 protected:
  /// The class name, without namespace.
  virtual const char* TypeName() const = 0;

  // Direct: main thread only; the policy is called at once.
  void OnBannerRequest();
  void OnBannerCreated();
  void OnInterstitialRequest();
  void OnRewardedRequest();

  // Queued on the MainThreadDispatcher's update pass, from any thread: the policy sees the
  // outcome at the dispatcher's next step, never inside the caller's own notification.
  void OnBannerStart(const std::string& guid, const std::string& network);
  void OnBannerLoadingFailure(const std::string& guid);
  void OnBannerClick(const std::string& guid);
  void OnInterstitialLoaded(float loadDurationInSeconds, const std::string& guid, const std::string& network);
  void OnInterstitialLoadingFailure(float loadDurationInSeconds, const std::string& error, const std::string& guid);
  void OnInterstitialStart(const std::string& guid);
  void OnInterstitialEnd(const std::string& guid);
  void OnInterstitialClick(const std::string& guid);
  void OnRewardedLoaded(float loadDurationInSeconds, const std::string& guid, const std::string& network);
  void OnRewardedLoadingFailure(float loadDurationInSeconds, const std::string& error, const std::string& guid);
  void OnRewardedStart(const std::string& guid);
  void OnRewardedEnd(bool success, const std::string& guid);
  void OnRewardedClick(const std::string& guid);
};

}  // namespace VeltoInternal
