/*
 * Decides whether the player must be asked for consent, stores the answers in the prefs and then
 * starts ads and analytics. On a first run Start resets the consents and either opens the pop-up
 * or grants everything silently; both ways meet in SetWelcome, which leads to InitializationOver.
 * A player already welcomed skips the question and goes there directly. Later changes arrive
 * through the data settings screen and are passed on to the running managers. Consents are stored
 * before anything that reads them back, such as tracking or initialization.
 */
#include "sdk/privacy/velto_privacy_manager.h"

#include <algorithm>
#include <cctype>

#include "platform/prefs.h"
#include "platform/world.h"
#include "sdk/core/manager_hooks.h"
#include "sdk/core/velto_sdk.h"
#include "sdk/core/velto_singleton.h"
#include "sdk/privacy/geolocalisation_utility.h"
#include "sdk/privacy/privacy_settings_pop_up.h"

namespace VeltoInternal {
namespace {

engine::WorldStatic<engine::Ref<VeltoPrivacyManager>> g_instance;
engine::WorldStatic<engine::Event<bool>> g_onSelectToManagePrivacy;

// A key that was never written gives the default 0, so a consent not yet asked for reads as
// refused.
bool ReadBool(const char* key) { return engine::Prefs::GetInt(key, 0) == 1; }

}  // namespace

VeltoPrivacyManager* VeltoPrivacyManager::Instance() { return g_instance->get(); }

bool VeltoPrivacyManager::AnalyticsEnabled() { return ReadBool(analyticsEnabled_saveKey); }
bool VeltoPrivacyManager::AdsEnabled() { return ReadBool(adsEnabled_saveKey); }
bool VeltoPrivacyManager::AgeEnabled() { return ReadBool(ageEnabled_saveKey); }
bool VeltoPrivacyManager::ManagePrivacy() { return ReadBool(managePrivacy_saveKey); }
bool VeltoPrivacyManager::HasBeenWelcomed() { return ReadBool(hasBeenWelcomed_saveKey); }

bool VeltoPrivacyManager::HasSelectedIfManagePrivacy() {
  const VeltoPrivacyManager* m = Instance();
  // The flag belongs to the object and is not stored: it is false in each run until the choice is
  // made or confirmed, and false when there is no manager.
  return m && m->hasSelectedIfManagePrivacy;
}

bool VeltoPrivacyManager::IsAllowedToTrackData() {
  // Age acts as a gate: analytics 1 with age 0 gives false unless the setting forces the opt-in.
  // The ads rule below works the same way.
  return SettingsOrDefaults().ForceAnalyticsOptIn() || (AnalyticsEnabled() && AgeEnabled());
}

bool VeltoPrivacyManager::IsAllowedToPersonalizedAds() {
  return SettingsOrDefaults().ForceAdsOptIn() || (AdsEnabled() && AgeEnabled());
}

// The event is kept outside the manager, so listeners can subscribe without an instance.
engine::Event<bool>& VeltoPrivacyManager::onSelectToManagePrivacy() { return *g_onSelectToManagePrivacy; }

void VeltoPrivacyManager::StoreBool(const char* key, bool value) { engine::Prefs::SetInt(key, value ? 1 : 0); }

void VeltoPrivacyManager::StoreConsents(bool analytics, bool ads, bool age) {
  StoreBool(analyticsEnabled_saveKey, analytics);
  StoreBool(adsEnabled_saveKey, ads);
  StoreBool(ageEnabled_saveKey, age);
}

void VeltoPrivacyManager::Awake() { RegisterSingletonWithWarning(*g_instance, this); }

void VeltoPrivacyManager::OnDestroy() { ReleaseSingleton(*g_instance, this); }

void VeltoPrivacyManager::Start() {
  // Only the registered instance goes on, so a duplicate neither resets consents nor opens a
  // pop-up.
  if (Instance() == this) Initialize();
}

void VeltoPrivacyManager::Initialize() {
  // The earlier decision stands: its stored value is announced again for this run's listeners, and
  // no consent is rewritten.
  if (HasBeenWelcomed()) {
    OnSelectToManagePrivacy();
    InitializationOver();
    return;
  }
  // Everything counts as refused until the player answers. If the run ends before that, the
  // welcomed flag is still unset and the next run starts over from here.
  StoreConsents(false, false, false);
  // Geolocation is not asked at start-up: the setting decides.
  Initialize_SelectIfUsePrivacyManagement(!SettingsOrDefaults().DisablePrivacyManagement(), "DontUseGeolocalisation");
}

void VeltoPrivacyManager::Initialize_SelectIfUsePrivacyManagement(bool usePrivacyManagement,
                                                                  const std::string& countryCode) {
  if (usePrivacyManagement) {
    // On this path ads and analytics wait: InitializationOver is reached only once an OK button
    // has led to SetWelcome.
    SelectToManagePrivacy(true, countryCode);
    if (popUp)
      popUp->OpenOnWelcomeScreen();
    else
      VeltoSDKLog::LogError("VeltoPrivacyManager : Initialize_SelectIfUsePrivacyManagement : no pop-up to ask with");
    return;
  }
  SelectToManagePrivacy(false, countryCode);
  // Must come before SetWelcome, which reports the stored consents and starts the managers that
  // depend on them.
  StoreConsents(true, true, true);
  SetWelcome();
}

void VeltoPrivacyManager::SelectToManagePrivacy(bool managePrivacy, const std::string& countryCode) {
  VeltoSDKLog::Log(std::string("VeltoPrivacyManager : SelectToManagePrivacy : managePrivacy = ") +
                   VeltoSDKLog::BoolText(managePrivacy) + " | countryCode = " + countryCode);
  // Stored first, because OnSelectToManagePrivacy reads the value back from the prefs to raise the
  // event.
  StoreBool(managePrivacy_saveKey, managePrivacy);
  OnSelectToManagePrivacy();
}

void VeltoPrivacyManager::OnSelectToManagePrivacy() {
  // Set before the event, so a listener that asks HasSelectedIfManagePrivacy already gets true.
  hasSelectedIfManagePrivacy = true;
  onSelectToManagePrivacy().Invoke(ManagePrivacy());
}

void VeltoPrivacyManager::SetWelcome() {
  // The flag limits the first-intention event to one time per stored decision; a repeated call
  // only falls through to InitializationOver, which has its own guard.
  if (!HasBeenWelcomed()) {
    StoreBool(hasBeenWelcomed_saveKey, true);
    // A decision is worth keeping even if the run ends before the engine's next save.
    engine::Prefs::Save();
    TrackPrivacySettings(true);
  }
  InitializationOver();
}

void VeltoPrivacyManager::TrackPrivacySettings(bool firstIntention) {
  Velto::VeltoSDK::TrackEvent("privacy_settings", Velto::EventProperties{{"analyticsEnabled", AnalyticsEnabled()},
                                                                         {"adsEnabled", AdsEnabled()},
                                                                         {"ageEnabled", AgeEnabled()},
                                                                         {"firstIntention", firstIntention}});
}

void VeltoPrivacyManager::InitializationOver() {
  // Ads and analytics are created once per run, whatever reaches this point again.
  if (initializationOver_) return;
  // Set before the managers are called, so a call that comes back here from one of them returns at
  // once.
  initializationOver_ = true;
  VeltoSDKLog::Log("VeltoPrivacyManager : InitializationOver");
  if (AdsManagerHooks* ads = AdsManagerHooks::Current())
    ads->Initialize();
  else
    VeltoSDKLog::LogWarning("VeltoPrivacyManager : InitializationOver : no ads manager to initialize");
  if (AnalyticsManagerHooks* analytics = AnalyticsManagerHooks::Current())
    analytics->Initialize();
  else
    VeltoSDKLog::LogWarning("VeltoPrivacyManager : InitializationOver : no analytics manager to initialize");
}

void VeltoPrivacyManager::ShowPrivacySettings() {
  if (popUp) popUp->OpenOnDataSettingsScreen();
}

void VeltoPrivacyManager::OnClick_OK_WelcomeScreen() {
  StoreConsents(true, true, true);
  if (popUp) popUp->Close();
  SetWelcome();
}

void VeltoPrivacyManager::OnClick_ManageDataSettings_WelcomeScreen() {
  if (popUp && popUp->screenController) popUp->screenController->SelectDataSettingsScreen();
}

void VeltoPrivacyManager::OnClick_Back_DataSettingsScreen() {
  // A welcomed player has already decided, so Back just closes. Otherwise the decision is still
  // due and Back returns to the welcome screen. Neither way stores the toggles.
  if (HasBeenWelcomed()) {
    if (popUp) popUp->Close();
  } else if (popUp && popUp->screenController) {
    popUp->screenController->SelectWelcomeScreen();
  }
}

void VeltoPrivacyManager::OnClick_OK_DataSettingsScreen() {
  // A missing toggle reads as refused.
  StoreConsents(analyticsToggle && analyticsToggle->IsOn(), adsToggle && adsToggle->IsOn(),
                ageToggle && ageToggle->IsOn());
  if (popUp) popUp->Close();
  // On the first decision SetWelcome saves, tracks and initializes, so the managers start with the
  // new consents. Afterwards they are already running and must be told of the change, which the
  // lines below do.
  if (!HasBeenWelcomed()) {
    SetWelcome();
    return;
  }
  engine::Prefs::Save();
  if (AdsManagerHooks* ads = AdsManagerHooks::Current()) ads->UpdateAdNetworkPrivacySettings();
  if (AnalyticsManagerHooks* analytics = AnalyticsManagerHooks::Current()) analytics->UpdatePrivacySettings();
  TrackPrivacySettings(false);
}

void VeltoPrivacyManager::OnGeolocalisationFetchSuccess(const GeolocalisationData& geolocalisationData) {
  VeltoSDKLog::Log("VeltoPrivacyManager : OnGeolocalisationFetchSuccess : geolocalisationData = " +
                   geolocalisationData.ToString());
  std::string code = geolocalisationData.countryCode;
  // The list holds lower-case codes, so "FR" must become "fr" to match. The unsigned char
  // parameter matters because std::tolower is undefined for negative values other than EOF.
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
  const bool listed = std::find(managedPrivacyCountryCode.begin(), managedPrivacyCountryCode.end(), code) !=
                      managedPrivacyCountryCode.end();
  // With "fr" in the list and the exclusion flag on, "FR" gives false and consent is granted
  // silently, while "US" gives true and the pop-up opens. With the flag off the two results swap.
  Initialize_SelectIfUsePrivacyManagement(useManagedListAsExclusionList ? !listed : listed, code);
}

// Without a known country the player is asked, instead of consent being assumed.
void VeltoPrivacyManager::OnGeolocalisationFetchFail() { Initialize_SelectIfUsePrivacyManagement(true, "undefined"); }

}  // namespace VeltoInternal
