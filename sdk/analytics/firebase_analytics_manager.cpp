/*
 * Logs events to Firebase Analytics once the shared Firebase start has succeeded and been finished
 * on the main thread. The start's handler only raises an atomic flag; Update takes it, applies
 * privacy, stamps the A/B variant as a user property and sets initialised, which opens SendEvent.
 * Until then events are logged locally and dropped here, not queued. A cohort listener, removed in
 * OnDestroy, keeps the variant current afterwards.
 */
#include "sdk/analytics/firebase_analytics_manager.h"

#include "platform/services/firebase.h"
#include "sdk/analytics/cohort_variant.h"
#include "sdk/analytics/firebase_utility.h"
#include "sdk/core/manager_hooks.h"
#include "sdk/core/velto_sdk_log.h"
#include "sdk/privacy/velto_privacy_manager.h"

namespace VeltoInternal {

using Velto::EventProperty;
namespace fb = engine::firebase;

// True once the dependency check has completed, even with a failure, and possibly a frame before
// Update sets initialised; SendEvent therefore tests initialised instead.
bool FirebaseAnalyticsManager::IsInitialized() const { return FirebaseUtility::IsInitialized(); }

void FirebaseAnalyticsManager::InitializeAnalyticsManager() {
  AnalyticsManagerBase::InitializeAnalyticsManager();
  VeltoSDKLog::Log("FirebaseAnalyticsManager : Start");
  // The cohort usually arrives after the start (the remote fetch waits for the same Firebase
  // start): the variant stamped then would stay 0 for the whole run.
  if (cohortListener_ == 0)
    cohortListener_ = ABTestManagerHooks::onCohortSet().AddListener(
        [self = engine::Ref<FirebaseAnalyticsManager>(this)](const Velto::Cohort& _cohort) {
          // A cohort set before the start is finished is skipped here without loss, because Update
          // stamps the variant current at that time.
          if (self && self->initialised) self->StampVariant(_cohort.variantID);
        });
  // If the check has already completed, the handler runs inside this call and the next Update
  // finishes the start.
  FirebaseUtility::InitialiseFirebase([flag = delayedTask_](bool success) { RecordOutcome(*flag, success); });
}

void FirebaseAnalyticsManager::RecordOutcome(std::atomic<bool>& flag, bool success) {
  FirebaseUtility::LogFromAnyThread(std::string("FirebaseAnalyticsManager : OnInitialisationComplete : success = ") +
                                    EventProperty::BoolText(success));
  // A failure leaves the flag down, so Update does not finish the start and SendEvent goes on
  // refusing.
  if (success) flag.store(true);
}

void FirebaseAnalyticsManager::Update() {
  // Reads and clears the flag in one step, so one recorded success is finished once even if the
  // handler writes from another thread.
  if (!delayedTask_->exchange(false)) return;
  UpdatePrivacySettings();
  VeltoSDKLog::Log("FirebaseAnalyticsManager : DelayedTaskAfterFirebaseInitialisationComplete");
  StampVariant(CurrentCohortVariantID());
  initialised = true;
}

void FirebaseAnalyticsManager::OnDestroy() {
  if (cohortListener_ != 0) ABTestManagerHooks::onCohortSet().RemoveListener(cohortListener_);
  // Zero means no listener, so a repeated destroy removes nothing and a new initialisation may
  // register again.
  cohortListener_ = 0;
}

void FirebaseAnalyticsManager::StampVariant(int64_t _variant) {
  fb::Analytics::SetUserProperty("ABTestVariantID", std::to_string(_variant));
}

void FirebaseAnalyticsManager::UpdatePrivacySettings() {
  AnalyticsManagerBase::UpdatePrivacySettings();
  StartRoutine(ApplyPrivacyWhenFirebaseIsUp());
}

engine::Routine FirebaseAnalyticsManager::ApplyPrivacyWhenFirebaseIsUp() {
  // Consent is read after this wait, so what is applied is the player's choice when Firebase is
  // up, not the one at the time of the call.
  if (!FirebaseUtility::IsInitialized()) co_await engine::WaitUntil{[] { return FirebaseUtility::IsInitialized(); }};
  const bool track = VeltoPrivacyManager::IsAllowedToTrackData();
  VeltoSDKLog::Log(std::string("FirebaseAnalyticsManager : UpdatePrivacySettings : Analytics collection enabled : ") +
                   EventProperty::BoolText(track));
  fb::Analytics::SetUserProperty(fb::Analytics::kUserPropertyAllowAdPersonalizationSignals,
                                 EventProperty::BoolText(VeltoPrivacyManager::IsAllowedToPersonalizedAds()));
  fb::Analytics::SetCollectionEnabled(track);
}

void FirebaseAnalyticsManager::SendEvent(const std::string& eventName, const Velto::EventProperties& eventProperties) {
  // The base gets the name alone; the properties go into the line built below.
  AnalyticsManagerBase::SendEvent(eventName, {});
  std::string& line = VeltoSDKLog::Line();
  line += "FirebaseAnalyticsManager : SendEvent : eventName = ";
  line += eventName;
  EventProperty::AppendTo(line, eventProperties);
  VeltoSDKLog::Log(line);
  if (!initialised) {
    VeltoSDKLog::LogWarning("FirebaseAnalyticsManager : SendEvent : eventName = " + eventName +
                            " failed because firebase isn't intialised yet.");
    return;
  }
  if (eventProperties.empty()) {
    fb::Analytics::LogEvent(eventName);
    return;
  }
  // Kept between events with their texts' room: events are sent in frames of play.
  std::vector<fb::Parameter>& parameters = parameters_.Resize(eventProperties.size());
  for (size_t i = 0; i < eventProperties.size(); ++i) {
    parameters[i].name.assign(eventProperties[i].name);
    // AppendValueText adds to what is there: without the clear, a 3 written over an old "12" would
    // be sent as "123".
    parameters[i].value.clear();
    eventProperties[i].AppendValueText(parameters[i].value);
  }
  fb::Analytics::LogEvent(eventName, parameters);
}

}  // namespace VeltoInternal
