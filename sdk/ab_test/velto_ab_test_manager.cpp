/*
 * Owns the current cohort and spreads it through the SDK. Awake claims the single instance and
 * creates the Firebase reader, and Start plugs this manager into it. When the reader calls
 * SetCohort, the cohort is stored, its ad settings are written over the SDK settings, and only
 * then are the listeners told. The static queries read the instance and give neutral answers while
 * there is no manager or no cohort.
 */
#include "sdk/ab_test/velto_ab_test_manager.h"

#include <cstdio>
#include <string>

#include "platform/game_object.h"
#include "platform/world.h"
#include "sdk/ab_test/firebase_remote_config_manager.h"
#include "sdk/core/velto_sdk.h"
#include "sdk/core/velto_sdk_log.h"
#include "sdk/core/velto_singleton.h"
#include "sdk/core/velto_utility.h"

namespace VeltoInternal {
namespace {

engine::WorldStatic<engine::Ref<VeltoABTestManager>> g_instance;

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// Pairs a cohort setting name with a pointer to the member it overrides, so that one loop can
// serve all the fields.
struct FloatOverride {
  const char* name;
  float AdsAdvancedSettings::*field;
  float min, max;  // a cohort value outside keeps the setting as it is
};
// The ad timings are durations in seconds: none is negative, none longer than a day.
constexpr float kLongest = 86400;
struct BoolOverride {
  const char* name;
  bool AdsAdvancedSettings::*field;
};

}  // namespace

VeltoABTestManager* VeltoABTestManager::Instance() { return g_instance->get(); }

bool VeltoABTestManager::IsCohortSet() {
  const VeltoABTestManager* manager = Instance();
  return manager && manager->cohort != nullptr;
}

int64_t VeltoABTestManager::CohortVariantID() {
  const VeltoABTestManager* manager = Instance();
  // 0 also stands for no manager or no cohort yet; IsCohortSet tells these apart from a real
  // variant 0.
  return manager && manager->cohort ? manager->cohort->variantID : 0;
}

void VeltoABTestManager::Awake() {
  // When registration is refused, no reader is created, so this object starts no fetch of its own.
  if (!RegisterSingletonSilent(*g_instance, this)) return;
  RegisterAsCurrent();
  subManager = VeltoUtility::CreateSubManager<FirebaseRemoteConfigManager>(transform());
}

void VeltoABTestManager::Start() {
  if (ABTestManagerBase* reader = subManager.get()) reader->Plug(this);
}

void VeltoABTestManager::OnDestroy() {
  ReleaseSingleton(*g_instance, this);
  ReleaseCurrent();
}

void VeltoABTestManager::SetCohort(Velto::Cohort _cohort) {
  // Taken before the cohort is moved from, since both log lines use it.
  const std::string text = _cohort.ToString();
  const std::string self =
      (gameObject() ? gameObject()->name : std::string("null")) + " (VeltoInternal." + kClassName + ")";
  VeltoSDKLog::Log("VeltoABTestManager : this = " + self + " : SetCohort : " + text);
  // The local pointer keeps this cohort alive until Invoke returns, even if a listener causes
  // another one to be stored meanwhile.
  auto raised = std::make_shared<const Velto::Cohort>(std::move(_cohort));
  cohort = raised;
  VeltoSDKLog::Log("VeltoABTestManager : OnCohortSet : cohort = " + text);
  // Runs before the listeners, so they already see the overridden ad settings.
  SetCohortedVeltoSDKSettings();
  onCohortSet().Invoke(*raised);
}

void VeltoABTestManager::SetCohortedVeltoSDKSettings() {
  VeltoSDKSettings* settings = Velto::VeltoSDK::Settings();
  if (!settings) {
    VeltoSDKLog::LogWarning("VeltoABTestManager : SetCohortedVeltoSDKSettings : no settings; ad timings unchanged");
    return;
  }
  // A name the cohort lacks leaves its field alone. Each name has a field of its own, so the order
  // of the two tables changes nothing.
  static const FloatOverride kFloats[] = {
      {"delayBetweenInterstitial", &AdsAdvancedSettings::delayBetweenInterstitial, 0, kLongest},
      {"launchInterstitialDelay", &AdsAdvancedSettings::launchInterstitialDelay, 0, kLongest},
      {"interstitialAtLaunchTimeOut", &AdsAdvancedSettings::interstitialAtLaunchTimeOut, 0, kLongest},
      {"launchInterstitialMaxAdditionalDelayDueToRemoteSettingsFetch",
       &AdsAdvancedSettings::launchInterstitialMaxAdditionalDelayDueToRemoteSettingsFetch, 0, kLongest},
      {"resumeInterstitialDelay", &AdsAdvancedSettings::resumeInterstitialDelay, 0, kLongest},
      {"interstitialOnResumeTimeOut", &AdsAdvancedSettings::interstitialOnResumeTimeOut, 0, kLongest},
      {"resumeInterstitialMinDelay", &AdsAdvancedSettings::resumeInterstitialMinDelay, 0, kLongest},
  };
  static const BoolOverride kBools[] = {{"interstitialAtLaunch", &AdsAdvancedSettings::interstitialAtLaunch},
                                        {"interstitialOnResume", &AdsAdvancedSettings::interstitialOnResume}};
  // Changes are gathered in a copy and written back in one call at the end.
  AdsAdvancedSettings ads = settings->AdsAdvancedSettings();
  for (const FloatOverride& o : kFloats) {
    float value = ads.*o.field;
    if (!cohort->TryGetFloat(o.name, value)) continue;
    // Both limits are allowed: 0 and 86400 are taken, while -5 or 90000 leaves the field as it is
    // and logs a warning.
    if (value >= o.min && value <= o.max) {  // false for NaN too
      ads.*o.field = value;
      continue;
    }
    VeltoSDKLog::LogWarning("VeltoABTestManager : SetCohortedVeltoSDKSettings : " + std::string(o.name) + " = " +
                            Number(value) + " lies outside " + Number(o.min) + " to " + Number(o.max) + "; " +
                            Number(ads.*o.field) + " is kept");
  }
  // A lookup that misses writes nothing, so the field can be passed directly as the output.
  // Booleans need no range check.
  for (const BoolOverride& o : kBools) cohort->TryGetBool(o.name, ads.*o.field);
  settings->SetAdsAdvancedSettings(ads);
}

engine::PrefabRef VeltoABTestManager::Template() {
  // The function given to MakePrefab builds a root object that carries just this component; the
  // reader is added later, in Awake.
  return engine::MakePrefab(kClassName, [] {
    engine::GameObject* root = engine::GameObject::Create(kClassName);
    root->AddComponent<VeltoABTestManager>();
    return root;
  });
}

}  // namespace VeltoInternal
