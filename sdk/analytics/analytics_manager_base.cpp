#include "sdk/analytics/analytics_manager_base.h"

#include "platform/game_object.h"
#include "sdk/core/velto_sdk_log.h"

namespace VeltoInternal {

using Velto::EventProperty;

std::string AnalyticsManagerBase::ToString() const {
  const std::string objectName = gameObject() ? gameObject()->name : std::string("null");
  return objectName + " (VeltoInternal." + TypeName() + ")";
}

void AnalyticsManagerBase::InitializeAnalyticsManager() {
  VeltoSDKLog::Log("AnalyticsManagerBase : InitializeAnalyticsManager : " + ToString());
}

void AnalyticsManagerBase::UpdatePrivacySettings() {
  VeltoSDKLog::Log("AnalyticsManagerBase : UpdatePrivacySettings : " + ToString());
}

void AnalyticsManagerBase::SendEvent(const std::string& eventName, const Velto::EventProperties& eventProperties) {
  VeltoSDKLog::Log(EventProperty::AddToString(
      "AnalyticsManagerBase : this = " + ToString() + " : SendEvent : eventName = " + eventName, eventProperties));
}

void AnalyticsManagerBase::NotifyGameStart(int level) {
  VeltoSDKLog::Log("AnalyticsManagerBase : this = " + ToString() + " : GameStart : level = " + std::to_string(level));
}

void AnalyticsManagerBase::NotifyGameEnd(int score, bool success, int level, float gameDurationInSeconds,
                                         int gamesCount) {
  VeltoSDKLog::Log("AnalyticsManagerBase : this = " + ToString() + " : GameEnd : score = " + std::to_string(score) +
                   " | success = " + EventProperty::BoolText(success) + " | level = " + std::to_string(level) +
                   " | gameDurationInSeconds " + EventProperty::FloatText(gameDurationInSeconds) +
                   " | gamesCount = " + std::to_string(gamesCount));
}

}  // namespace VeltoInternal
