#pragma once
// The player's privacy consent: decided at start-up (silently or through the pop-up), stored in
// the prefs, and read by every SDK part through IsAllowedToTrackData and
// IsAllowedToPersonalizedAds.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/events.h"
#include "platform/object.h"

namespace VeltoInternal {

class PrivacySettingsPopUp;
class Toggle_Analytics;
class Toggle_Ads;
class Toggle_Age;
struct GeolocalisationData;

class VeltoPrivacyManager : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "VeltoPrivacyManager";
  static constexpr const char* analyticsEnabled_saveKey = "VeltoPrivacyManager_AnalyticsEnabled";
  static constexpr const char* adsEnabled_saveKey = "VeltoPrivacyManager_AdsEnabled";
  static constexpr const char* ageEnabled_saveKey = "VeltoPrivacyManager_AgeEnabled";
  static constexpr const char* hasBeenWelcomed_saveKey = "VeltoPrivacyManager_HasBeenWelcomed_2";
  static constexpr const char* managePrivacy_saveKey = "VeltoPrivacyManager_ManagePrivacy";

  /// The manager, or null before it exists and after it is destroyed.
  static VeltoPrivacyManager* Instance();

  // Stored consents: true only when the prefs hold exactly 1.
  static bool AnalyticsEnabled();
  static bool AdsEnabled();
  static bool AgeEnabled();
  static bool ManagePrivacy();
  static bool HasSelectedIfManagePrivacy();
  /// ForceAnalyticsOptIn, or analytics and age both allowed.
  static bool IsAllowedToTrackData();
  /// ForceAdsOptIn, or ads and age both allowed.
  static bool IsAllowedToPersonalizedAds();

  /// Raised with the stored ManagePrivacy each time the choice is made or confirmed.
  static engine::Event<bool>& onSelectToManagePrivacy();

  // Set in the template.
  engine::Ref<PrivacySettingsPopUp> popUp;
  engine::Ref<Toggle_Analytics> analyticsToggle;
  engine::Ref<Toggle_Ads> adsToggle;
  engine::Ref<Toggle_Age> ageToggle;
  /// Lower-case country codes for the country rule.
  std::vector<std::string> managedPrivacyCountryCode;
  bool useManagedListAsExclusionList = true;
  bool hasSelectedIfManagePrivacy = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Opens the pop-up on its data settings screen.
  void ShowPrivacySettings();

  // Pop-up buttons.
  void OnClick_OK_WelcomeScreen();
  void OnClick_ManageDataSettings_WelcomeScreen();
  void OnClick_Back_DataSettingsScreen();
  void OnClick_OK_DataSettingsScreen();

  // The country rule, for a geolocation answer.
  void OnGeolocalisationFetchSuccess(const GeolocalisationData& geolocalisationData);
  void OnGeolocalisationFetchFail();

 private:
  static bool HasBeenWelcomed();
  static void StoreBool(const char* key, bool value);
  static void StoreConsents(bool analytics, bool ads, bool age);

  void Initialize();
  void Initialize_SelectIfUsePrivacyManagement(bool usePrivacyManagement, const std::string& countryCode);
  void SelectToManagePrivacy(bool managePrivacy, const std::string& countryCode);
  void OnSelectToManagePrivacy();
  void SetWelcome();
  void InitializationOver();
  static void TrackPrivacySettings(bool firstIntention);

  bool initializationOver_ = false;
};

}  // namespace VeltoInternal
