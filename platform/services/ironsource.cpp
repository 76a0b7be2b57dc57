/*
 * Simulates an ad service: banners, interstitials and rewarded videos that load, open, close and
 * fail as the services file tells them to. Agent calls on the main thread draw the random outcomes
 * and schedule jobs; the jobs change the shared state under its mutex and queue notifications,
 * which EventReceiver::Update later raises on the main thread. Interstitials and rewarded videos
 * share one show slot, so only one can be up at a time. Rewarded videos reload by themselves after
 * Init, after a no-fill and after each close, while the other formats load on request.
 */
#include "platform/services/ironsource.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/random.h"
#include "platform/services/async_work.h"
#include "platform/services/services.h"
#include "platform/world.h"

namespace engine::ironsource {
namespace {

using nlohmann::json;
using Kind = AdOverlay::Kind;

constexpr const char* kService = "ironsource";
// Slack for time comparisons, in seconds, so rounding cannot leave a finished countdown just short
// of its end.
constexpr double kEpsilon = 1e-9;

// When a fully watched rewarded video reports its reward, relative to its close notification; None
// means it is not reported at all.
enum class RewardNotice { BeforeClose, AfterClose, None };

// One ad format's behaviour, from the services file.
struct FormatConfig {
  double fillRate = 1;
  double loadSeconds = 1;
  double showFailRate = 0;
  double closeAfterSeconds = 5;
  double retrySeconds = 10;  // rewarded: next automatic load after a no-fill
  RewardNotice rewardNotice = RewardNotice::BeforeClose;
  double rewardNoticeDelay = 1;  // after the close, for RewardNotice::AfterClose
};

// The two time arguments are the format's own defaults. They stand when the format has no object
// in the section, and a single field that is absent or not a number keeps its default too. Callers
// read the settings anew for each load or show.
FormatConfig ReadFormat(const char* format, double loadSeconds, double closeAfterSeconds) {
  FormatConfig c;
  c.loadSeconds = loadSeconds;
  c.closeAfterSeconds = closeAfterSeconds;
  // Held in a local because `it` and `f` refer into it.
  const json section = Services::Section(kService);
  auto it = section.find(format);
  if (it == section.end() || !it->is_object()) return c;
  const json& f = *it;
  auto number = [&f](const char* key, double fallback) {
    auto v = f.find(key);
    return v != f.end() && v->is_number() ? v->get<double>() : fallback;
  };
  // Out-of-range settings are pulled in rather than rejected: a fillRate of 1.7 becomes 1, and a
  // negative delay becomes 0.
  c.fillRate = std::clamp(number("fillRate", c.fillRate), 0.0, 1.0);
  c.loadSeconds = std::max(0.0, number("loadSeconds", c.loadSeconds));
  c.showFailRate = std::clamp(number("showFailRate", c.showFailRate), 0.0, 1.0);
  c.closeAfterSeconds = std::max(0.0, number("closeAfterSeconds", c.closeAfterSeconds));
  // The floor matters when fillRate is 0: loads then retry forever, and a zero wait would let them
  // follow each other without a pause.
  c.retrySeconds = std::max(0.1, number("retrySeconds", c.retrySeconds));
  c.rewardNoticeDelay = std::max(0.0, number("rewardNoticeDelay", c.rewardNoticeDelay));
  if (auto v = f.find("rewardNotice"); v != f.end() && v->is_string()) {
    const std::string n = v->get<std::string>();
    if (n == "beforeClose")
      c.rewardNotice = RewardNotice::BeforeClose;
    else if (n == "afterClose")
      c.rewardNotice = RewardNotice::AfterClose;
    else if (n == "none")
      c.rewardNotice = RewardNotice::None;
    else
      Log::Warning("ironsource." + std::string(format) + ".rewardNotice \"" + n +
                   "\" is unknown (use beforeClose, afterClose or none); the notice comes before the close");
  }
  return c;
}

// The numbers are default load and close seconds. A banner does not go through Show, so its close
// time has no effect.
FormatConfig Banner() { return ReadFormat("banner", 0.5, 0); }
FormatConfig Interstitial() { return ReadFormat("interstitial", 1.0, 3); }
FormatConfig Rewarded() { return ReadFormat("rewarded", 2.0, 5); }

// The full-screen ad that holds the show slot. A kind other than None blocks further shows at
// once, even before `opened` is set; the timing and reward settings are copies, so they stay fixed
// for the whole show.
struct Show {
  uint64_t id = 0;
  Kind kind = Kind::None;
  bool opened = false;  // its open notification has been produced
  double openedAt = 0;  // unscaled seconds
  double duration = 0;
  RewardNotice notice = RewardNotice::BeforeClose;
  double noticeDelay = 0;
};

// Jobs hold this by shared pointer, so one that finishes after the world has changed still has
// valid state to write to. Code on either thread takes the mutex for the fields up to `show`; the
// later group needs no lock because only the main thread touches it.
struct State {
  // Written by worker jobs too.
  std::mutex mutex;
  bool initialized = false;
  bool interstitialReady = false;
  bool rewardedAvailable = false;
  bool bannerLoaded = false;
  // Independent of bannerLoaded: the overlay needs both, so displaying and loading may come in
  // either order.
  bool bannerVisible = false;
  BannerPosition bannerPosition = BannerPosition::Bottom;
  Show show;
  MainThreadQueue queue;  // has its own lock

  // Main thread only.
  RandomSource rng;
  bool appKeyValid = false;
  bool appKeySet = false;
  int consent = -1;  // -1: never set
  int receivers = 0;
  // Set from the start of a load until its main-thread completion, so that two loads do not
  // overlap.
  bool rewardedLoading = false;
  bool bannerScreenOpen = false;  // a banner click took the player away
  // Starts at 1 because an empty Show has id 0, which must not match a real show.
  uint64_t nextShowId = 1;
  // The pending automatic close; 0 when there is none.
  AsyncWork::JobId closeJob = 0;
};

// Lives outside State, so the setting carries over from one world to the next.
std::atomic<bool> g_interactive{false};

// Returns the state of the current world, building a new one when the generation has changed. The
// statics here are unguarded, so this is for the main thread; worker jobs use the pointer they
// captured. Notifications still queued in a replaced state are not delivered, since receivers
// drain only the current one.
std::shared_ptr<State> Current() {
  static std::shared_ptr<State> state;
  static uint64_t generation = 0;
  if (!state || generation != World::Generation()) {
    generation = World::Generation();
    state = std::make_shared<State>();
    // Its own sequence, so ad outcomes never shift the game's random numbers.
    state->rng.Seed(World::Exists() ? World::Current().options().seed ^ 0x1a5ad5ull : 0x1a5ad5ull);
  }
  return state;
}

WorldStatic<Events> g_events;

void Record(json record) { Outbox::Append(kService, std::move(record), AsyncWork::SimulatedTime()); }

// Queues a notification for the receiver; any thread.
void Notify(State& s, std::function<void(Events&)> raise) {
  // The events object is looked up when the queue is drained, so a worker thread does not touch
  // the world's events.
  s.queue.Push([raise = std::move(raise)] { raise(Agent::events()); });
}

// Main thread only, because the random source has no lock. Rates of 0 and 1 use up no random
// number; with a rate of 0.25, a value of 0.1 succeeds and 0.25 itself fails.
bool Draw(State& s, double rate) {
  if (rate >= 1.0) return true;
  if (rate <= 0.0) return false;
  return s.rng.Value() < rate;
}

double Now() { return World::Current().timeState().unscaledTime; }

const char* KindName(Kind kind) {
  return kind == Kind::Interstitial ? "interstitial" : kind == Kind::Rewarded ? "rewardedVideo" : "none";
}

// Exactly eight digits or lowercase letters a to f; an uppercase A is refused.
bool ValidAppKey(const std::string& key) {
  if (key.size() != 8) return false;
  return std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// ---------------------------------------------------------------- rewarded loading

void StartRewardedLoad(const std::shared_ptr<State>& s) {
  // A load already under way makes further calls do nothing, so callers need not check first.
  if (s->rewardedLoading) return;
  s->rewardedLoading = true;
  const FormatConfig cfg = Rewarded();
  // Drawn here rather than in the job, which runs on the worker and must not use the random
  // source.
  const bool fill = Draw(*s, cfg.fillRate);
  Record({{"call", "RewardedVideoAutoLoad"}});
  AsyncWork::Schedule(
      cfg.loadSeconds,
      [s, fill] {
        std::lock_guard lock(s->mutex);
        Record({{"call", "RewardedVideoLoaded"}, {"filled", fill}});
        // A fill counts only if it changes something, so receivers are not told `true` twice in a
        // row or while a rewarded video holds the show slot.
        if (fill && !s->rewardedAvailable && s->show.kind != Kind::Rewarded) {
          s->rewardedAvailable = true;
          Notify(*s, [](Events& e) { e.rewardedVideoAvailabilityChanged.Invoke(true); });
        }
      },
      [s, fill, retry = cfg.retrySeconds] {
        // Cleared in the main-thread part because the flag is not covered by the mutex.
        s->rewardedLoading = false;
        // The chain goes on until a fill. With the defaults, a load begun at 0 s misses at 2 s,
        // starts again at 12 s and answers at 14 s. After a fill, the next load waits for the ad
        // to close.
        if (!fill) AsyncWork::Schedule(retry, {}, [s] { StartRewardedLoad(s); });
      });
}

// ---------------------------------------------------------------- showing

void FailShow(const std::shared_ptr<State>& s, Kind kind, Error error) {
  // Only reports the failure. Any state that goes with it, such as a used-up interstitial, has
  // already been changed by the caller.
  Record({{"call", "ShowFailed"}, {"format", KindName(kind)}, {"error", error.ToString()}});
  AsyncWork::Schedule(0, [s, kind, error] {
    if (kind == Kind::Interstitial)
      Notify(*s, [error](Events& e) { e.interstitialShowFailed.Invoke(error); });
    else
      Notify(*s, [error](Events& e) { e.rewardedVideoShowFailed.Invoke(error); });
  });
}

// Carries the outcome from CloseShow, which may run on the worker, to AfterClose on the main
// thread. `closed` stays false when there was nothing to end.
struct CloseResult {
  bool closed = false;
  Kind kind = Kind::None;
  bool rewardLater = false;
  double noticeDelay = 0;
};

// Ends show `id` if it is still on screen; any thread, takes the lock.
CloseResult CloseShow(State& s, uint64_t id, bool watched) {
  std::lock_guard lock(s.mutex);
  // The id keeps a late close meant for show 1 from ending show 2, and a second close of the same
  // show gets an empty result.
  if (s.show.id != id || s.show.kind == Kind::None || !s.show.opened) return {};
  const Show show = s.show;
  s.show = Show{};
  CloseResult result{true, show.kind, false, show.noticeDelay};
  if (show.kind == Kind::Interstitial) {
    Notify(s, [](Events& e) { e.interstitialClosed.Invoke(); });
  } else {
    // A watched video reports ended, rewarded, closed, in that order. One closed early reports
    // only closed, and with AfterClose the reward is left to the main-thread part.
    if (watched) Notify(s, [](Events& e) { e.rewardedVideoEnded.Invoke(); });
    if (watched && show.notice == RewardNotice::BeforeClose)
      Notify(s, [](Events& e) { e.rewardedVideoRewarded.Invoke(Placement{}); });
    Notify(s, [](Events& e) { e.rewardedVideoClosed.Invoke(); });
    result.rewardLater = watched && show.notice == RewardNotice::AfterClose;
  }
  Record({{"call", "AdClosed"}, {"format", KindName(show.kind)}, {"watched", watched}});
  return result;
}

// The main thread's part of a close: the late reward notice and the next rewarded load.
void AfterClose(const std::shared_ptr<State>& s, const CloseResult& result) {
  if (!result.closed) return;
  // Reset here and not in CloseShow, because closeJob belongs to the main thread.
  s->closeJob = 0;
  if (result.kind != Kind::Rewarded) return;
  if (result.rewardLater)
    AsyncWork::Schedule(result.noticeDelay, [s] {
      Record({{"call", "RewardNotice"}});
      Notify(*s, [](Events& e) { e.rewardedVideoRewarded.Invoke(Placement{}); });
    });
  // Starts right away, without waiting for a late reward notice.
  StartRewardedLoad(s);
}

// Takes the show slot, which the caller must have found empty, and schedules the opening and,
// unless ads are interactive, the automatic close.
void StartShow(const std::shared_ptr<State>& s, Kind kind, const FormatConfig& cfg) {
  // Called with the lock held.
  const uint64_t id = s->nextShowId++;
  s->show = Show{id, kind, false, Now(), cfg.closeAfterSeconds, cfg.rewardNotice, cfg.rewardNoticeDelay};
  const double now = Now();
  // The slot is taken now, but the overlay, clicks and closes ignore the ad until this job marks
  // it opened. `now` is passed in because Now() reads the world, which is left to the main thread.
  AsyncWork::Schedule(0, [s, id, kind, now] {
    std::lock_guard lock(s->mutex);
    if (s->show.id != id) return;
    s->show.opened = true;
    s->show.openedAt = now;
    Record({{"call", "AdOpened"}, {"format", KindName(kind)}});
    if (kind == Kind::Interstitial) {
      Notify(*s, [](Events& e) {
        e.interstitialOpened.Invoke();
        e.interstitialShowSucceeded.Invoke();
      });
    } else {
      // One queue entry for all three, so they are raised back to back in this order.
      Notify(*s, [](Events& e) {
        e.rewardedVideoOpened.Invoke();
        e.rewardedVideoAvailabilityChanged.Invoke(false);
        e.rewardedVideoStarted.Invoke();
      });
    }
  });
  // In interactive mode no close is scheduled, and the ad stays up until CloseShownAd is called.
  if (!g_interactive.load()) {
    // Closes by itself once the countdown has run, counted from the frame it opened.
    auto result = std::make_shared<CloseResult>();
    // The worker part ends the show and fills `result`; the main-thread part then reads it to
    // start the next load. A show that runs out by itself counts as watched.
    s->closeJob = AsyncWork::Schedule(
        cfg.closeAfterSeconds, [s, id, result] { *result = CloseShow(*s, id, true); },
        [s, result] { AfterClose(s, *result); });
  }
}

}  // namespace

// ---------------------------------------------------------------- value texts

std::string Error::ToString() const { return description + " (code " + std::to_string(code) + ")"; }

std::string Placement::ToString() const {
  return "placement name: " + name + ", reward name: " + rewardName +
         ", reward amount: " + std::to_string(rewardAmount);
}

// ---------------------------------------------------------------- receiver

void EventReceiver::Awake() { ++Current()->receivers; }
void EventReceiver::OnDestroy() { --Current()->receivers; }
// Delivers what the jobs have queued. Without a receiver being updated, notifications simply wait
// in the queue.
void EventReceiver::Update() { Current()->queue.Drain(); }

// ---------------------------------------------------------------- agent

Events& Agent::events() { return *g_events; }

void Agent::Init(const std::string& appKey) {
  auto s = Current();
  s->appKeySet = true;
  // An invalid key does not stop initialization; the result is only recorded and shown by
  // ValidateIntegration.
  s->appKeyValid = ValidAppKey(appKey);
  Record({{"call", "Init"}, {"appKey", Outbox::Mask(appKey)}, {"appKeyValid", s->appKeyValid}});
  {
    std::lock_guard lock(s->mutex);
    // A repeated Init refreshes the key details above but does not start another load.
    if (s->initialized) return;
    s->initialized = true;
  }
  StartRewardedLoad(s);
}

bool Agent::IsInitialized() {
  auto s = Current();
  std::lock_guard lock(s->mutex);
  return s->initialized;
}

void Agent::SetConsent(bool consent) {
  Current()->consent = consent ? 1 : 0;
  Record({{"call", "SetConsent"}, {"consent", consent}});
}

void Agent::LoadBanner(BannerSize size, BannerPosition position) {
  auto s = Current();
  // Indexed by the enum's number, so the order must match BannerSize.
  static const char* kSizes[] = {"smart", "banner", "large", "rectangle"};
  Record({{"call", "LoadBanner"},
          {"size", kSizes[static_cast<int>(size)]},
          {"position", position == BannerPosition::Bottom ? "bottom" : "top"}});
  bool initialized;
  {
    std::lock_guard lock(s->mutex);
    initialized = s->initialized;
    // Takes effect at once: a banner already on screen moves even if the new load fails.
    s->bannerPosition = position;
  }
  const FormatConfig cfg = Banner();
  // Before Init this is false without using up a random number, and the job below reports
  // kInitNotCalled with no load delay.
  const bool fill = initialized && Draw(*s, cfg.fillRate);
  const Error error = initialized ? Error{kNoFill, "No ad to show"} : Error{kInitNotCalled, "Init not called"};
  AsyncWork::Schedule(initialized ? cfg.loadSeconds : 0, [s, fill, error] {
    std::lock_guard lock(s->mutex);
    Record({{"call", "BannerLoaded"}, {"filled", fill}});
    if (fill) {
      s->bannerLoaded = true;
      Notify(*s, [](Events& e) { e.bannerLoaded.Invoke(); });
    } else {
      Notify(*s, [error](Events& e) { e.bannerLoadFailed.Invoke(error); });
    }
  });
}

void Agent::DisplayBanner() {
  auto s = Current();
  std::lock_guard lock(s->mutex);
  s->bannerVisible = true;
  Record({{"call", "DisplayBanner"}});
}

void Agent::HideBanner() {
  auto s = Current();
  std::lock_guard lock(s->mutex);
  s->bannerVisible = false;
  Record({{"call", "HideBanner"}});
}

void Agent::LoadInterstitial() {
  auto s = Current();
  Record({{"call", "LoadInterstitial"}});
  bool initialized;
  {
    std::lock_guard lock(s->mutex);
    initialized = s->initialized;
  }
  const FormatConfig cfg = Interstitial();
  const bool fill = initialized && Draw(*s, cfg.fillRate);
  const Error error = initialized ? Error{kNoFill, "No ad to show"} : Error{kInitNotCalled, "Init not called"};
  AsyncWork::Schedule(initialized ? cfg.loadSeconds : 0, [s, fill, error] {
    std::lock_guard lock(s->mutex);
    Record({{"call", "InterstitialLoaded"}, {"filled", fill}});
    // A no-fill leaves interstitialReady as it was, so an ad loaded earlier can still be shown.
    if (fill) {
      s->interstitialReady = true;
      Notify(*s, [](Events& e) { e.interstitialReady.Invoke(); });
    } else {
      Notify(*s, [error](Events& e) { e.interstitialLoadFailed.Invoke(error); });
    }
  });
}

bool Agent::IsInterstitialReady() {
  auto s = Current();
  std::lock_guard lock(s->mutex);
  return s->interstitialReady;
}

void Agent::ShowInterstitial() {
  auto s = Current();
  Record({{"call", "ShowInterstitial"}});
  const FormatConfig cfg = Interstitial();
  std::unique_lock lock(s->mutex);
  // The checks run in a fixed order: a show while another ad is up fails without using up the
  // loaded interstitial.
  if (s->show.kind != Kind::None) {
    lock.unlock();
    return FailShow(s, Kind::Interstitial, {kAlreadyShowing, "An ad is already showing"});
  }
  if (!s->interstitialReady) {
    lock.unlock();
    return FailShow(s, Kind::Interstitial, {kNotReady, "Show called before an interstitial was ready"});
  }
  s->interstitialReady = false;  // an interstitial is shown once, whether or not the show works
  if (Draw(*s, cfg.showFailRate)) {
    lock.unlock();
    return FailShow(s, Kind::Interstitial, {kShowFailed, "The interstitial could not be shown"});
  }
  StartShow(s, Kind::Interstitial, cfg);
}

bool Agent::IsRewardedVideoAvailable() {
  auto s = Current();
  std::lock_guard lock(s->mutex);
  return s->rewardedAvailable;
}

void Agent::ShowRewardedVideo() {
  auto s = Current();
  Record({{"call", "ShowRewardedVideo"}});
  const FormatConfig cfg = Rewarded();
  std::unique_lock lock(s->mutex);
  if (s->show.kind != Kind::None) {
    lock.unlock();
    return FailShow(s, Kind::Rewarded, {kAlreadyShowing, "An ad is already showing"});
  }
  if (!s->rewardedAvailable) {
    lock.unlock();
    return FailShow(s, Kind::Rewarded, {kNotReady, "Show called while no rewarded video was available"});
  }
  // Unlike an interstitial, a rewarded video that fails to show stays available. It has to, since
  // the next automatic load follows a close and a failed show has none.
  if (Draw(*s, cfg.showFailRate)) {
    lock.unlock();
    return FailShow(s, Kind::Rewarded, {kShowFailed, "The rewarded video could not be shown"});
  }
  // IsRewardedVideoAvailable turns false here, while the matching notification comes only with the
  // opening.
  s->rewardedAvailable = false;
  StartShow(s, Kind::Rewarded, cfg);
}

void Agent::ValidateIntegration() {
  auto s = Current();
  const std::string key = !s->appKeySet ? "missing" : s->appKeyValid ? "valid" : "invalid";
  const std::string consent = s->consent < 0 ? "not set" : s->consent ? "True" : "False";
  const std::string receiver = s->receivers > 0 ? "present" : "missing";
  Log::Info("IronSource integration check : app key = " + key);
  Log::Info("IronSource integration check : consent = " + consent);
  Log::Info("IronSource integration check : event receiver = " + receiver);
  Log::Info("IronSource integration check : banner, interstitial, rewarded video = local stand-in");
  Record({{"call", "ValidateIntegration"}, {"appKey", key}, {"consent", consent}, {"eventReceiver", receiver}});
}

void Agent::OnApplicationPause(bool paused) {
  auto s = Current();
  Record({{"call", "OnApplicationPause"}, {"paused", paused}});
  // Back from the page a banner click opened: its screen closes.
  if (!paused && s->bannerScreenOpen) {
    s->bannerScreenOpen = false;
    Notify(*s, [](Events& e) { e.bannerScreenDismissed.Invoke(); });
  }
}

// Read when a show starts, so an ad already counting down keeps its automatic close.
void Agent::SetInteractive(bool interactive) { g_interactive.store(interactive); }

AdOverlay Agent::Overlay() {
  auto s = Current();
  std::lock_guard lock(s->mutex);
  AdOverlay o;
  o.bannerVisible = s->bannerLoaded && s->bannerVisible;
  o.bannerPosition = s->bannerPosition;
  // An ad that holds the slot but has not opened is not reported.
  if (s->show.kind != Kind::None && s->show.opened) {
    o.kind = s->show.kind;
    // Opened at 10 s with a duration of 5, an ad at 12 s has 2 shown and 3 left, and becomes
    // closable at 15 s.
    o.secondsShown = std::max(0.0, Now() - s->show.openedAt);
    o.secondsLeft = std::max(0.0, s->show.duration - o.secondsShown);
    o.closable = o.secondsLeft <= kEpsilon;
  }
  return o;
}

bool Agent::CloseShownAd() {
  auto s = Current();
  uint64_t id;
  bool watched;
  {
    std::lock_guard lock(s->mutex);
    if (s->show.kind == Kind::None || !s->show.opened) return false;
    id = s->show.id;
    // Closing is allowed before the countdown ends, but then the ad is not watched: 2 s into a 5 s
    // rewarded video brings no reward.
    watched = Now() - s->show.openedAt >= s->show.duration - kEpsilon;
  }
  Record({{"call", "CloseShownAd"}});
  if (s->closeJob) AsyncWork::Cancel(s->closeJob);
  // The lock must be free by now, as CloseShow takes the same non-recursive mutex. It checks the
  // id again, so if the show ended in between, nothing is closed twice and this returns false.
  const CloseResult result = CloseShow(*s, id, watched);
  AfterClose(s, result);
  return result.closed;
}

bool Agent::ClickShownAd() {
  auto s = Current();
  std::lock_guard lock(s->mutex);
  // A full-screen ad takes the click ahead of a banner that is showing at the same time.
  if (s->show.kind != Kind::None && s->show.opened) {
    Record({{"call", "ClickShownAd"}, {"format", KindName(s->show.kind)}});
    if (s->show.kind == Kind::Interstitial)
      Notify(*s, [](Events& e) { e.interstitialClicked.Invoke(); });
    else
      Notify(*s, [](Events& e) { e.rewardedVideoClicked.Invoke(Placement{}); });
    return true;
  }
  if (s->bannerLoaded && s->bannerVisible) {
    Record({{"call", "ClickShownAd"}, {"format", "banner"}});
    // A banner click opens the advertiser's page, which takes the player out of the game.
    s->bannerScreenOpen = true;
    Notify(*s, [](Events& e) {
      e.bannerClicked.Invoke();
      e.bannerScreenPresented.Invoke();
      e.bannerLeftApplication.Invoke();
    });
    return true;
  }
  return false;
}

}  // namespace engine::ironsource
