/*
 * Decides when the game's ads may show and reports the steps as analytics events. Initialize() has
 * to come first: it builds the one adapter, and until then requests to show an ad only warn or do
 * nothing. Requests go down to the adapter, and its outcomes come back through the Notify methods,
 * which report them, restart the interstitial clocks or call the game's callbacks. Launch and
 * resume interstitials each run as an ask, a wait for a load with a timeout, and a show; two flags
 * and the named timers carry that state between calls. A regular interstitial has no such wait.
 */
#include "sdk/ads/velto_ads_manager.h"

#include <chrono>

#include "platform/device.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "sdk/ads/ads_manager_base.h"
#include "sdk/ads/ads_text.h"
#include "sdk/ads/iron_source_manager.h"
#include "sdk/core/main_thread_dispatcher.h"
#include "sdk/core/velto_sdk.h"
#include "sdk/core/velto_sdk_log.h"
#include "sdk/core/velto_singleton.h"
#include "sdk/core/velto_utility.h"

namespace VeltoInternal {
namespace {

using Velto::EventProperty;

engine::WorldStatic<engine::Ref<VeltoAdsManager>> g_instance;

// Through double, so whole and binary-exact durations (30 s) come out exact.
float SecondsSince(engine::WallClock::time_point then) {
  return static_cast<float>(std::chrono::duration<double>(engine::Time::Now() - then).count());
}

std::string Seconds(float value) { return AdsNumberText(value); }
const char* Bool(bool value) { return VeltoSDKLog::BoolText(value); }

// The network's load answers come in frames of play: their event names are made once, before,
// and their properties filled into a list kept with its texts' room.
const std::string kInterstitialFetchSuccess = "interstitial_fetch_success";
const std::string kRewardedFetchSuccess = "rewarded_fetch_success";

// Shared by the interstitial and the rewarded load reports, so its contents hold only until the
// next report fills it again.
Velto::ReusedList<EventProperty> g_loadedProperties(3, Velto::PropertyWithRoom);

Velto::EventProperties& LoadedProperties(float loadDurationInSeconds, const std::string& guid,
                                         const std::string& network) {
  Velto::EventProperties& properties = g_loadedProperties.Resize(3);
  // The entries keep their values from the load before, so each of the three has to be assigned on
  // every call.
  properties[0].Assign("loadDurationInSeconds", loadDurationInSeconds);
  properties[1].Assign("guid", guid);
  properties[2].Assign("network", network);
  return properties;
}

void LogLoaded(const char* what, float loadDurationInSeconds, const std::string& guid, const std::string& network) {
  std::string& line = VeltoSDKLog::Line();
  AppendLoadedLine(line, "VeltoAdsManager", what, loadDurationInSeconds, guid, network);
  VeltoSDKLog::Log(line);
}

const char* ReachabilitySuffix() {
  switch (engine::Device::InternetReachability()) {
    case engine::NetworkReachability::ReachableViaLocalAreaNetwork: return "_wifi";
    case engine::NetworkReachability::ReachableViaCarrierDataNetwork: return "_cellular";
    // Leaves the switch for the return below, which also answers a value outside the enumerators,
    // so the suffix is never null.
    case engine::NetworkReachability::NotReachable: break;
  }
  return "_noNet";
}

// Looked for anywhere in the network's error text, with exact case: "Load failed: No ad to show"
// counts as no fill, "no ad to show" does not.
constexpr const char* kNoFill = "No ad to show";

}  // namespace

VeltoAdsManager* VeltoAdsManager::Instance() { return g_instance->get(); }

// Read afresh on each call and not cached here, so replaced rules count from the next decision on;
// timers already started keep their old delay.
const AdsAdvancedSettings& VeltoAdsManager::AdsAdvancedSettings() { return SettingsOrDefaults().AdsAdvancedSettings(); }

std::string VeltoAdsManager::ToString() const {
  return (gameObject() ? gameObject()->name : std::string("null")) + " (VeltoInternal.VeltoAdsManager)";
}

void VeltoAdsManager::Awake() {
  // Only the instance that gets the singleton slot becomes the current receiver of the ads hooks,
  // so a duplicate does not take over the calls meant for the first.
  if (RegisterSingletonSilent(*g_instance, this)) RegisterAsCurrent();
}

void VeltoAdsManager::OnDestroy() {
  // The settings event outlives this object; a stale listener would call into freed memory.
  if (listeningToSettings_) VeltoSDKSettings::onSettingsChange_AdsAdvancedSettings().RemoveListener(settingsListener_);
  listeningToSettings_ = false;
  ReleaseSingleton(*g_instance, this);
  ReleaseCurrent();
}

// ---------------------------------------------------------------- sending

void VeltoAdsManager::SendEvent(const std::string& eventName, bool sendToTenjin,
                                const Velto::EventProperties& eventProperties) {
  // Without an analytics manager the event is dropped with a warning; it is not queued for later.
  if (AnalyticsManagerHooks* analytics = AnalyticsManagerHooks::Current())
    analytics->TrackEvent(eventName, sendToTenjin, eventProperties);
  else
    VeltoSDKLog::LogWarning("VeltoAdsManager : SendEvent : no analytics manager for " + eventName);
}

void VeltoAdsManager::SendEventWithReachability(const std::string& eventName) {
  SendEvent(eventName);
  // For example "reward_opportunity_notAvailable" is followed by
  // "reward_opportunity_notAvailable_wifi", so the plain name gives the total and the second one
  // splits it by connection.
  SendEvent(eventName + ReachabilitySuffix());
}

// ---------------------------------------------------------------- initialisation

void VeltoAdsManager::Initialize() {
  if (initialized_) {
    // One adapter per run: a second call would load every format twice.
    VeltoSDKLog::LogWarning("VeltoAdsManager : Initialize : already initialized");
    return;
  }
  // Set before any work is done, so a call that comes back in while the adapter starts is turned
  // away as well.
  initialized_ = true;
  VeltoSDKLog::Log("VeltoAdsManager : Initialize");
  MainThreadDispatcher::initMainThreadDispatcher(false);
  // Starts both clocks now. Left at their default time points they would measure from the clock's
  // epoch, and the first opportunity would pass any delay.
  ResetInterstitialCounter();
  // Stored before its own initialisation runs, so an outcome reported during that, such as
  // NotifyBannerCreated leading on to ShowBanner, already finds the adapter.
  adsManager = VeltoUtility::CreateSubManager<IronSourceManager>(transform());
  if (adsManager) adsManager->InitializeAdsManager();
  // Inside the class the method hides the type of the same name, hence the qualified type here and
  // in the methods below.
  const VeltoInternal::AdsAdvancedSettings& s = AdsAdvancedSettings();
  if (s.interstitialAtLaunch) {
    NotifyInterstitialLaunchOpportunity(s.launchInterstitialDelay);
  } else {
    // Launch ads are off for now, but later settings may turn them on. This is the moment the
    // launch delay would have started, and OnSettingsChange_InterstitialAtLaunch measures from it.
    interstitialAtLaunchUsualOpportunityTime = engine::Time::Now();
    settingsListener_ = VeltoSDKSettings::onSettingsChange_AdsAdvancedSettings().AddListener(
        [this] { OnSettingsChange_InterstitialAtLaunch(); });
    // Tells OnDestroy that settingsListener_ holds a real id; when launch ads were on from the
    // start, no listener is ever added.
    listeningToSettings_ = true;
  }
}

void VeltoAdsManager::UpdatePrivacySettings() {
  VeltoSDKLog::Log("VeltoAdsManager : UpdatePrivacySettings");
  if (adsManager) adsManager->UpdatePrivacySettings();
}

// ---------------------------------------------------------------- counters

void VeltoAdsManager::ResetInterstitialCounter() {
  // The resume clock restarts together with the regular one, so any interstitial also holds back
  // the next resume ad. ResetResumeCounter alone leaves the regular clock running.
  ResetResumeCounter();
  lastInterstitialTime = engine::Time::Now();
}

void VeltoAdsManager::ResetResumeCounter() { lastResumeInterstitialTime = engine::Time::Now(); }

// Last step of the regular, launch and resume paths. The clocks restart here, which covers the
// time the ad is up, and again in NotifyInterstitialEnd, so the delay that counts in the end runs
// from the close.
void VeltoAdsManager::ShowInterstitial() {
  VeltoSDKLog::Log("VeltoAdsManager : ShowInterstitial");
  if (adsManager && adsManager->InterstitialAvailable()) adsManager->ShowInterstitial();
  ResetInterstitialCounter();
}

// ---------------------------------------------------------------- regular interstitial

void VeltoAdsManager::NotifyInterstitialOpportunity() {
  if (!adsManager) {
    VeltoSDKLog::LogWarning("VeltoAdsManager : NotifyInterstitialOpportunity : No ads manager set up");
    return;
  }
  const float elapsed = SecondsSince(lastInterstitialTime);
  const float delay = AdsAdvancedSettings().delayBetweenInterstitial;
  VeltoSDKLog::Log("VeltoAdsManager : NotifyInterstitialOpportunity : elapsedTimeSinceLastInterstitial = " +
                   Seconds(elapsed) + "s/" + Seconds(delay) + "s");
  // Sent before the delay is checked, so opportunities that come too early are counted too; only
  // the trigger events below are limited to those that pass.
  SendEvent("interstitial_opportunity");
  // Asked once and kept, so the opportunity and trigger events of one call agree with each other
  // and with what is shown.
  const bool ready = adsManager->InterstitialAvailable();
  if (ready)
    SendEvent("inter_opportunity_available");
  else
    SendEventWithReachability("inter_opportunity_notAvailable");
  // The bound itself passes: with a delay of 30 s, 29.5 s returns here and exactly 30 s goes on to
  // the trigger.
  if (elapsed < delay) {
    VeltoSDKLog::Log("VeltoAdsManager : NotifyInterstitialOpportunity : Interstitial can only be displayed every " +
                     Seconds(delay) + "s. Time since last interstitial : " + Seconds(elapsed) + "s.");
    return;
  }
  VeltoSDKLog::Log("VeltoAdsManager : NotifyInterstitialOpportunity : Interstitial Trigger");
  SendEvent("interstitial_trigger", true);
  if (ready) {
    VeltoSDKLog::Log("VeltoAdsManager : NotifyInterstitialOpportunity : Interstitial Available");
    SendEvent("inter_trigger_available");
    ShowInterstitial();
  } else {
    VeltoSDKLog::Log("VeltoAdsManager : NotifyInterstitialOpportunity : Interstitial Not Available");
    // A missed regular trigger is not remembered and does not restart the clocks, so the next
    // opportunity may trigger straight away.
    SendEventWithReachability("inter_trigger_notAvailable");
  }
}

// ---------------------------------------------------------------- launch interstitial

void VeltoAdsManager::NotifyInterstitialLaunchOpportunity(float delay) {
  SendEvent("inter_launch_opportunity");
  SendEvent("inter_launch_opportunity_taken", false, {EventProperty("delay", delay)});
  VeltoSDKLog::Log("VeltoAdsManager : NotifyInterstitialLaunchOpportunity : delay = " + Seconds(delay));
  // Zero and negative delays ask at once. OnSettingsChange_InterstitialAtLaunch passes a negative
  // rest when the usual moment has already gone by.
  if (delay > 0)
    Invoke(kLaunchAskTimer, delay, [this] { AskInterstitialAtLaunch(); });
  else
    AskInterstitialAtLaunch();
}

// Gives the launch interstitial a second chance when the setting is turned on after Initialize, as
// long as the change does not come too late.
void VeltoAdsManager::OnSettingsChange_InterstitialAtLaunch() {
  const VeltoInternal::AdsAdvancedSettings& s = AdsAdvancedSettings();
  VeltoSDKLog::Log("VeltoAdsManager : OnSettingsChange_InterstitialAtLaunch : interstitialAtLaunch = " +
                   std::string(Bool(s.interstitialAtLaunch)));
  if (!s.interstitialAtLaunch) return;
  const float elapsed = SecondsSince(interstitialAtLaunchUsualOpportunityTime);
  // With a launch delay of 5 s and an additional 10 s allowed, a change after 3 s passes (3 <= 15)
  // and asks in 5 - 3 = 2 s, when a launch ad would have come anyway. After 12 s the rest is -7,
  // so the ask comes at once. After 16 s the chance is gone.
  if (elapsed <= s.launchInterstitialMaxAdditionalDelayDueToRemoteSettingsFetch + s.launchInterstitialDelay)
    NotifyInterstitialLaunchOpportunity(s.launchInterstitialDelay - elapsed);
}

void VeltoAdsManager::AskInterstitialAtLaunch() {
  // The ask may come directly and not from the timer; a timer still pending would then ask a
  // second time.
  CancelInvoke(kLaunchAskTimer);
  VeltoSDKLog::Log("VeltoAdsManager : AskInterstitialAtLaunch");
  SendEvent("inter_launch_ask");
  if (InterstitialAvailable()) {
    SendEvent("inter_launch_ask_available");
    ShowInterstitialAtLaunch();
  } else {
    SendEvent("inter_launch_ask_notAvailable");
    // Drops the timeout of an earlier wait, which could otherwise end the new one too soon.
    CancelInvoke(kLaunchTimeOutTimer);
    // From here NotifyInterstitialLoaded shows the ad as soon as one loads, unless the timeout
    // clears the flag first.
    showLaunchInterstitialAsSoonAsFetched = true;
    Invoke(kLaunchTimeOutTimer, AdsAdvancedSettings().interstitialAtLaunchTimeOut,
           [this] { LaunchInterstitialTimeOut(); });
  }
}

void VeltoAdsManager::ShowInterstitialAtLaunch() {
  SendEvent("inter_launch");
  VeltoSDKLog::Log("VeltoAdsManager : ShowInterstitialAtLaunch");
  // The wait ends before the show: with the flag still set, the next loaded interstitial would
  // show by itself, and a live timeout would report a wait that had succeeded.
  showLaunchInterstitialAsSoonAsFetched = false;
  CancelInvoke(kLaunchTimeOutTimer);
  ShowInterstitial();
}

// Ends only the wish to show at launch. The load itself is not stopped, and an ad that arrives
// later is left for another opportunity.
void VeltoAdsManager::LaunchInterstitialTimeOut() {
  SendEvent("inter_launch_timeout");
  VeltoSDKLog::Log("VeltoAdsManager : LaunchInterstitialTimeOut");
  showLaunchInterstitialAsSoonAsFetched = false;
}

// ---------------------------------------------------------------- resume interstitial

void VeltoAdsManager::OnApplicationPause(bool paused) {
  if (paused) return;
  // Cancelled before the setting is read, so an ask left from an earlier resume is dropped even if
  // resume ads have been turned off since.
  CancelInvoke(kResumeAskTimer);
  if (AdsAdvancedSettings().interstitialOnResume) NotifyResumeInterstitialOpportunity();
}

void VeltoAdsManager::NotifyResumeInterstitialOpportunity() {
  // No ad event before the adapter exists.
  if (!adsManager) return;
  // Counted from the latest of Initialize, the show and the close of any interstitial, so coming
  // back shortly after an ad does not bring another.
  const float elapsed = SecondsSince(lastResumeInterstitialTime);
  const VeltoInternal::AdsAdvancedSettings& s = AdsAdvancedSettings();
  VeltoSDKLog::Log("VeltoAdsManager : NotifyResumeInterstitialOpportunity : elapsedTimeSinceLastResumeInterstitial = " +
                   Seconds(elapsed) + "s/" + Seconds(s.resumeInterstitialMinDelay) + "s");
  SendEvent("inter_resume_opportunity");
  // The opportunity is already reported at this point; "inter_resume_opportunity_taken" follows
  // only for those that pass. With a minimum of 20 s, 19 s stops here and 20 s passes.
  if (elapsed < s.resumeInterstitialMinDelay) return;
  SendEvent("inter_resume_opportunity_taken");
  VeltoSDKLog::Log("VeltoAdsManager : Invoke AskInterstitialAtResume : resumeInterstitialDelay = " +
                   Seconds(s.resumeInterstitialDelay));
  // The ad is not asked for until the delay has run, and the next resume cancels a pending ask, so
  // quick switches in and out of the game leave at most one.
  Invoke(kResumeAskTimer, s.resumeInterstitialDelay, [this] { AskInterstitialAtResume(); });
}

// Same course as the launch ask, with its own flag, timers and event names, so the two waits can
// run side by side.
void VeltoAdsManager::AskInterstitialAtResume() {
  CancelInvoke(kResumeAskTimer);
  VeltoSDKLog::Log("VeltoAdsManager : AskInterstitialAtResume");
  SendEvent("inter_resume_ask");
  if (InterstitialAvailable()) {
    SendEvent("inter_resume_ask_available");
    ShowInterstitialAtResume();
  } else {
    SendEvent("inter_resume_ask_notAvailable");
    CancelInvoke(kResumeTimeOutTimer);
    // If a launch wait is on too, the next load goes to the launch ad and this flag stays set for
    // a later load, until the timeout clears it.
    showResumeInterstitialAsSoonAsFetched = true;
    Invoke(kResumeTimeOutTimer, AdsAdvancedSettings().interstitialOnResumeTimeOut,
           [this] { ResumeInterstitialTimeOut(); });
  }
}

void VeltoAdsManager::ShowInterstitialAtResume() {
  SendEvent("inter_resume");
  VeltoSDKLog::Log("VeltoAdsManager : ShowInterstitialAtResume");
  // Cleared along with the timeout before the show, for the same reason as in
  // ShowInterstitialAtLaunch.
  showResumeInterstitialAsSoonAsFetched = false;
  CancelInvoke(kResumeTimeOutTimer);
  ResetResumeCounter();
  ShowInterstitial();
}

// Counterpart of LaunchInterstitialTimeOut: a load that comes after this no longer opens an ad
// over the resumed game.
void VeltoAdsManager::ResumeInterstitialTimeOut() {
  SendEvent("inter_resume_timeout");
  VeltoSDKLog::Log("VeltoAdsManager : ResumeInterstitialTimeOut");
  showResumeInterstitialAsSoonAsFetched = false;
}

// ---------------------------------------------------------------- rewarded

bool VeltoAdsManager::RewardedAvailable() const { return adsManager && adsManager->RewardedAvailable(); }
bool VeltoAdsManager::InterstitialAvailable() const { return adsManager && adsManager->InterstitialAvailable(); }

void VeltoAdsManager::NotifyRewardedOpportunity(std::function<void(bool)> _onRewardedCanBeCalled) {
  if (!adsManager) {
    VeltoSDKLog::LogWarning("VeltoAdsManager : NotifyRewardedOpportunity : No ads manager set up");
    return;
  }
  // Kept beyond this call: NotifyRewardedStart uses it again to withdraw the offer. A new
  // opportunity replaces it.
  onRewardedCanBeCalled = std::move(_onRewardedCanBeCalled);
  VeltoSDKLog::Log("VeltoAdsManager : NotifyRewardedOpportunity : Rewarded Opportunity");
  SendEvent("reward_opportunity");
  if (adsManager->RewardedAvailable()) {
    VeltoSDKLog::Log("VeltoAdsManager : NotifyRewardedOpportunity : Rewarded Available");
    SendEvent("reward_opportunity_available");
    OnRewardedCanBeCalled(true);
  } else {
    VeltoSDKLog::Log("VeltoAdsManager : NotifyRewardedOpportunity : Rewarded Not Available");
    SendEventWithReachability("reward_opportunity_notAvailable");
    OnRewardedCanBeCalled(false);
  }
}

void VeltoAdsManager::OnRewardedCanBeCalled(bool canBeCalled) {
  // Stored before the callback runs, so game code that reads the field from inside it sees the new
  // answer, and NotifyRewardedStart can tell whether there is an offer to withdraw.
  rewardedCanBeCalled = canBeCalled;
  // A copy: the game's callback may hand in a new one while it runs.
  if (auto callback = onRewardedCanBeCalled) callback(canBeCalled);
}

void VeltoAdsManager::ShowRewarded(std::function<void(bool)> _onRewardedEnd) {
  if (!adsManager) {
    VeltoSDKLog::LogWarning("VeltoAdsManager : ShowRewarded : No ads manager set up");
    return;
  }
  VeltoSDKLog::Log("VeltoAdsManager : ShowRewarded : Rewarded Trigger");
  SendEvent("rewarded_trigger");
  if (adsManager->RewardedAvailable()) {
    // Kept only once an ad is ready, and before the show, so that NotifyRewardedEnd finds it
    // however soon the ad ends. A refused request leaves the earlier callback in place.
    onRewardedEnd = std::move(_onRewardedEnd);
    VeltoSDKLog::Log("VeltoAdsManager : ShowRewarded : Rewarded Available");
    SendEvent("reward_trigger_available");
    VeltoSDKLog::Log("VeltoAdsManager : ShowRewarded");
    if (adsManager->RewardedAvailable()) adsManager->ShowRewarded();
  } else {
    VeltoSDKLog::Log("VeltoAdsManager : ShowRewarded : Rewarded Not Available");
    SendEventWithReachability("reward_trigger_notAvailable");
  }
}

// ---------------------------------------------------------------- banner and test suite

void VeltoAdsManager::ShowBanner() {
  if (!adsManager) {
    VeltoSDKLog::LogWarning("VeltoAdsManager : ShowBanner : No ads manager set up");
    return;
  }
  if (adsManager->BannerAvailable()) adsManager->ShowBanner();
}

void VeltoAdsManager::HideBanner() {
  // Cleared even when there is no adapter yet, so a hide before Initialize still counts.
  // ShowBanner does not set it again: after one hide, a newly created banner waits for an explicit
  // ShowBanner.
  autoShowBannerAtStart = false;
  if (adsManager) adsManager->HideBanner();
}

void VeltoAdsManager::ShowMediationTestSuite() {
  if (!adsManager) {
    VeltoSDKLog::LogWarning("VeltoAdsManager : ShowMediationTestSuite : No ads manager set up");
    return;
  }
  adsManager->ShowMediationTestSuite();
}

// ---------------------------------------------------------------- outcomes

void VeltoAdsManager::NotifyBannerRequest() {
  VeltoSDKLog::Log("VeltoAdsManager : NotifyBannerRequest : " + ToString());
  SendEvent("banner_fetch");
}

void VeltoAdsManager::NotifyBannerCreated() {
  VeltoSDKLog::Log("VeltoAdsManager : NotifyBannerCreated : " + ToString());
  SendEvent("banner_created");
  // The usual way a banner first appears: the adapter reports it created and is called straight
  // back to show it, without the game asking.
  if (autoShowBannerAtStart) ShowBanner();
}

// One report from the adapter gives two events, the successful fetch and the start; only the first
// carries the network.
void VeltoAdsManager::NotifyBannerStart(const std::string& guid, const std::string& network) {
  VeltoSDKLog::Log("VeltoAdsManager : NotifyBannerStart : guid = " + guid + " | network = " + network);
  SendEvent("banner_fetch_success", false, {EventProperty("guid", guid), EventProperty("network", network)});
  SendEvent("banner_start", false, {EventProperty("guid", guid)});
}

void VeltoAdsManager::NotifyBannerLoadingFailure(const std::string& guid) {
  VeltoSDKLog::Log("VeltoAdsManager : NotifyBannerLoadingFailure : guid = " + guid);
  SendEvent("banner_fetch_failure", false, {EventProperty("guid", guid)});
}

void VeltoAdsManager::NotifyBannerClick(const std::string& guid) {
  VeltoSDKLog::Log("VeltoAdsManager : NotifyBannerClick : guid = " + guid);
  SendEvent("banner_click", true, {EventProperty("guid", guid)});
}

void VeltoAdsManager::NotifyInterstitialRequest() {
  VeltoSDKLog::Log("VeltoAdsManager : NotifyInterstitialRequest : " + ToString());
  SendEvent("interstitial_fetch");
}

void VeltoAdsManager::NotifyInterstitialLoaded(float loadDurationInSeconds, const std::string& guid,
                                               const std::string& network) {
  // Logged and reported before a waiting ad is shown, so the fetch success comes ahead of the
  // launch or resume events that it sets off.
  LogLoaded("NotifyInterstitialLoaded", loadDurationInSeconds, guid, network);
  SendEvent(kInterstitialFetchSuccess, false, LoadedProperties(loadDurationInSeconds, guid, network));
  // A launch wait takes precedence over a resume wait.
  if (showLaunchInterstitialAsSoonAsFetched)
    ShowInterstitialAtLaunch();
  else if (showResumeInterstitialAsSoonAsFetched)
    ShowInterstitialAtResume();
}

void VeltoAdsManager::NotifyInterstitialLoadingFailure(float loadDurationInSeconds, const std::string& error,
                                                       const std::string& guid) {
  VeltoSDKLog::Log("VeltoAdsManager : NotifyInterstitialLoadingFailure : loadDurationInSeconds = " +
                   Seconds(loadDurationInSeconds) + " | error = " + error + " | guid = " + guid);
  SendEvent("interstitial_fetch_failure", false,
            {EventProperty("loadDurationInSeconds", loadDurationInSeconds), EventProperty("error", error),
             EventProperty("guid", guid)});
  // Sent in addition to the general failure, not in its place, so the general count still includes
  // the loads without fill. The error text is left out, as the event name already says it.
  if (error.find(kNoFill) != std::string::npos)
    SendEvent("interstitial_fetch_failure_noFill", false,
              {EventProperty("loadDurationInSeconds", loadDurationInSeconds), EventProperty("guid", guid)});
}

void VeltoAdsManager::NotifyInterstitialStart(const std::string& guid) {
  VeltoSDKLog::Log("VeltoAdsManager : NotifyInterstitialStart : guid = " + guid);
  SendEvent("interstitial_start", true, {EventProperty("guid", guid)});
}

void VeltoAdsManager::NotifyInterstitialEnd(const std::string& guid) {
  VeltoSDKLog::Log("VeltoAdsManager : NotifyInterstitialEnd : guid = " + guid);
  // The delay between regular interstitials counts from the close.
  ResetInterstitialCounter();
  SendEvent("interstitial_end", false, {EventProperty("guid", guid)});
}

void VeltoAdsManager::NotifyInterstitialClick(const std::string& guid) {
  VeltoSDKLog::Log("VeltoAdsManager : NotifyInterstitialClick : guid = " + guid);
  SendEvent("interstitial_click", true, {EventProperty("guid", guid)});
}

void VeltoAdsManager::NotifyRewardedRequest() {
  VeltoSDKLog::Log("VeltoAdsManager : NotifyRewardedRequest : " + ToString());
  SendEvent("rewarded_fetch");
}

// Reports only. Unlike an interstitial load, it starts no show and does not renew the offer; the
// game learns of the ad at its next NotifyRewardedOpportunity.
void VeltoAdsManager::NotifyRewardedLoaded(float loadDurationInSeconds, const std::string& guid,
                                           const std::string& network) {
  LogLoaded("NotifyRewardedLoaded", loadDurationInSeconds, guid, network);
  SendEvent(kRewardedFetchSuccess, false, LoadedProperties(loadDurationInSeconds, guid, network));
}

void VeltoAdsManager::NotifyRewardedLoadingFailure(float loadDurationInSeconds, const std::string& error,
                                                   const std::string& guid) {
  VeltoSDKLog::Log("VeltoAdsManager : NotifyRewardedLoadingFailure : loadDurationInSeconds = " +
                   Seconds(loadDurationInSeconds) + " | error = " + error + " | guid = " + guid);
  SendEvent("rewarded_fetch_failure", false,
            {EventProperty("loadDurationInSeconds", loadDurationInSeconds), EventProperty("error", error),
             EventProperty("guid", guid)});
  // Same rule as for interstitials: one failure gives a second event when the error text contains
  // kNoFill.
  if (error.find(kNoFill) != std::string::npos)
    SendEvent("rewarded_fetch_failure_noFill", false,
              {EventProperty("loadDurationInSeconds", loadDurationInSeconds), EventProperty("guid", guid)});
}

// The offer is withdrawn at most once for each positive answer: OnRewardedCanBeCalled(false) also
// clears rewardedCanBeCalled, so another start does not call the game again.
void VeltoAdsManager::NotifyRewardedStart(const std::string& guid) {
  VeltoSDKLog::Log("VeltoAdsManager : NotifyRewardedStart : guid = " + guid);
  SendEvent("rewarded_start", true, {EventProperty("guid", guid)});
  // The game withdraws its offer while the ad plays.
  if (rewardedCanBeCalled) OnRewardedCanBeCalled(false);
}

void VeltoAdsManager::NotifyRewardedEnd(bool success, const std::string& guid) {
  VeltoSDKLog::Log("VeltoAdsManager : NotifyRewardedEnd : success = " + std::string(Bool(success)) +
                   " | guid = " + guid);
  SendEvent("rewarded_end", false, {EventProperty("success", success), EventProperty("guid", guid)});
  // The outcome is sent twice, as a property of "rewarded_end" and as an event name of its own, so
  // it can be counted without reading properties.
  SendEvent(success ? "rewarded_end_success" : "rewarded_end_cancel", false, {EventProperty("guid", guid)});
  // Last, so both end events are out before game code runs. The copy lets the callback call
  // ShowRewarded again, which replaces onRewardedEnd while the old one is still running.
  if (auto callback = onRewardedEnd) callback(success);
}

void VeltoAdsManager::NotifyRewardedClick(const std::string& guid) {
  VeltoSDKLog::Log("VeltoAdsManager : NotifyRewardedClick : guid = " + guid);
  SendEvent("rewarded_click", true, {EventProperty("guid", guid)});
}

}  // namespace VeltoInternal
