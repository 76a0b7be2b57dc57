/*
 * Checks the player's consent, adds three common properties to an event and hands it to the
 * general back-ends, holding it for those that can't take it yet. The game start and end calls go
 * through TrackEvent too. Events wait in storedEvents until Initialize creates the back-ends, then
 * in a list per back-end in heldEvents, which the TrackStoredEvents routine empties. heldEvents
 * and analyticsManagers are matched by index, so both must keep the same order. Tenjin stands
 * apart: TrackEvent passes it an event only if the caller asks and a general back-end is ready.
 */
#include "sdk/analytics/velto_analytics_manager.h"

#include "platform/device.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "sdk/analytics/cohort_variant.h"
#include "sdk/analytics/facebook_sdk_manager.h"
#include "sdk/analytics/firebase_analytics_manager.h"
#include "sdk/analytics/tenjin_manager.h"
#include "sdk/core/velto_sdk.h"
#include "sdk/core/velto_sdk_log.h"
#include "sdk/core/velto_singleton.h"
#include "sdk/core/velto_utility.h"
#include "sdk/privacy/velto_privacy_manager.h"

namespace VeltoInternal {
namespace {

using Velto::EventProperty;

engine::WorldStatic<engine::Ref<VeltoAnalyticsManager>> g_instance;

// A refused event is only logged, not held, so consent given later does not bring it back.
void LogRefused(const std::string& eventName) {
  VeltoSDKLog::Log("VeltoAnalyticsManager : TrackEvent : eventName = " + eventName +
                   " can't be send because of privacy settings");
}

}  // namespace

VeltoAnalyticsManager* VeltoAnalyticsManager::Instance() { return g_instance->get(); }

void VeltoAnalyticsManager::Awake() {
  // Only the instance that wins the singleton takes the core's hook slot, so a duplicate can't
  // replace the working router there.
  if (RegisterSingletonSilent(*g_instance, this)) RegisterAsCurrent();
}

void VeltoAnalyticsManager::OnDestroy() {
  ReleaseSingleton(*g_instance, this);
  ReleaseCurrent();
}

// Without the check for an empty list the loop would answer true before Initialize has made a
// back-end. A null entry counts as not ready.
bool VeltoAnalyticsManager::IsInitialized() const {
  if (analyticsManagers.empty()) return false;
  for (const auto& backEnd : analyticsManagers)
    if (!backEnd || !backEnd->IsInitialized()) return false;
  return true;
}

// The order here keeps early events in sequence: the back-ends are created, each gets its own copy
// of storedEvents, and only then are they initialized. A back-end that is ready at once, or an
// event tracked during its start, finds the older events already queued ahead.
void VeltoAnalyticsManager::Initialize() {
  if (initializeCalled_) return;  // the back-ends exist once
  initializeCalled_ = true;
  tenjinManager = VeltoUtility::CreateSubManager<TenjinManager>(transform());
  analyticsManagers.emplace_back(VeltoUtility::CreateSubManager<FacebookSDKManager>(transform()));
  analyticsManagers.emplace_back(VeltoUtility::CreateSubManager<FirebaseAnalyticsManager>(transform()));
  // What was tracked before is owed to every back-end, each served when it is ready.
  heldEvents.assign(analyticsManagers.size(), HeldEvents{});
  for (HeldEvents& held : heldEvents) held.events.assign(storedEvents.begin(), storedEvents.end());
  storedEvents.clear();
  for (auto& backEnd : analyticsManagers)
    if (backEnd) backEnd->InitializeAnalyticsManager();
  if (tenjinManager) tenjinManager->InitializeAnalyticManager();
  StartRoutine(TrackStoredEvents());
}

bool VeltoAnalyticsManager::HasReplayDue() const {
  for (size_t i = 0; i < analyticsManagers.size() && i < heldEvents.size(); ++i)
    if (!heldEvents[i].events.empty() && analyticsManagers[i] && analyticsManagers[i]->IsInitialized()) return true;
  return false;
}

engine::Routine VeltoAnalyticsManager::TrackStoredEvents() {
  // Each back-end replays what it is owed once it is ready; one that never is holds no other.
  for (;;) {
    co_await engine::WaitUntil{[this] { return HasReplayDue(); }};
    for (size_t i = 0; i < analyticsManagers.size() && i < heldEvents.size(); ++i) {
      AnalyticsManagerBase* backEnd = analyticsManagers[i].get();
      if (!backEnd || !backEnd->IsInitialized() || heldEvents[i].events.empty()) continue;
      // Take the list first: what is tracked while replaying goes straight out.
      std::deque<StoredEvent> events;
      events.swap(heldEvents[i].events);
      for (const StoredEvent& e : events) {
        VeltoSDKLog::Log("VeltoAnalyticsManager : TrackStoredEvents : " + e.name());
        // Consent is asked again for each event, since it may have been withdrawn during the wait.
        // A refused event is already off the held list, so it is gone for this back-end.
        if (!VeltoPrivacyManager::IsAllowedToTrackData()) {
          LogRefused(e.name());
          continue;
        }
        Velto::EventProperties sent;
        // The common properties are added now, so a replayed event carries the reachability and
        // cohort of the moment it is sent, not of the moment it was tracked. The false only feeds
        // the log line.
        SentProperties(sent, e.name(), false, e.properties());
        backEnd->SendEvent(e.name(), sent);
      }
    }
  }
}

void VeltoAnalyticsManager::UpdatePrivacySettings() {
  for (auto& backEnd : analyticsManagers)
    if (backEnd) backEnd->UpdatePrivacySettings();
  if (tenjinManager) tenjinManager->UpdatePrivacySettings();
}

// Makes room before adding, so this call never grows a list past kMaxHeldEvents. With 512 events
// held, the next one pushes out the first, and dropped becomes 1 and is warned about; losses 2 to
// 99 are silent and the 100th warns again.
void VeltoAnalyticsManager::Hold(std::deque<StoredEvent>& events, int64_t& dropped, const std::string& heldFor,
                                 const std::string& eventName, const Velto::EventProperties& eventProperties) {
  if (events.size() >= kMaxHeldEvents) {
    const std::string oldest = events.front().name();
    events.pop_front();
    ++dropped;
    // The first loss, then every hundredth: the count says how much was missed.
    if (dropped == 1 || dropped % 100 == 0)
      VeltoSDKLog::LogWarning("VeltoAnalyticsManager : TrackEvent : events buffer of " + heldFor +
                              " full : oldest event dropped | eventName = " + oldest +
                              " | dropped = " + std::to_string(dropped));
  }
  events.emplace_back(eventName, eventProperties);
}

// The common properties take the first three places and the caller's follow: two caller properties
// make a list of five, with the first of them at index 3. Each entry gets both a new name and a
// new value, so a reused list shows nothing of the previous event.
void VeltoAnalyticsManager::SentProperties(Velto::EventProperties& sent, const std::string& eventName,
                                           bool sendToTenjin, const Velto::EventProperties& eventProperties) const {
  // Filled in place, property by property: a list kept from the last event keeps its texts' room.
  if (sent.size() != eventProperties.size() + 3) sent.resize(eventProperties.size() + 3, Velto::EventProperty("", false));
  sent[0].Assign("veltoSDK_version", Velto::VeltoSDK::version);
  sent[1].Assign("internetReachability", engine::Device::ReachabilityName(engine::Device::InternetReachability()));
  sent[2].name.assign("ABTestVariantID");
  sent[2].value = CurrentCohortVariantID();
  for (size_t i = 0; i < eventProperties.size(); ++i) {
    Velto::EventProperty& to = sent[i + 3];
    const Velto::EventProperty& from = eventProperties[i];
    if (const auto* text = std::get_if<std::string>(&from.value)) {
      to.Assign(from.name, *text);
    } else {
      to.name.assign(from.name);
      to.value = from.value;
    }
  }
  std::string& line = VeltoSDKLog::Line();
  line += "VeltoAnalyticsManager : TrackEvent : eventName = ";
  line += eventName;
  EventProperty::AppendTo(line, sent);
  line += " | sendToTenjin = ";
  line += EventProperty::BoolText(sendToTenjin);
  VeltoSDKLog::Log(line);
}

void VeltoAnalyticsManager::TrackEvent(const std::string& eventName, bool sendToTenjin,
                                       const Velto::EventProperties& eventProperties) {
  if (!VeltoPrivacyManager::IsAllowedToTrackData()) {
    LogRefused(eventName);
    return;
  }
  // Made only when an event is held: a sent one (in play, the ad answers) takes no memory.
  const auto storedLine = [&eventName] {
    return "VeltoAnalyticsManager : TrackEvent : eventName = " + eventName + " has been stored in events buffer";
  };
  if (analyticsManagers.empty()) {
    VeltoSDKLog::Log(storedLine());
    // StoredEvent has no field for sendToTenjin, so an event stored here won't go to Tenjin even
    // if the caller asked for it.
    Hold(storedEvents, storedDropped, "VeltoAnalyticsManager", eventName, eventProperties);
    return;
  }
  // A back-end still owed older events gets this one after them, in order.
  auto ready = [this](size_t i) {
    return analyticsManagers[i] && analyticsManagers[i]->IsInitialized() &&
           (i >= heldEvents.size() || heldEvents[i].events.empty());
  };
  bool anyReady = false;
  for (size_t i = 0; i < analyticsManagers.size(); ++i) anyReady |= ready(i);
  heldEvents.resize(analyticsManagers.size());
  if (!anyReady) {
    // Held for all: like an event of the idle router, it never reaches Tenjin.
    VeltoSDKLog::Log(storedLine());
    for (size_t i = 0; i < analyticsManagers.size(); ++i)
      Hold(heldEvents[i].events, heldEvents[i].dropped,
           analyticsManagers[i] ? analyticsManagers[i]->gameObject()->name : "?", eventName, eventProperties);
    return;
  }
  // The sent list and the copy of the back-ends are kept between events, with their room; an
  // event tracked from inside a back-end's call (none does today) gets lists of its own.
  Velto::EventProperties ownSent;
  std::vector<engine::Ref<AnalyticsManagerBase>> ownBackEnds;
  // When the flag is already set, an outer TrackEvent is still reading the scratch lists;
  // refilling them here would change that event's properties and receivers midway.
  const bool nested = sending_;
  Velto::EventProperties& sent = nested ? ownSent : sentScratch_.Resize(eventProperties.size() + 3);
  backEndsScratch_.reserve(4);
  std::vector<engine::Ref<AnalyticsManagerBase>>& backEnds = nested ? ownBackEnds : backEndsScratch_;
  sending_ = true;
  // Puts the flag back on the way out, also when a back-end throws. A nested call restores true,
  // so the outer one still counts as sending.
  struct Done {
    bool& flag;
    bool was;
    ~Done() { flag = was; }
  } done{sending_, nested};
  SentProperties(sent, eventName, sendToTenjin, eventProperties);
  // Tenjin gets the name without the properties, and is not asked whether it is ready.
  if (sendToTenjin && tenjinManager) tenjinManager->SendEvent(eventName, {});
  // A copy of the list: a back-end's call may not change whom this event reaches.
  backEnds.assign(analyticsManagers.begin(), analyticsManagers.end());
  for (size_t i = 0; i < backEnds.size(); ++i) {
    if (!backEnds[i]) continue;
    // Asked again at each turn, as readiness may change during the sends. If the first back-end is
    // ready and the second is not, the first gets the event now and the second gets it from the
    // replay.
    if (ready(i)) {
      backEnds[i]->SendEvent(eventName, sent);
    } else if (i < heldEvents.size()) {
      VeltoSDKLog::Log(storedLine() + " of " + backEnds[i]->gameObject()->name);
      Hold(heldEvents[i].events, heldEvents[i].dropped, backEnds[i]->gameObject()->name, eventName, eventProperties);
    }
  }
}

// Level 7 sends game_start with the level as text, then game_start_level_7; a negative level sends
// only game_start. The NotifyGameStart calls bypass TrackEvent, so they need the consent check
// here and are not held for a back-end that isn't ready.
void VeltoAnalyticsManager::TrackGameStart(int level) {
  if (!VeltoPrivacyManager::IsAllowedToTrackData()) {
    LogRefused("game_start");
    return;
  }
  VeltoSDKLog::Log("VeltoAnalyticsManager : TrackGameStart : level = " + std::to_string(level));
  for (auto& backEnd : analyticsManagers)
    if (backEnd) backEnd->NotifyGameStart(level);
  TrackEvent("game_start", false, {{"level", std::to_string(level)}});
  if (level >= 0) TrackEvent("game_start_level_" + std::to_string(level));
}

// A won game on level 3 tracks game_end, game_end_success, game_end_level_3 and
// game_end_success_level_3, in that order; a negative level leaves only the first two. gamesCount
// reaches the managers through the NotifyGameEnd calls alone, as none of these events carries it.
void VeltoAnalyticsManager::TrackGameEnd(int score, bool success, int level, float gameDurationInSeconds,
                                         int gamesCount) {
  if (!VeltoPrivacyManager::IsAllowedToTrackData()) {
    LogRefused("game_end");
    return;
  }
  VeltoSDKLog::Log("VeltoAnalyticsManager : TrackGameCompleted : score = " + std::to_string(score) +
                   " | success = " + EventProperty::BoolText(success) + " | level = " + std::to_string(level) +
                   " | gameDurationInSeconds " + EventProperty::FloatText(gameDurationInSeconds) +
                   " | gamesCount = " + std::to_string(gamesCount));
  if (tenjinManager) tenjinManager->NotifyGameEnd(gamesCount);
  for (auto& backEnd : analyticsManagers)
    if (backEnd) backEnd->NotifyGameEnd(score, success, level, gameDurationInSeconds, gamesCount);
  TrackEvent("game_end", false,
             {{"score", int32_t{score}},
              {"success", success},
              {"level", int32_t{level}},
              {"gameDurationInSeconds", gameDurationInSeconds}});
  TrackEvent(success ? "game_end_success" : "game_end_fail");
  if (level >= 0) {
    const std::string suffix = std::to_string(level);
    TrackEvent("game_end_level_" + suffix);
    TrackEvent((success ? "game_end_success_level_" : "game_end_fail_level_") + suffix);
  }
}

}  // namespace VeltoInternal
