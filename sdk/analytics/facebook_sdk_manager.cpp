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
    VeltoSDKLog::Log("FacebookSDKManager : Awake : ActivateApp : AppId = " + fbk::Sdk::AppId());
    fbk::Sdk::ActivateApp();
    // The SDK is already up (someone else started it): this back-end is ready too, with the
    // current consent applied, rather than leaving the router buffering for ever.
    UpdatePrivacySettings();
    initialized = true;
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
  VeltoSDKLog::Log("FacebookSDKManager : InitCallback : ActivateApp : AppId = " + fbk::Sdk::AppId());
  UpdatePrivacySettings();
  fbk::Sdk::ActivateApp();
  initialized = true;
}

void FacebookSDKManager::UpdatePrivacySettings() {
  AnalyticsManagerBase::UpdatePrivacySettings();
  const bool track = VeltoPrivacyManager::IsAllowedToTrackData();
  fbk::Sdk::SetAutoLogAppEventsEnabled(track);
  VeltoSDKLog::Log(std::string("FacebookSDKManager : UpdatePrivacySettings : Auto log app events : ") +
                   EventProperty::BoolText(track));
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
