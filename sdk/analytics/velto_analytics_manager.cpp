#include "sdk/analytics/velto_analytics_manager.h"

#include "platform/device.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "sdk/analytics/cohort_variant.h"
#include "sdk/analytics/facebook_sdk_manager.h"
#include "sdk/analytics/firebase_analytics_manager.h"
#include "sdk/analytics/tenjin_manager.h"
#include "sdk/core/velto_sdk.h"
#include "sdk/core/velto_sdk_log.h"
#include "sdk/core/velto_singleton.h"
#include "sdk/core/velto_utility.h"
#include "sdk/privacy/velto_privacy_manager.h"

namespace VeltoInternal {
namespace {

using Velto::EventProperty;

engine::WorldStatic<engine::Ref<VeltoAnalyticsManager>> g_instance;

void LogRefused(const std::string& eventName) {
  VeltoSDKLog::Log("VeltoAnalyticsManager : TrackEvent : eventName = " + eventName +
                   " can't be send because of privacy settings");
}

}  // namespace

VeltoAnalyticsManager* VeltoAnalyticsManager::Instance() { return g_instance->get(); }

void VeltoAnalyticsManager::Awake() {
  if (RegisterSingletonSilent(*g_instance, this)) RegisterAsCurrent();
}

void VeltoAnalyticsManager::OnDestroy() {
  ReleaseSingleton(*g_instance, this);
  ReleaseCurrent();
}

bool VeltoAnalyticsManager::IsInitialized() const {
  if (analyticsManagers.empty()) return false;
  for (const auto& backEnd : analyticsManagers)
    if (!backEnd || !backEnd->IsInitialized()) return false;
  return true;
}

void VeltoAnalyticsManager::Initialize() {
  if (initializeCalled_) return;  // the back-ends exist once
  initializeCalled_ = true;
  tenjinManager = VeltoUtility::CreateSubManager<TenjinManager>(transform());
  analyticsManagers.emplace_back(VeltoUtility::CreateSubManager<FacebookSDKManager>(transform()));
  analyticsManagers.emplace_back(VeltoUtility::CreateSubManager<FirebaseAnalyticsManager>(transform()));
  for (auto& backEnd : analyticsManagers)
    if (backEnd) backEnd->InitializeAnalyticsManager();
  if (tenjinManager) tenjinManager->InitializeAnalyticManager();
  StartRoutine(TrackStoredEvents());
}

engine::Routine VeltoAnalyticsManager::TrackStoredEvents() {
  co_await engine::WaitUntil{[this] { return IsInitialized(); }};
  // Replaying may store nothing new (the router is ready), but take the list first anyway.
  std::vector<StoredEvent> events;
  events.swap(storedEvents);
  for (const StoredEvent& e : events) {
    VeltoSDKLog::Log("VeltoAnalyticsManager : TrackStoredEvents : " + e.name());
    TrackEvent(e.name(), false, e.properties());
  }
}

void VeltoAnalyticsManager::UpdatePrivacySettings() {
  for (auto& backEnd : analyticsManagers)
    if (backEnd) backEnd->UpdatePrivacySettings();
  if (tenjinManager) tenjinManager->UpdatePrivacySettings();
}

void VeltoAnalyticsManager::TrackEvent(const std::string& eventName, bool sendToTenjin,
                                       const Velto::EventProperties& eventProperties) {
  if (!VeltoPrivacyManager::IsAllowedToTrackData()) {
    LogRefused(eventName);
    return;
  }
  if (!IsInitialized()) {
    VeltoSDKLog::Log("VeltoAnalyticsManager : TrackEvent : eventName = " + eventName +
                     " has been stored in events buffer");
    storedEvents.emplace_back(eventName, eventProperties);
    return;
  }
  Velto::EventProperties sent;
  sent.reserve(eventProperties.size() + 3);
  sent.emplace_back("veltoSDK_version", Velto::VeltoSDK::version);
  sent.emplace_back("internetReachability", engine::Device::ReachabilityName(engine::Device::InternetReachability()));
  sent.emplace_back("ABTestVariantID", CurrentCohortVariantID());
  sent.insert(sent.end(), eventProperties.begin(), eventProperties.end());

  VeltoSDKLog::Log(EventProperty::AddToString("VeltoAnalyticsManager : TrackEvent : eventName = " + eventName, sent) +
                   " | sendToTenjin = " + EventProperty::BoolText(sendToTenjin));
  if (sendToTenjin && tenjinManager) tenjinManager->SendEvent(eventName, {});
  // A copy of the list: a back-end's call may not change whom this event reaches.
  const auto backEnds = analyticsManagers;
  for (auto& backEnd : backEnds)
    if (backEnd) backEnd->SendEvent(eventName, sent);
}

void VeltoAnalyticsManager::TrackGameStart(int level) {
  if (!VeltoPrivacyManager::IsAllowedToTrackData()) {
    LogRefused("game_start");
    return;
  }
  VeltoSDKLog::Log("VeltoAnalyticsManager : TrackGameStart : level = " + std::to_string(level));
  for (auto& backEnd : analyticsManagers)
    if (backEnd) backEnd->NotifyGameStart(level);
  TrackEvent("game_start", false, {{"level", std::to_string(level)}});
  if (level >= 0) TrackEvent("game_start_level_" + std::to_string(level));
}

void VeltoAnalyticsManager::TrackGameEnd(int score, bool success, int level, float gameDurationInSeconds,
                                         int gamesCount) {
  if (!VeltoPrivacyManager::IsAllowedToTrackData()) {
    LogRefused("game_end");
    return;
  }
  VeltoSDKLog::Log("VeltoAnalyticsManager : TrackGameCompleted : score = " + std::to_string(score) +
                   " | success = " + EventProperty::BoolText(success) + " | level = " + std::to_string(level) +
                   " | gameDurationInSeconds " + EventProperty::FloatText(gameDurationInSeconds) +
                   " | gamesCount = " + std::to_string(gamesCount));
  if (tenjinManager) tenjinManager->NotifyGameEnd(gamesCount);
  for (auto& backEnd : analyticsManagers)
    if (backEnd) backEnd->NotifyGameEnd(score, success, level, gameDurationInSeconds, gamesCount);
  TrackEvent("game_end", false,
             {{"score", int32_t{score}},
              {"success", success},
              {"level", int32_t{level}},
              {"gameDurationInSeconds", gameDurationInSeconds}});
  TrackEvent(success ? "game_end_success" : "game_end_fail");
  if (level >= 0) {
    const std::string suffix = std::to_string(level);
    TrackEvent("game_end_level_" + suffix);
    TrackEvent((success ? "game_end_success_level_" : "game_end_fail_level_") + suffix);
  }
}

}  // namespace VeltoInternal
