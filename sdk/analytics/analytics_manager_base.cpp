/*
 * Gives analytics managers a default behaviour that only writes to the log: each notification
 * becomes one line that names the object and its type, and nothing is sent from here.
 * AppendDescription makes that name for all of them, either straight into a line being built or
 * through ToString.
 */
#include "sdk/analytics/analytics_manager_base.h"

#include "platform/game_object.h"
#include "sdk/core/velto_sdk_log.h"

namespace VeltoInternal {

using Velto::EventProperty;

std::string AnalyticsManagerBase::ToString() const {
  std::string out;
  AppendDescription(out);
  return out;
}

void AnalyticsManagerBase::AppendDescription(std::string& out) const {
  // Views on both sides give the conditional one type and avoid copying the name. An object called
  // "Stats" whose TypeName() is "Foo" reads "Stats (VeltoInternal.Foo)".
  out += gameObject() ? std::string_view(gameObject()->name) : std::string_view("null");
  out += " (VeltoInternal.";
  out += TypeName();
  out += ')';
}

void AnalyticsManagerBase::InitializeAnalyticsManager() {
  VeltoSDKLog::Log("AnalyticsManagerBase : InitializeAnalyticsManager : " + ToString());
}

void AnalyticsManagerBase::UpdatePrivacySettings() {
  VeltoSDKLog::Log("AnalyticsManagerBase : UpdatePrivacySettings : " + ToString());
}

void AnalyticsManagerBase::SendEvent(const std::string& eventName, const Velto::EventProperties& eventProperties) {
  // Built in place in the log's own line, so a frequent event needs no chain of temporary strings
  // as the notifications below do.
  std::string& line = VeltoSDKLog::Line();
  line += "AnalyticsManagerBase : this = ";
  AppendDescription(line);
  line += " : SendEvent : eventName = ";
  line += eventName;
  EventProperty::AppendTo(line, eventProperties);
  VeltoSDKLog::Log(line);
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
