#pragma once
// The SDK's one configuration asset, loaded by the name "VeltoSDKSettings". Every field has its
// default here; the shipped data file may set any of them, and a field it leaves out keeps the
// default. Service identifiers have no value in code: they come from the data file.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/resources.h"
#include "sdk/ab_test/cohort.h"

namespace VeltoInternal {

/// Ad-timing rules; durations in float seconds. The A/B cohort may replace them at run time.
struct AdsAdvancedSettings {
  float delayBetweenInterstitial = 30;
  bool interstitialAtLaunch = false;
  bool interstitialOnResume = false;
  float launchInterstitialDelay = 3;
  float interstitialAtLaunchTimeOut = 10;
  float launchInterstitialMaxAdditionalDelayDueToRemoteSettingsFetch = 2;
  float resumeInterstitialDelay = 1;
  float interstitialOnResumeTimeOut = 10;
  float resumeInterstitialMinDelay = 30;

  template <class V>
  void VisitFields(V& v) {
    v("delayBetweenInterstitial", delayBetweenInterstitial);
    v("interstitialAtLaunch", interstitialAtLaunch);
    v("interstitialOnResume", interstitialOnResume);
    v("launchInterstitialDelay", launchInterstitialDelay);
    v("interstitialAtLaunchTimeOut", interstitialAtLaunchTimeOut);
    v("launchInterstitialMaxAdditionalDelayDueToRemoteSettingsFetch",
      launchInterstitialMaxAdditionalDelayDueToRemoteSettingsFetch);
    v("resumeInterstitialDelay", resumeInterstitialDelay);
    v("interstitialOnResumeTimeOut", interstitialOnResumeTimeOut);
    v("resumeInterstitialMinDelay", resumeInterstitialMinDelay);
  }
};

/// One application key of the ad mediation service (a secret: never logged in clear).
struct IronSourceIDs {
  IronSourceIDs() = default;
  explicit IronSourceIDs(std::string _appID) : appID(std::move(_appID)) {}
  std::string appID;
  template <class V>
  void VisitFields(V& v) {
    v("appID", appID);
  }
};

struct IronSourcePlacementSettings {
  IronSourcePlacementSettings() = default;
  IronSourcePlacementSettings(IronSourceIDs _ios, IronSourceIDs _android)
      : ios(std::move(_ios)), android(std::move(_android)) {}
  IronSourceIDs ios;
  IronSourceIDs android;
  template <class V>
  void VisitFields(V& v) {
    v("ios", ios);
    v("android", android);
  }
};

struct IronSourceTestPlacement {
  IronSourceTestPlacement() = default;
  IronSourceTestPlacement(std::string _placementName, IronSourcePlacementSettings _placementSettings)
      : placementName(std::move(_placementName)), placementSettings(std::move(_placementSettings)) {}
  std::string placementName = "test placement";
  IronSourcePlacementSettings placementSettings;
  template <class V>
  void VisitFields(V& v) {
    v("placementName", placementName);
    v("placementSettings", placementSettings);
  }
};

struct AdMobID {
  AdMobID() = default;
  explicit AdMobID(std::string _appID) : appID(std::move(_appID)) {}
  std::string appID;
  template <class V>
  void VisitFields(V& v) {
    v("appID", appID);
  }
};

struct AdMobIDs {
  AdMobIDs() = default;
  AdMobIDs(AdMobID _ios, AdMobID _android) : ios(std::move(_ios)), android(std::move(_android)) {}
  AdMobID ios;
  AdMobID android;
  template <class V>
  void VisitFields(V& v) {
    v("ios", ios);
    v("android", android);
  }
};

class VeltoSDKSettings : public engine::DataAsset {
 public:
  static constexpr const char* kAssetName = "VeltoSDKSettings";

  enum class ForceUsePrivacyManagementMode : int32_t { None = 0, ForceUse = 1, ForceDontUse = 2 };

  /// Raised after AdsAdvancedSettings is replaced. Class-wide, reset with the world.
  static engine::Event<>& onSettingsChange_AdsAdvancedSettings();

  VeltoSDKSettings();

  // Fields, as stored in the data file.
  bool rewardedAvailableInEditor = true;
  bool useEditorTestCohortInEditor = false;
  bool showVeltoSDKDebugLogInEditor = false;
  bool showVeltoSDKDebugLogInBuild = true;
  bool debugFirebaseRemoteConfig = false;
  bool useMediationTestSuite = false;
  bool useIronSourceTestDevices = false;
  bool useIronSourceTestPlacements = false;
  std::string nameOfTestPlacementToUse = "IronSource";
  bool debugRating = true;
  bool debugForceUseEditorTestCohort = false;
  ForceUsePrivacyManagementMode debugForceUsePrivacyManagement = ForceUsePrivacyManagementMode::None;
  std::string privacyPolicyLink;
  bool disablePrivacyManagement = true;
  bool forceAdsOptIn = true;
  bool forceAnalyticsOptIn = true;
  VeltoInternal::AdsAdvancedSettings adsAdvancedSettings;
  std::string faceBookAppName = "Velto SDK Sample";
  std::string faceBookAppID;
  IronSourcePlacementSettings ironSource;
  AdMobIDs adMob;
  std::vector<std::string> ironSourceTestDevices;
  /// One entry named "IronSource" holding the AdMob ids, unless the data file lists others.
  std::vector<IronSourceTestPlacement> ironSourceTestPlacements;
  std::string appStoreId;
  Velto::Cohort defaultCohort;
  std::optional<Velto::Cohort> editorTestCohort;
  std::optional<IronSourcePlacementSettings> selectedIronSourceTestPlacement;

  // Properties. The debug switches answer their shipped-application constant, whatever is stored.
  bool RewardedAvailableInEditor() const { return rewardedAvailableInEditor; }
  bool UseEditorTestCohort() const { return false; }
  bool UseLog() const { return showVeltoSDKDebugLogInBuild; }
  bool DebugFirebaseRemoteConfig() const { return false; }
  bool UseMediationTestSuite() const { return false; }
  bool UseIronSourceTestDevices() const { return false; }
  bool UseIronSourceTestPlacements() const { return false; }
  const std::string& NameOfTestPlacementToUse() const { return nameOfTestPlacementToUse; }
  bool DebugRating() const { return false; }
  bool DebugForceUseEditorTestCohort() const { return false; }
  ForceUsePrivacyManagementMode DebugForceUsePrivacyManagement() const { return ForceUsePrivacyManagementMode::None; }
  const std::string& PrivacyPolicyLink() const { return privacyPolicyLink; }
  bool DisablePrivacyManagement() const { return disablePrivacyManagement; }
  bool ForceAdsOptIn() const { return forceAdsOptIn; }
  bool ForceAnalyticsOptIn() const { return forceAnalyticsOptIn; }
  const VeltoInternal::AdsAdvancedSettings& AdsAdvancedSettings() const { return adsAdvancedSettings; }
  /// Stores the record, then tells the subscribers of onSettingsChange_AdsAdvancedSettings.
  void SetAdsAdvancedSettings(const VeltoInternal::AdsAdvancedSettings& value);
  const std::string& FacebookAppName() const { return faceBookAppName; }
  const std::string& FacebookAppID() const { return faceBookAppID; }
  const IronSourcePlacementSettings& IronSource() const { return ironSource; }
  /// The Android key, which every build passes to the mediation service.
  const VeltoInternal::IronSourceIDs& IronSourceIDs() const { return ironSource.android; }
  const std::string& AppStoreId() const { return appStoreId; }
  const Velto::Cohort& DefaultCohort() const { return defaultCohort; }
  /// Null when the asset holds none.
  const Velto::Cohort* EditorTestCohort() const { return editorTestCohort ? &*editorTestCohort : nullptr; }
  /// The named test placement's keys (first entry when no name matches, the live keys when the
  /// list is empty); the first answer is kept.
  const IronSourcePlacementSettings& SelectedIronSourceTestPlacement();
  void CopyDefaultCohortToEditorTestCohort() { editorTestCohort = Velto::Cohort(defaultCohort); }

  /// Reads a settings data file. Throws std::runtime_error naming the file and, for a bad value,
  /// the field ("field \"adsAdvancedSettings.delayBetweenInterstitial\" must be a number").
  static std::unique_ptr<VeltoSDKSettings> LoadFromFile(const std::string& path);
  /// The same from text already read; `source` names it in errors.
  static std::unique_ptr<VeltoSDKSettings> LoadFromText(const std::string& text, const std::string& source);
  /// Makes "VeltoSDKSettings" loadable through engine::Resources from the data file at `path`.
  static void RegisterAsset(const std::string& path);

  template <class V>
  void VisitFields(V& v) {
    v("rewardedAvailableInEditor", rewardedAvailableInEditor);
    v("useEditorTestCohortInEditor", useEditorTestCohortInEditor);
    v("showVeltoSDKDebugLogInEditor", showVeltoSDKDebugLogInEditor);
    v("showVeltoSDKDebugLogInBuild", showVeltoSDKDebugLogInBuild);
    v("debugFirebaseRemoteConfig", debugFirebaseRemoteConfig);
    v("useMediationTestSuite", useMediationTestSuite);
    v("useIronSourceTestDevices", useIronSourceTestDevices);
    v("useIronSourceTestPlacements", useIronSourceTestPlacements);
    v("nameOfTestPlacementToUse", nameOfTestPlacementToUse);
    v("debugRating", debugRating);
    v("debugForceUseEditorTestCohort", debugForceUseEditorTestCohort);
    v("debugForceUsePrivacyManagement", debugForceUsePrivacyManagement);
    v("privacyPolicyLink", privacyPolicyLink);
    v("disablePrivacyManagement", disablePrivacyManagement);
    v("forceAdsOptIn", forceAdsOptIn);
    v("forceAnalyticsOptIn", forceAnalyticsOptIn);
    v("adsAdvancedSettings", adsAdvancedSettings);
    v("faceBookAppName", faceBookAppName);
    v("faceBookAppID", faceBookAppID);
    v("ironSource", ironSource);
    v("adMob", adMob);
    v("ironSourceTestDevices", ironSourceTestDevices);
    v("ironSourceTestPlacements", ironSourceTestPlacements);
    v("appStoreId", appStoreId);
    v("defaultCohort", defaultCohort);
    v("editorTestCohort", editorTestCohort);
  }
};

}  // namespace VeltoInternal
