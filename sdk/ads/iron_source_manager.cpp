/*
 * Drives the ironSource network for the ads policy: it starts the client, asks for banners and
 * interstitials, and turns the client's events into the base class's outcome calls. Interstitials
 * run in a loop, where a load failure, a show failure or a close starts one shared timer that
 * fetches the next. Rewarded videos are not fetched here; the client announces when one is
 * available. Since a reward may come before or after the video closes, two flags and a timeout
 * decide the result that is reported. InitializeAdsManager must run first, because it sets the
 * start times and subscribes the handlers.
 */
#include "sdk/ads/iron_source_manager.h"

#include <chrono>
#include <cmath>

#include "platform/world.h"
#include "sdk/ads/ads_text.h"
#include "sdk/analytics/event_property.h"
#include "sdk/core/velto_sdk.h"
#include "sdk/core/velto_sdk_log.h"
#include "sdk/core/velto_utility.h"
#include "sdk/privacy/velto_privacy_manager.h"

namespace VeltoInternal {
namespace {

namespace is = engine::ironsource;

// The network identifies neither the ad nor the network that served it.
constexpr const char* kGuid = "notSet";
// Both texts are the same for every ad, so the guid can't be used to match one ad's start with its
// end. They also fit the 32 characters that the base class reserves in each slot for loaded
// answers.
constexpr const char* kNetwork = "cantGetNetwork";

// Start points for the load durations. Both begin at the clock's epoch, so a duration means
// something only once InitializeAdsManager has set them.
struct FetchTimes {
  engine::WallClock::time_point interstitial{};
  engine::WallClock::time_point rewarded{};
};
engine::WorldStatic<FetchTimes> g_fetchTimes;

void Log(const std::string& line) { VeltoSDKLog::Log(line); }

}  // namespace

// Returns a reference that callers also assign through; this is how a fetch restarts the
// measurement.
engine::WallClock::time_point& IronSourceManager::lastInterstitialFetchStartTime() {
  return g_fetchTimes->interstitial;
}
engine::WallClock::time_point& IronSourceManager::lastRewardedFetchStartTime() { return g_fetchTimes->rewarded; }

const IronSourceIDs& IronSourceManager::IronSourceIDs() { return SettingsOrDefaults().IronSourceIDs(); }

// Drops the fraction instead of rounding: 12.9 seconds give 12 and 0.8 gives 0. The result is
// always whole, so AdsNumberText writes it as a plain integer. A `then` later than now gives zero
// or a negative number.
float IronSourceManager::WholeSecondsSince(engine::WallClock::time_point then) {
  return static_cast<float>(std::trunc(std::chrono::duration<double>(engine::Time::Now() - then).count()));
}

// Connects a member function to a client event and stores the matching removal, so a handler added
// through here needs no cleanup code of its own. The event's argument types are deduced from the
// event, and the handler must accept them.
template <class... Args, class Handler>
void IronSourceManager::Subscribe(engine::Event<Args...>& event, Handler handler) {
  const auto id = event.AddListener([this, handler](Args... args) { (this->*handler)(args...); });
  // `event` is captured by reference and used again in OnDestroy, so the event object must live at
  // least as long as this manager.
  unsubscribe_.push_back([&event, id] { event.RemoveListener(id); });
}

void IronSourceManager::Awake() { VeltoUtility::CreateSubManager<is::EventReceiver>(transform()); }

// The listeners hold a bare `this`; left registered, they would call into a destroyed manager.
// Clearing the list makes a repeated call harmless, and the list is simply empty if initialisation
// never ran.
void IronSourceManager::OnDestroy() {
  for (auto& remove : unsubscribe_) remove();
  unsubscribe_.clear();
}

void IronSourceManager::OnApplicationPause(bool paused) {
  Log("IronSourceManager : OnApplicationPause : isPaused = " + std::string(VeltoSDKLog::BoolText(paused)));
  // Both directions are forwarded: true when the application pauses, false when it resumes.
  is::Agent::OnApplicationPause(paused);
}

// ---------------------------------------------------------------- initialisation

void IronSourceManager::InitializeAdsManager() {
  AdsManagerBase::InitializeAdsManager();
  Log("IronSourceManager : InitializeAdsManager : Start initialization");
  // Consent is handed over before Init, so the client already has the player's choice when it
  // starts.
  UpdatePrivacySettings();
  // The key itself is a secret: the network's client masks it, and it is never logged here.
  is::Agent::Init(IronSourceIDs().appID);
  // No fetch call exists for rewarded videos, so the first one's load time is counted from here.
  lastRewardedFetchStartTime() = engine::Time::Now();

  is::Events& e = is::Agent::events();
  Subscribe(e.bannerLoaded, &IronSourceManager::BannerAdLoadedEvent);
  Subscribe(e.bannerLoadFailed, &IronSourceManager::BannerAdLoadFailedEvent);
  Subscribe(e.bannerClicked, &IronSourceManager::BannerAdClickedEvent);
  Subscribe(e.bannerScreenPresented, &IronSourceManager::BannerAdScreenPresentedEvent);
  Subscribe(e.bannerScreenDismissed, &IronSourceManager::BannerAdScreenDismissedEvent);
  Subscribe(e.bannerLeftApplication, &IronSourceManager::BannerAdLeftApplicationEvent);
  // Delivered at once, so the policy hears that the banner exists before FetchBanner reports the
  // request for it.
  OnBannerCreated();

  Subscribe(e.interstitialReady, &IronSourceManager::InterstitialAdReadyEvent);
  Subscribe(e.interstitialLoadFailed, &IronSourceManager::InterstitialAdLoadFailedEvent);
  Subscribe(e.interstitialShowSucceeded, &IronSourceManager::InterstitialAdShowSucceededEvent);
  Subscribe(e.interstitialShowFailed, &IronSourceManager::InterstitialAdShowFailedEvent);
  Subscribe(e.interstitialClicked, &IronSourceManager::InterstitialAdClickedEvent);
  Subscribe(e.interstitialOpened, &IronSourceManager::InterstitialAdOpenedEvent);
  Subscribe(e.interstitialClosed, &IronSourceManager::InterstitialAdClosedEvent);

  Subscribe(e.rewardedVideoOpened, &IronSourceManager::RewardedVideoAdOpenedEvent);
  Subscribe(e.rewardedVideoClosed, &IronSourceManager::RewardedVideoAdClosedEvent);
  Subscribe(e.rewardedVideoAvailabilityChanged, &IronSourceManager::RewardedVideoAvailabilityChangedEvent);
  Subscribe(e.rewardedVideoStarted, &IronSourceManager::RewardedVideoAdStartedEvent);
  Subscribe(e.rewardedVideoEnded, &IronSourceManager::RewardedVideoAdEndedEvent);
  Subscribe(e.rewardedVideoRewarded, &IronSourceManager::RewardedVideoAdRewardedEvent);
  Subscribe(e.rewardedVideoShowFailed, &IronSourceManager::RewardedVideoAdShowFailedEvent);

  // The first fetches come after the subscriptions, so that their answers find the handlers in
  // place.
  FetchBanner();
  FetchInterstitial();
}

void IronSourceManager::UpdatePrivacySettings() {
  AdsManagerBase::UpdatePrivacySettings();
  // Read afresh on each call, so calling this again after the player changes the choice passes the
  // new value to the client.
  const bool consent = VeltoPrivacyManager::IsAllowedToPersonalizedAds();
  Log("IronSourceManager : UpdatePrivacySettings : consent = " + std::string(VeltoSDKLog::BoolText(consent)));
  is::Agent::SetConsent(consent);
}

// ---------------------------------------------------------------- fetching

void IronSourceManager::FetchBanner() {
  Log("IronSourceManager : Start : FetchBanner");
  is::Agent::LoadBanner(is::BannerSize::Smart, is::BannerPosition::Bottom);
  // Reported after the load call, yet still ahead of the answer for the policy: this goes
  // directly, while a start or failure waits for the dispatcher's update pass.
  OnBannerRequest();
}

void IronSourceManager::FetchInterstitial() {
  // Set before the load is requested, so that even an immediate answer is measured from this fetch
  // and not from the previous one.
  lastInterstitialFetchStartTime() = engine::Time::Now();
  Log("IronSourceManager : FetchInterstitial");
  OnInterstitialRequest();
  is::Agent::LoadInterstitial();
}

void IronSourceManager::ResetInterstitialRefetchTimer(float refetchPeriod) {
  Log("IronSourceManager : ResetInterstitialRefetchTimer : refetchPeriod = " + AdsNumberText(refetchPeriod));
  // Drops a refetch that is still pending, so at most one is waiting and the latest period counts.
  // Without this, a show failure followed by a close could lead to two fetches.
  CancelInvoke(kRefetchTimer);
  Invoke(kRefetchTimer, refetchPeriod, [this] { RefetchInterstitial(); });
}

void IronSourceManager::RefetchInterstitial() {
  Log("IronSourceManager : RefetchInterstitial");
  FetchInterstitial();
}

// ---------------------------------------------------------------- overrides

bool IronSourceManager::InterstitialAvailable() const { return is::Agent::IsInterstitialReady(); }
bool IronSourceManager::RewardedAvailable() const { return is::Agent::IsRewardedVideoAvailable(); }

void IronSourceManager::ShowBanner() {
  AdsManagerBase::ShowBanner();
  is::Agent::DisplayBanner();
}

void IronSourceManager::HideBanner() {
  AdsManagerBase::HideBanner();
  is::Agent::HideBanner();
}

void IronSourceManager::ShowInterstitial() {
  AdsManagerBase::ShowInterstitial();
  is::Agent::ShowInterstitial();
}

void IronSourceManager::ShowRewarded() {
  AdsManagerBase::ShowRewarded();
  // Forgets a reward left over from an earlier video; otherwise closing this one early would be
  // reported as a success.
  rewardedAdSuccessBeforeClose = false;
  is::Agent::ShowRewardedVideo();
}

void IronSourceManager::ShowMediationTestSuite() {
  AdsManagerBase::ShowMediationTestSuite();
  Log("IronSourceManager : ShowMediationTestSuite");
  is::Agent::ValidateIntegration();
}

// ---------------------------------------------------------------- banner notifications

void IronSourceManager::BannerAdLoadedEvent() {
  Log("IronSourceManager : BannerAdLoadedEvent");
  // A loaded banner counts as started for the policy; there is no separate loaded report for
  // banners.
  OnBannerStart(kGuid, kNetwork);
}

void IronSourceManager::BannerAdLoadFailedEvent(const is::Error& error) {
  Log("IronSourceManager : BannerAdLoadFailedEvent : error = " + error.ToString());
  OnBannerLoadingFailure(kGuid);
}

void IronSourceManager::BannerAdClickedEvent() {
  Log("IronSourceManager : BannerAdClickedEvent");
  OnBannerClick(kGuid);
}

void IronSourceManager::BannerAdScreenPresentedEvent() { Log("IronSourceManager : BannerAdScreenPresentedEvent"); }
void IronSourceManager::BannerAdScreenDismissedEvent() { Log("IronSourceManager : BannerAdScreenDismissedEvent"); }
void IronSourceManager::BannerAdLeftApplicationEvent() { Log("IronSourceManager : BannerAdLeftApplicationEvent"); }

// ---------------------------------------------------------------- interstitial notifications

void IronSourceManager::InterstitialAdReadyEvent() {
  // Measured from the latest FetchInterstitial, whether that was the first fetch or a timed
  // refetch.
  const float duration = WholeSecondsSince(lastInterstitialFetchStartTime());
  // In frames of play: the line is built in the log's kept room.
  std::string& line = VeltoSDKLog::Line();
  line += "IronSourceManager : InterstitialAdReadyEvent : loadDurationInSeconds = ";
  line += AdsNumberText(duration);
  Log(line);
  OnInterstitialLoaded(duration, kGuid, kNetwork);
}

void IronSourceManager::InterstitialAdLoadFailedEvent(const is::Error& error) {
  const float duration = WholeSecondsSince(lastInterstitialFetchStartTime());
  // Turned into text once for both the log and the report, which copies it because the queued call
  // outlives `error`.
  const std::string text = error.ToString();
  Log("IronSourceManager : InterstitialAdLoadFailedEvent : loadDurationInSeconds = " + AdsNumberText(duration) +
      " | error = " + text);
  OnInterstitialLoadingFailure(duration, text, kGuid);
  // Keeps the loop going after a failed load: the timer fetches again, and another failure sets it
  // again.
  ResetInterstitialRefetchTimer(refetchPeriodAfterError);
}

void IronSourceManager::InterstitialAdShowSucceededEvent() {
  Log("IronSourceManager : InterstitialAdShowSucceededEvent");
}

void IronSourceManager::InterstitialAdShowFailedEvent(const is::Error& error) {
  Log("IronSourceManager : InterstitialAdShowFailedEvent : error = " + error.ToString());
  // An ad that could not be shown may bring no close event, so the next fetch is scheduled from
  // here.
  ResetInterstitialRefetchTimer(refetchPeriodAfterError);
}

void IronSourceManager::InterstitialAdClickedEvent() {
  Log("IronSourceManager : InterstitialAdClickedEvent");
  OnInterstitialClick(kGuid);
}

void IronSourceManager::InterstitialAdOpenedEvent() {
  Log("IronSourceManager : InterstitialAdOpenedEvent");
  // The start is reported when the ad opens; the show-succeeded event is only logged, so the
  // policy hears of one start per opening.
  OnInterstitialStart(kGuid);
}

void IronSourceManager::InterstitialAdClosedEvent() {
  Log("IronSourceManager : InterstitialAdClosedEvent");
  OnInterstitialEnd(kGuid);
  // The next interstitial is fetched only after this one has closed, following its own waiting
  // period.
  ResetInterstitialRefetchTimer(refetchPeriodAfterClose);
}

// ---------------------------------------------------------------- rewarded notifications

void IronSourceManager::RewardedVideoAvailabilityChangedEvent(bool available) {
  // Must be read before the next line moves the start time, or the duration would always be about
  // zero.
  const float duration = WholeSecondsSince(lastRewardedFetchStartTime());
  // Restarts on every change, including a loss of availability. If the video becomes unavailable
  // 10 seconds after initialisation and available again at 35.6, the reported load time is 25
  // seconds, not 35.
  lastRewardedFetchStartTime() = engine::Time::Now();
  std::string& line = VeltoSDKLog::Line();
  line += "IronSourceManager : RewardedVideoAvailabilityChangedEvent : rewardedVideoAvailability = ";
  line += VeltoSDKLog::BoolText(available);
  line += " | loadDurationInSeconds = ";
  line += AdsNumberText(duration);
  Log(line);
  // A loss of availability is logged and restarts the clock, but the policy is not notified of it.
  if (available) OnRewardedLoaded(duration, kGuid, kNetwork);
}

void IronSourceManager::RewardedVideoAdOpenedEvent() {
  Log("IronSourceManager : RewardedVideoAdOpenedEvent");
  // Opening marks the start for the policy; the client's own started and ended events below are
  // only logged.
  OnRewardedStart(kGuid);
}

void IronSourceManager::RewardedVideoAdStartedEvent() { Log("IronSourceManager : RewardedVideoAdStartedEvent"); }
void IronSourceManager::RewardedVideoAdEndedEvent() { Log("IronSourceManager : RewardedVideoAdEndedEvent"); }

void IronSourceManager::RewardedVideoAdShowFailedEvent(const is::Error& error) {
  Log("IronSourceManager : RewardedVideoAdShowFailedEvent : error = " + error.ToString());
}

void IronSourceManager::RewardedVideoAdRewardedEvent(const is::Placement& placement) {
  Log("IronSourceManager : RewardedVideoAdRewardedEvent : placement = " + placement.ToString());
  // If the video has already closed, the reward settles the wait at once. Otherwise it is only
  // remembered, and the close handler reports it.
  if (waitToReceiveReward)
    StopWaitToReceiveReward(true);
  else
    rewardedAdSuccessBeforeClose = true;
}

void IronSourceManager::RewardedVideoAdClosedEvent() {
  Log("IronSourceManager : RewardedVideoAdClosedEvent");
  // Reward first, then close: success is reported immediately. Close first: the result stays open
  // until the reward arrives or the timeout runs out.
  if (rewardedAdSuccessBeforeClose)
    OnRewardedEnd(true, kGuid);
  else
    StartWaitToReceiveReward();
}

// Gives a late reward waitToReceiveRewardDuration to arrive before the video counts as ended
// without one.
void IronSourceManager::StartWaitToReceiveReward() {
  Log("IronSourceManager : StartWaitToReceiveReward");
  waitToReceiveReward = true;
  Invoke(kRewardTimeOutTimer, waitToReceiveRewardDuration, [this] { WaitToReceiveRewardTimeout(); });
}

// The single exit from the wait, used by both a late reward and the timeout, so each wait produces
// one end report.
void IronSourceManager::StopWaitToReceiveReward(bool receivedReward) {
  Log("IronSourceManager : StopWaitToReceiveReward : receivedReward = " +
      std::string(VeltoSDKLog::BoolText(receivedReward)));
  // When a reward ends the wait, the timeout is still pending; left running, it would report a
  // second end with false.
  CancelInvoke(kRewardTimeOutTimer);
  // Once this is cleared, a reward that comes after the timeout only sets
  // rewardedAdSuccessBeforeClose, which the next ShowRewarded resets, so it can't change the
  // result already reported.
  waitToReceiveReward = false;
  OnRewardedEnd(receivedReward, kGuid);
}

void IronSourceManager::WaitToReceiveRewardTimeout() {
  Log("IronSourceManager : WaitToReceiveRewardTimeout");
  StopWaitToReceiveReward(false);
}

}  // namespace VeltoInternal
