#pragma once
// The single entry point for analytics: consent gate, buffer until the back-ends are ready,
// common properties, and the fan-out to every back-end.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "sdk/analytics/analytics_manager_base.h"
#include "sdk/analytics/event_property.h"
#include "sdk/core/manager_hooks.h"

namespace VeltoInternal {

class TenjinManager;

/// An event held back until the back-ends are ready: the caller's properties only (the common
/// ones are added when it is finally sent), and never for Tenjin.
class StoredEvent {
 public:
  StoredEvent(std::string _name, Velto::EventProperties _properties)
      : name_(std::move(_name)), properties_(std::move(_properties)) {}
  const std::string& name() const { return name_; }
  const Velto::EventProperties& properties() const { return properties_; }

 private:
  std::string name_;
  Velto::EventProperties properties_;
};

class VeltoAnalyticsManager : public AnalyticsManagerHooks {
 public:
  /// The router, or null before it is created (and after it is destroyed).
  static VeltoAnalyticsManager* Instance();

  /// Keeps the first instance; a later copy destroys its own object.
  void Awake() override;
  void OnDestroy() override;

  /// True when there is at least one general back-end and each reports ready. Tenjin is not asked.
  bool IsInitialized() const;
  /// Creates the back-ends and starts the buffer flush; once, when consent is settled.
  void Initialize() override;
  void UpdatePrivacySettings() override;

  void TrackEvent(const std::string& eventName, bool sendToTenjin,
                  const Velto::EventProperties& eventProperties) override;
  void TrackEvent(const std::string& eventName, const Velto::EventProperties& eventProperties) {
    TrackEvent(eventName, false, eventProperties);
  }
  void TrackEvent(const std::string& eventName, bool sendToTenjin = false) { TrackEvent(eventName, sendToTenjin, {}); }

  void TrackGameStart(int level) override;
  void TrackGameEnd(int score, bool success, int level, float gameDurationInSeconds, int gamesCount) override;

  engine::Ref<TenjinManager> tenjinManager;
  std::vector<engine::Ref<AnalyticsManagerBase>> analyticsManagers;
  std::vector<StoredEvent> storedEvents;

 private:
  engine::Routine TrackStoredEvents();
  bool initializeCalled_ = false;
};

}  // namespace VeltoInternal
