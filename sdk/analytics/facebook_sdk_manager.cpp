#include "sdk/analytics/facebook_sdk_manager.h"

#include <string>
#include <type_traits>
#include <variant>

#include "platform/object.h"
#include "platform/services/facebook.h"
#include "sdk/core/velto_sdk_log.h"
#include "sdk/privacy/velto_privacy_manager.h"

namespace VeltoInternal {

using Velto::EventProperty;
namespace fbk = engine::facebook;

void FacebookSDKManager::InitializeAnalyticsManager() {
  AnalyticsManagerBase::InitializeAnalyticsManager();
  // Entries of the events' dictionary made now, with room for names and texts of 32 characters:
  // events are sent in frames of play.
  constexpr size_t kRoom = 16;
  spareParameters_.reserve(kRoom);
  while (spareParameters_.size() < kRoom) {
    std::string name;
    name.reserve(32);
    std::string text;
    text.reserve(32);
    fbk::Parameters one;
    one.emplace(std::move(name), fbk::ParameterValue(std::move(text)));
    spareParameters_.push_back(one.extract(one.begin()));
  }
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
  std::string& line = VeltoSDKLog::Line();
  line += "FacebookSDKManager : SendEvent : eventName = ";
  line += eventName;
  EventProperty::AppendTo(line, eventProperties);
  VeltoSDKLog::Log(line);
  if (!initialized) return;
  // The dictionary's entries are kept between events, names and texts with their room, and
  // filled again: events are sent in frames of play.
  while (!parameters_.empty()) spareParameters_.push_back(parameters_.extract(parameters_.begin()));
  for (const EventProperty& p : eventProperties) {
    fbk::Parameters::node_type entry;
    if (spareParameters_.empty()) {
      entry = fbk::Parameters{{p.name, fbk::ParameterValue{}}}.extract(p.name);
    } else {
      entry = std::move(spareParameters_.back());
      spareParameters_.pop_back();
      entry.key().assign(p.name);
    }
    std::visit(
        [&entry](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::string>) {
            if (auto* text = std::get_if<std::string>(&entry.mapped())) {
              text->assign(v);
              return;
            }
          }
          entry.mapped() = v;
        },
        p.value);
    // A dictionary holds a name once; the first value is kept rather than losing the event.
    auto inserted = parameters_.insert(std::move(entry));
    if (!inserted.inserted) {
      spareParameters_.push_back(std::move(inserted.node));
      VeltoSDKLog::LogWarning("FacebookSDKManager : SendEvent : eventName = " + eventName + " : duplicate property " +
                              p.name + " ignored");
    }
  }
  fbk::Sdk::LogAppEvent(eventName, std::nullopt, parameters_);
}

void FacebookSDKManager::NotifyGameEnd(int score, bool success, int level, float gameDurationInSeconds,
                                       int gamesCount) {
  AnalyticsManagerBase::NotifyGameEnd(score, success, level, gameDurationInSeconds, gamesCount);
  if (initialized && level >= 0)
    fbk::Sdk::LogAppEvent("fb_mobile_level_achieved", std::nullopt, {{"fb_level", int32_t{level}}});
}

}  // namespace VeltoInternal
