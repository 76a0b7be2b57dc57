#pragma once
// The single entry point for analytics: consent gate, buffer until the back-ends are ready,
// common properties, and the fan-out to every back-end.
#include <cstdint>
#include <deque>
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

/// Events held for one general back-end while it is not ready, oldest first.
struct HeldEvents {
  std::deque<StoredEvent> events;
  int64_t dropped = 0;  // lost to the bound, oldest first
};

class VeltoAnalyticsManager : public AnalyticsManagerHooks {
 public:
  /// The most events held for one back-end (and before the back-ends exist); past it the
  /// oldest is dropped, with a warning. A back-end that never gets ready costs at most this.
  static constexpr size_t kMaxHeldEvents = 512;

  /// The router, or null before it is created (and after it is destroyed).
  static VeltoAnalyticsManager* Instance();

  /// Keeps the first instance; a later copy destroys its own object.
  void Awake() override;
  void OnDestroy() override;

  /// True when there is at least one general back-end and each reports ready. Tenjin is not asked.
  /// Each back-end is served as soon as it is ready itself; this only says all of them are.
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
  /// Events tracked before the back-ends exist; handed to each back-end at Initialize.
  std::deque<StoredEvent> storedEvents;
  int64_t storedDropped = 0;
  /// After Initialize: what is held for each entry of analyticsManagers.
  std::vector<HeldEvents> heldEvents;

 private:
  engine::Routine TrackStoredEvents();
  bool HasReplayDue() const;
  /// Makes `sent` the sent properties (the common ones first) and logs the line that shows them.
  void SentProperties(Velto::EventProperties& sent, const std::string& eventName, bool sendToTenjin,
                      const Velto::EventProperties& eventProperties) const;
  static void Hold(std::deque<StoredEvent>& events, int64_t& dropped, const std::string& heldFor,
                   const std::string& eventName, const Velto::EventProperties& eventProperties);
  bool initializeCalled_ = false;
  bool sending_ = false;  // inside TrackEvent's calls to the back-ends
  // Room for the properties of the events sent (the common ones and the caller's).
  static constexpr size_t kSentRoom = 16;
  Velto::ReusedList<Velto::EventProperty> sentScratch_{kSentRoom, Velto::PropertyWithRoom};
  std::vector<engine::Ref<AnalyticsManagerBase>> backEndsScratch_;
};

}  // namespace VeltoInternal
