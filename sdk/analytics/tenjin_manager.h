#pragma once
// The Tenjin attribution back-end: receives only the events flagged for it and the game count.
#include <string>
#include <vector>

#include "platform/component.h"
#include "sdk/analytics/event_property.h"

namespace engine::tenjin {
class Client;
}

namespace VeltoInternal {

class TenjinManager : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "TenjinManager";
  /// Game counts that produce a "<count>_games_completed" event.
  static const std::vector<int> trackGameCompletedEvent;

  /// Reads the API key from the environment ("HEIST_TENJIN_API_KEY") or the services file
  /// ("tenjin.apiKey"); the key is never built in, logged or recorded in clear.
  void Awake() override;

  void InitializeAnalyticManager();
  void Connect();
  void UpdatePrivacySettings();
  /// Sends the name with the A/B variant as its value; the properties are only logged.
  void SendEvent(const std::string& eventName, const Velto::EventProperties& eventProperties);
  void NotifyGameEnd(int gamesCount);
  /// Back from the background: connect again, which re-applies the consent.
  void OnApplicationPause(bool paused) override;

  /// The service handle; null until Connect. Valid for the run.
  engine::tenjin::Client* instance = nullptr;
  bool started = false;
  /// The application's Tenjin API key: 32 upper-case letters and digits.
  std::string apiKey;
};

}  // namespace VeltoInternal
