#include "sdk/analytics/facebook_sdk_manager.h"

#include "platform/object.h"
#include "platform/services/facebook.h"
#include "sdk/core/velto_sdk_log.h"
#include "sdk/privacy/velto_privacy_manager.h"

namespace VeltoInternal {

using Velto::EventProperty;
namespace fbk = engine::facebook;

void FacebookSDKManager::InitializeAnalyticsManager() {
  AnalyticsManagerBase::InitializeAnalyticsManager();
  if (fbk::Sdk::IsInitialized()) {
    // The SDK is already up (someone else started it): this back-end is ready too, with the
    // current consent applied, rather than leaving the router buffering for ever.
    UpdatePrivacySettings();
    initialized = true;
    ActivateWhenAllowed("Awake");
    return;
  }
  VeltoSDKLog::Log("FacebookSDKManager : Awake : Init");
  engine::Ref<FacebookSDKManager> self(this);
  fbk::Sdk::Init([self] {
    if (self) self->InitCallback();
  });
}

void FacebookSDKManager::InitCallback() {
  if (!fbk::Sdk::IsInitialized()) {
    VeltoSDKLog::Log("Failed to Initialize the Facebook SDK");
    return;
  }
  UpdatePrivacySettings();
  initialized = true;
  ActivateWhenAllowed("InitCallback");
}

void FacebookSDKManager::ActivateWhenAllowed(const char* _from) {
  if (activated || !initialized) return;
  // The launch event is data about the player: none leaves before he allows tracking. If he
  // allows it later in the run, the launch is reported then, once.
  if (!VeltoPrivacyManager::IsAllowedToTrackData()) {
    VeltoSDKLog::Log(std::string("FacebookSDKManager : ") + _from +
                     " : ActivateApp withheld : no consent to track data");
    return;
  }
  VeltoSDKLog::Log(std::string("FacebookSDKManager : ") + _from + " : ActivateApp : AppId = " + fbk::Sdk::AppId());
  fbk::Sdk::ActivateApp();
  activated = true;
}

void FacebookSDKManager::UpdatePrivacySettings() {
  AnalyticsManagerBase::UpdatePrivacySettings();
  const bool track = VeltoPrivacyManager::IsAllowedToTrackData();
  fbk::Sdk::SetAutoLogAppEventsEnabled(track);
  VeltoSDKLog::Log(std::string("FacebookSDKManager : UpdatePrivacySettings : Auto log app events : ") +
                   EventProperty::BoolText(track));
  ActivateWhenAllowed("UpdatePrivacySettings");
}

void FacebookSDKManager::SendEvent(const std::string& eventName, const Velto::EventProperties& eventProperties) {
  AnalyticsManagerBase::SendEvent(eventName, {});
  VeltoSDKLog::Log(
      EventProperty::AddToString("FacebookSDKManager : SendEvent : eventName = " + eventName, eventProperties));
  if (!initialized) return;
  fbk::Parameters parameters;
  for (const EventProperty& p : eventProperties) {
    fbk::ParameterValue value = std::visit([](const auto& v) { return fbk::ParameterValue(v); }, p.value);
    // A dictionary holds a name once; the first value is kept rather than losing the event.
    if (!parameters.emplace(p.name, std::move(value)).second)
      VeltoSDKLog::LogWarning("FacebookSDKManager : SendEvent : eventName = " + eventName + " : duplicate property " +
                              p.name + " ignored");
  }
  fbk::Sdk::LogAppEvent(eventName, std::nullopt, parameters);
}

void FacebookSDKManager::NotifyGameEnd(int score, bool success, int level, float gameDurationInSeconds,
                                       int gamesCount) {
  AnalyticsManagerBase::NotifyGameEnd(score, success, level, gameDurationInSeconds, gamesCount);
  if (initialized && level >= 0)
    fbk::Sdk::LogAppEvent("fb_mobile_level_achieved", std::nullopt, {{"fb_level", int32_t{level}}});
}

}  // namespace VeltoInternal
