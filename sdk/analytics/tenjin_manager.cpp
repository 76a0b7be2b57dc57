/*
 * Connects to Tenjin under the player's tracking consent and sends it events and game-count
 * milestones. Awake finds the API key, which the later calls use to get the client.
 * InitializeAnalyticManager makes the first connection, and each return from the background
 * repeats it through Connect.
 */
#include "sdk/analytics/tenjin_manager.h"

#include <algorithm>
#include <cstdlib>

#include "platform/services/services.h"
#include "platform/services/tenjin.h"
#include "sdk/analytics/cohort_variant.h"
#include "sdk/core/velto_sdk_log.h"
#include "sdk/privacy/velto_privacy_manager.h"

namespace VeltoInternal {

using Velto::EventProperty;

const std::vector<int> TenjinManager::trackGameCompletedEvent = {2, 10, 100, 1000};

void TenjinManager::Awake() {
  // A key set beforehand wins; then comes the environment, and an empty variable still falls
  // through to the services setting.
  if (!apiKey.empty()) return;
  if (const char* fromEnvironment = std::getenv("HEIST_TENJIN_API_KEY")) apiKey = fromEnvironment;
  if (apiKey.empty()) apiKey = engine::Services::Get<std::string>("tenjin", "apiKey", "");
}

void TenjinManager::InitializeAnalyticManager() {
  Connect();
  started = true;
}

void TenjinManager::Connect() {
  VeltoSDKLog::Log("TenjinManager : Connect");
  if (apiKey.empty())
    VeltoSDKLog::LogWarning("TenjinManager : Connect : no API key configured (HEIST_TENJIN_API_KEY or tenjin.apiKey)");
  instance = engine::tenjin::Client::ForApiKey(apiKey);
  // The opt-in or opt-out goes first, so that the connection is made with the current consent
  // already applied.
  UpdatePrivacySettings();
  instance->Connect();
}

void TenjinManager::UpdatePrivacySettings() {
  // Fetched by key rather than through instance, which is still null before the first Connect.
  engine::tenjin::Client* client = engine::tenjin::Client::ForApiKey(apiKey);
  if (VeltoPrivacyManager::IsAllowedToTrackData()) {
    client->OptIn();
    VeltoSDKLog::Log("TenjinManager : UpdatePrivacySettings : optIn");
  } else {
    client->OptOut();
    VeltoSDKLog::Log("TenjinManager : UpdatePrivacySettings : optOut");
  }
}

void TenjinManager::SendEvent(const std::string& eventName, const Velto::EventProperties& eventProperties) {
  VeltoSDKLog::Log(EventProperty::AddToString("TenjinManager : SendEvent : eventName = " + eventName, eventProperties));
  // The value is "0" while there is no cohort.
  engine::tenjin::Client::ForApiKey(apiKey)->SendEvent(eventName, std::to_string(CurrentCohortVariantID()));
}

void TenjinManager::NotifyGameEnd(int gamesCount) {
  VeltoSDKLog::Log("TenjinManager : NotifyGameEnd : gamesCount = " + std::to_string(gamesCount));
  // Only exact counts match: 10 sends "10_games_completed", 11 sends nothing.
  if (std::find(trackGameCompletedEvent.begin(), trackGameCompletedEvent.end(), gamesCount) !=
      trackGameCompletedEvent.end())
    SendEvent(std::to_string(gamesCount) + "_games_completed", {});
}

void TenjinManager::OnApplicationPause(bool paused) {
  // A resume before initialisation must not open the first connection, hence started.
  if (!paused && started) Connect();
}

}  // namespace VeltoInternal
