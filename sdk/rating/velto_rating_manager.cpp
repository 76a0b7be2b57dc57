/*
 * Configures the rate-box package once and feeds it the finished games that count as good. Awake
 * registers the singleton and passes the conditions, texts and settings to the box.
 * NotifyShowRatingOpportunity then filters each finished game, raises the box's custom counter and
 * asks it to show its dialog, sending tracking events along the way. Awake must have run first,
 * since it sets the limits.
 */
#include "sdk/rating/velto_rating_manager.h"

#include "platform/device.h"
#include "platform/services/ratebox.h"
#include "platform/world.h"
#include "sdk/core/velto_sdk.h"
#include "sdk/core/velto_singleton.h"

namespace VeltoInternal {
namespace {

engine::WorldStatic<engine::Ref<VeltoRatingManager>> g_instance;

bool Debug() { return SettingsOrDefaults().DebugRating(); }

}  // namespace

VeltoRatingManager* VeltoRatingManager::Instance() { return g_instance->get(); }

int32_t VeltoRatingManager::MinimumGameCountBeforeRating() {
  // Each getter picks its debug constant when the setting is on. With the present numbers only the
  // cooldown changes, from 86400 seconds to 0; the game count stays 5 and the delay 60.
  return Debug() ? debug_minimumGameCountBeforeRating : minimumGameCountBeforeRating;
}
int32_t VeltoRatingManager::DelayAfterLaunchBeforeRatingInSeconds() {
  return Debug() ? debug_delayAfterLaunchBeforeRatingInSeconds : delayAfterLaunchBeforeRatingInSeconds;
}
int32_t VeltoRatingManager::PostponeCooldownBeforeRatingInSeconds() {
  return Debug() ? debug_postponeCooldownBeforeRatingInSeconds : postponeCooldownBeforeRatingInSeconds;
}

void VeltoRatingManager::Awake() {
  // A duplicate stops here, so it does not initialise the box a second time.
  if (!RegisterSingletonWithWarning(*g_instance, this)) return;

  engine::RateBox& box = engine::RateBox::Instance();
  const std::string applicationIdentifier = engine::Device::ApplicationIdentifier();
  const std::string storeUrl = engine::RateBox::GetStoreUrl(applicationIdentifier, applicationIdentifier);

  engine::RateBoxConditions conditions;
  // The custom events are the good games counted by NotifyShowRatingOpportunity.
  conditions.minCustomEventsCount = MinimumGameCountBeforeRating();
  conditions.minSessionsCount = 0;
  conditions.delayAfterInstallInSeconds = static_cast<float>(DelayAfterLaunchBeforeRatingInSeconds());
  conditions.delayAfterLaunchInSeconds = static_cast<float>(DelayAfterLaunchBeforeRatingInSeconds());
  conditions.postponeCooldownInSeconds = static_cast<float>(PostponeCooldownBeforeRatingInSeconds());
  conditions.requireInternetConnection = true;

  engine::RateBoxTexts texts;
  texts.title = "Like the game?";
  texts.message = "Please take a moment to rate us.";
  texts.rateButtonText = "Rate";
  texts.postponeButtonText = "Later";
  texts.rejectButtonText = "";

  engine::RateBoxSettings settings;
  settings.useIOSReview = true;
  box.Init(storeUrl, conditions, texts, settings);
}

void VeltoRatingManager::OnDestroy() { ReleaseSingleton(*g_instance, this); }

void VeltoRatingManager::NotifyShowRatingOpportunity(bool bestScoreBeaten, bool success, int32_t level) {
  Velto::VeltoSDK::TrackEvent("rating_opportunity");
  // Without levels a beaten best score counts; with levels only success does. Level 3 with a new
  // best score but no success is therefore not counted.
  const bool counts = level == -1 ? bestScoreBeaten : success;
  VeltoSDKLog::Log(std::string("VeltoRatingManager : NotifyShowRatingOpportunity : isRatingOpportunity = ") +
                   VeltoSDKLog::BoolText(counts));
  if (!counts) return;

  engine::RateBox& box = engine::RateBox::Instance();
  VeltoSDKLog::Log("VeltoRatingManager : NotifyShowRatingOpportunity : IncrementCustomCounter");
  // Raised before the conditions are checked, so the game that has just ended is part of the
  // count.
  box.IncrementCustomCounter();
  VeltoSDKLog::Log("VeltoRatingManager : NotifyShowRatingOpportunity : ShowIfConditionsMet");
  Velto::VeltoSDK::TrackEvent("rating_tryShow");
  // This check only decides whether the event is sent. Show is called either way and leaves the
  // decision to the box.
  if (box.CheckConditionsAreMet()) Velto::VeltoSDK::TrackEvent("rating_show");
  box.Show();
}

}  // namespace VeltoInternal
