/*
 * Gives the game one static interface and forwards its calls to whichever managers are registered
 * at that moment. The facade itself keeps little: the settings, loaded on first request, the state
 * of the running game, and the listeners for its start and end. NotifyGameStart and NotifyGameEnd
 * work as a pair: the first sets the flag and start time that the second needs to count the game
 * and measure its length. The games count and best score live in the saved preferences.
 */
#include "sdk/core/velto_sdk.h"

#include <exception>

#include "platform/frame_loop.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "sdk/privacy/velto_privacy_manager.h"
#include "sdk/rating/velto_rating_manager.h"

namespace VeltoInternal {

// Spares callers the null check: Settings() returns null after a failed load, and then one shared
// object with default values stands in.
const VeltoSDKSettings& SettingsOrDefaults() {
  if (const VeltoSDKSettings* s = Velto::VeltoSDK::Settings()) return *s;
  static const VeltoSDKSettings defaults;
  return defaults;
}

}  // namespace VeltoInternal

namespace Velto {
namespace {

using VeltoInternal::VeltoSDKLog;

struct FacadeState {
  engine::Ref<VeltoInternal::VeltoSDKSettings> settings;
  // Every SDK log line reads the settings: a failed load is reported once, not at each line.
  bool loadFailed = false;
  float lastGameStartTime = 0;
  bool gameStarted = false;
  engine::Event<int32_t> onGameStart;
  engine::Event<int32_t, bool, int32_t> onGameEnd;
};
engine::WorldStatic<FacadeState> g_state;

void InitializeVeltoSDKAPI() {
  try {
    // A null result is turned into an exception, so a missing asset and a loader that throws end
    // in the same handler.
    auto* loaded =
        engine::Resources::Load<VeltoInternal::VeltoSDKSettings>(VeltoInternal::VeltoSDKSettings::kAssetName);
    if (!loaded) throw std::runtime_error("no asset named \"VeltoSDKSettings\" is registered or it is of another kind");
    g_state->settings = loaded;
  } catch (const std::exception& e) {
    // Must be set before the warning: logging reads the settings, and with the flag still false
    // that would start the load again from inside its own failure handler.
    g_state->loadFailed = true;
    VeltoSDKLog::LogWarning(std::string("Error getting Settings in InitializeVeltoSDKAPI: ") + e.what());
  }
}

// The managers come with the bootstrap object, which belongs in the first scene; a call before it
// only logs.
void LogMissing(const char* operation, const char* manager) {
  VeltoSDKLog::LogWarning(std::string("VeltoSDK : ") + operation + " : no " + manager +
                          " (the VeltoSDKManager object must be in the first scene)");
}

}  // namespace

// Loads on the first request. After a failure it returns null without another try.
VeltoInternal::VeltoSDKSettings* VeltoSDK::Settings() {
  if (!g_state->settings && !g_state->loadFailed) InitializeVeltoSDKAPI();
  return g_state->settings.get();
}

int32_t VeltoSDK::GamesCount() { return engine::Prefs::GetInt(gamesCountSaveKey, 0); }
int32_t VeltoSDK::BestScore() { return engine::Prefs::GetInt(bestScoreSaveKey, 0); }

VeltoInternal::VeltoPrivacyManager* VeltoSDK::VeltoPrivacyManager() {
  return VeltoInternal::VeltoPrivacyManager::Instance();
}
VeltoInternal::AdsManagerHooks* VeltoSDK::AdsManager() { return VeltoInternal::AdsManagerHooks::Current(); }
VeltoInternal::AnalyticsManagerHooks* VeltoSDK::AnalyticsManager() {
  return VeltoInternal::AnalyticsManagerHooks::Current();
}
VeltoInternal::ABTestManagerHooks* VeltoSDK::ABTestManager() { return VeltoInternal::ABTestManagerHooks::Current(); }
VeltoInternal::VeltoRatingManager* VeltoSDK::RatingManager() { return VeltoInternal::VeltoRatingManager::Instance(); }

bool VeltoSDK::gameStarted() { return g_state->gameStarted; }
float VeltoSDK::lastGameStartTime() { return g_state->lastGameStartTime; }
engine::Event<int32_t>& VeltoSDK::onGameStart() { return g_state->onGameStart; }
engine::Event<int32_t, bool, int32_t>& VeltoSDK::onGameEnd() { return g_state->onGameEnd; }

// A second start without an end in between just restarts the clock, and the earlier game is not
// counted. Listeners are called last, with or without an analytics manager.
void VeltoSDK::NotifyGameStart(int32_t level) {
  VeltoSDKLog::Log("VeltoSDK : NotifyGameStart : level = " + std::to_string(level));
  g_state->gameStarted = true;
  g_state->lastGameStartTime = engine::Time::time();
  if (auto* analytics = AnalyticsManager())
    analytics->TrackGameStart(level);
  else
    LogMissing("NotifyGameStart", "analytics manager");
  g_state->onGameStart.Invoke(level);
}

void VeltoSDK::NotifyGameEnd(int32_t score, bool success, int32_t level) {
  FacadeState& s = *g_state;
  // An end without a start, or a second end for the same game, changes nothing and notifies no
  // one.
  if (!s.gameStarted) return;
  // Only a higher score counts: with a best of 120, 150 is saved and 120 is not. As the default is
  // 0, a first game that scores 0 sets no record.
  const bool bestScoreBeaten = BestScore() < score;
  if (bestScoreBeaten) engine::Prefs::SetInt(bestScoreSaveKey, score);
  // Cleared before the calls to managers and listeners, so a repeated end made from one of them is
  // ignored, and a game started from one of them is not marked as ended here.
  s.gameStarted = false;
  // The count includes the game that just ended, so the first one reports 1.
  const int32_t gamesCount = GamesCount() + 1;
  engine::Prefs::SetInt(gamesCountSaveKey, gamesCount);
  const float gameDurationInSeconds = engine::Time::time() - s.lastGameStartTime;
  VeltoSDKLog::Log("VeltoSDK : NotifyGameEnd : score = " + std::to_string(score) +
                   " | success = " + VeltoSDKLog::BoolText(success) + " | level = " + std::to_string(level) +
                   " | gameDurationInSeconds " + EventProperty::FloatText(gameDurationInSeconds) +
                   " | gamesCount = " + std::to_string(gamesCount));
  if (auto* analytics = AnalyticsManager())
    analytics->TrackGameEnd(score, success, level, gameDurationInSeconds, gamesCount);
  else
    LogMissing("NotifyGameEnd", "analytics manager");
  // The rating manager is told whether the record fell because it could no longer work that out:
  // the saved best already equals the new score.
  if (auto* rating = RatingManager())
    rating->NotifyShowRatingOpportunity(bestScoreBeaten, success, level);
  else
    LogMissing("NotifyGameEnd", "rating manager");
  // Called last, so a listener that reads GamesCount or BestScore sees the values with this game
  // included.
  s.onGameEnd.Invoke(score, success, level);
}

void VeltoSDK::TrackEvent(const std::string& eventName) { TrackEvent(eventName, EventProperties{}); }

void VeltoSDK::TrackEvent(const std::string& eventName, const EventProperties& eventProperties) {
  VeltoSDKLog::Log(EventProperty::AddToString("VeltoSDK : TrackEvent : eventName = " + eventName, eventProperties));
  // Events tracked through the facade are not meant for Tenjin, hence the false.
  if (auto* analytics = AnalyticsManager())
    analytics->TrackEvent(eventName, false, eventProperties);
  else
    LogMissing("TrackEvent", "analytics manager");
}

void VeltoSDK::ShowBanner() {
  VeltoSDKLog::Log("VeltoSDK : ShowBanner");
  if (auto* ads = AdsManager())
    ads->ShowBanner();
  else
    LogMissing("ShowBanner", "ads manager");
}

void VeltoSDK::HideBanner() {
  VeltoSDKLog::Log("VeltoSDK : HideBanner");
  if (auto* ads = AdsManager())
    ads->HideBanner();
  else
    LogMissing("HideBanner", "ads manager");
}

void VeltoSDK::NotifyInterstitialOpportunity() {
  VeltoSDKLog::Log("VeltoSDK : NotifyInterstitialOpportunity");
  if (auto* ads = AdsManager())
    ads->NotifyInterstitialOpportunity();
  else
    LogMissing("NotifyInterstitialOpportunity", "ads manager");
}

void VeltoSDK::NotifyRewardedOpportunity(std::function<void(bool)> onRewardedCanBeCalled) {
  VeltoSDKLog::Log("VeltoSDK : NotifyRewardedOpportunity");
  // Without an ads manager the callback is dropped uncalled and only the warning is logged;
  // ShowRewarded does the same with its own.
  if (auto* ads = AdsManager())
    ads->NotifyRewardedOpportunity(std::move(onRewardedCanBeCalled));
  else
    LogMissing("NotifyRewardedOpportunity", "ads manager");
}

void VeltoSDK::ShowRewarded(std::function<void(bool)> onRewardedEnd) {
  VeltoSDKLog::Log("VeltoSDK : ShowRewarded");
  if (auto* ads = AdsManager())
    ads->ShowRewarded(std::move(onRewardedEnd));
  else
    LogMissing("ShowRewarded", "ads manager");
}

void VeltoSDK::ShowMediationTestSuite() {
  VeltoSDKLog::Log("VeltoSDK : ShowMediationTestSuite");
  if (!VeltoInternal::SettingsOrDefaults().UseMediationTestSuite()) {
    VeltoSDKLog::LogError("Can't use meditation test suite when VeltoSDK.Settings.useMediationTestSuite == false!");
    return;
  }
  if (auto* ads = AdsManager()) ads->ShowMediationTestSuite();
}

void VeltoSDK::ShowPrivacySettings() {
  if (auto* privacy = VeltoPrivacyManager())
    privacy->ShowPrivacySettings();
  else
    LogMissing("ShowPrivacySettings", "privacy manager");
}

// A listener added after the player has chosen is called at once with the current choice, so it
// need not care about timing. That call happens before the id is returned, so the listener can't
// use its id yet.
VeltoSDK::ListenerId VeltoSDK::AddSelectToManagePrivacyListener(std::function<void(bool)> listener) {
  const ListenerId id = VeltoInternal::VeltoPrivacyManager::onSelectToManagePrivacy().AddListener(listener);
  if (VeltoInternal::VeltoPrivacyManager::HasSelectedIfManagePrivacy())
    listener(VeltoInternal::VeltoPrivacyManager::ManagePrivacy());
  return id;
}

void VeltoSDK::RemoveSelectToManagePrivacyListener(ListenerId listener) {
  VeltoInternal::VeltoPrivacyManager::onSelectToManagePrivacy().RemoveListener(listener);
}

// Works like the privacy listener: a known cohort is delivered at once. With no manager or no
// cohort yet, the listener just waits for the event.
VeltoSDK::ListenerId VeltoSDK::AddSetCohortListener(std::function<void(const Cohort&)> listener) {
  const ListenerId id = VeltoInternal::ABTestManagerHooks::onCohortSet().AddListener(listener);
  if (auto* abTest = ABTestManager())
    if (const Cohort* cohort = abTest->CurrentCohort()) listener(*cohort);
  return id;
}

void VeltoSDK::RemoveSetCohortListener(ListenerId listener) {
  VeltoInternal::ABTestManagerHooks::onCohortSet().RemoveListener(listener);
}

}  // namespace Velto
