#pragma once
// The base of the general analytics back-ends: every operation has a logging default, so a
// back-end overrides only what its service needs.
#include <string>

#include "platform/component.h"
#include "sdk/analytics/event_property.h"

namespace VeltoInternal {

class AnalyticsManagerBase : public engine::Behaviour {
 public:
  /// Ready to receive events; the default back-end is ready at once.
  virtual bool IsInitialized() const { return true; }
  virtual void InitializeAnalyticsManager();
  virtual void UpdatePrivacySettings();
  virtual void SendEvent(const std::string& eventName, const Velto::EventProperties& eventProperties);
  virtual void NotifyGameStart(int level);
  virtual void NotifyGameEnd(int score, bool success, int level, float gameDurationInSeconds, int gamesCount);

  /// "<object name> (VeltoInternal.<class name>)", as log lines show a back-end.
  std::string ToString() const;
  /// The same, appended to `out`.
  void AppendDescription(std::string& out) const;

 protected:
  /// The class name, without namespace.
  virtual const char* TypeName() const = 0;
};

}  // namespace VeltoInternal
