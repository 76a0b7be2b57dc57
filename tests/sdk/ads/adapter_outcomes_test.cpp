// The IronSource adapter: each network notification reaches the policy through the dispatcher
// (never inside the notification), load durations, refetching, and the reward decision.
#include "ads_fixture.h"
#include "sdk/core/main_thread_dispatcher.h"

using namespace adstest;
namespace is = engine::ironsource;

namespace {

// Raises each notification by hand and looks twice: straight afterwards nothing may have been
// sent, and one step later exactly the expected events. An empty list means that the notification
// leads to no event.
TEST_F(AdsTest, NotificationsReachThePolicyOnlyAtTheDispatchersNextStep) {
  struct Case {
    const char* what;
    std::function<void(is::Events&)> raise;
    Names expected;
    bool toTenjin;  // of the first expected event
  };
  const Case cases[] = {
      {"banner loaded",
       [](is::Events& e) { e.bannerLoaded.Invoke(); },
       {"banner_fetch_success", "banner_start"},
       false},
      {"banner failed",
       [](is::Events& e) {
         e.bannerLoadFailed.Invoke({is::kNoFill, "No ad to show"});
       },
       {"banner_fetch_failure"},
       false},
      {"banner clicked", [](is::Events& e) { e.bannerClicked.Invoke(); }, {"banner_click"}, true},
      {"interstitial ready",
       [](is::Events& e) { e.interstitialReady.Invoke(); },
       {"interstitial_fetch_success"},
       false},
      {"interstitial no fill",
       [](is::Events& e) {
         e.interstitialLoadFailed.Invoke({is::kNoFill, "No ad to show"});
       },
       {"interstitial_fetch_failure", "interstitial_fetch_failure_noFill"},
       false},
      {"interstitial other failure",
       [](is::Events& e) {
         // Nearly the same text as the no-fill failure, differing in one capital, but with another
         // code. It must not add the noFill event.
         e.interstitialLoadFailed.Invoke({520, "no ad to show"});
       },
       {"interstitial_fetch_failure"},
       false},
      {"interstitial opened", [](is::Events& e) { e.interstitialOpened.Invoke(); }, {"interstitial_start"}, true},
      {"interstitial clicked", [](is::Events& e) { e.interstitialClicked.Invoke(); }, {"interstitial_click"}, true},
      {"interstitial closed", [](is::Events& e) { e.interstitialClosed.Invoke(); }, {"interstitial_end"}, false},
      {"interstitial show failed",
       [](is::Events& e) {
         e.interstitialShowFailed.Invoke({1036, "failed"});
       },
       {},
       false},
      {"rewarded available",
       [](is::Events& e) { e.rewardedVideoAvailabilityChanged.Invoke(true); },
       {"rewarded_fetch_success"},
       false},
      {"rewarded unavailable", [](is::Events& e) { e.rewardedVideoAvailabilityChanged.Invoke(false); }, {}, false},
      {"rewarded opened", [](is::Events& e) { e.rewardedVideoOpened.Invoke(); }, {"rewarded_start"}, true},
  };
  // Loads that never end within the test, so only the raised notifications produce outcomes.
  Configure(R"({"ironsource":{"banner":{"loadSeconds":1000},"interstitial":{"loadSeconds":1000},)"
            R"("rewarded":{"loadSeconds":1000}}})");
  Initialize();
  // All cases share one world, so their order matters: the adapter keeps its state from one case
  // to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two seconds outlast the one-second refetch wait, and Take then discards what was sent. The
    // single 0.25 s step below is too short for a refetch started by this case to join its
    // expected events.
    RunFor(2);  // earlier cases' refetch requests
    Take();
    c.raise(is::Agent::events());
    EXPECT_EQ(Sent(), Names{}) << "the policy ran inside the network's notification";
    world->Step();
    EXPECT_EQ(Sent(), c.expected);
    // Without an expected event there is no first entry to look at.
    if (!c.expected.empty()) {
      EXPECT_EQ(recorder->events[0].sendToTenjin, c.toTenjin);
      EXPECT_EQ(recorder->events[0].Property("guid"), "notSet");
    }
  }
}

// Shows that the dispatcher is the only way from the adapter to the policy: the click waits for
// four frames without being sent, and is neither lost nor delivered directly.
TEST_F(AdsTest, WithoutADispatcherNoOutcomeReachesThePolicy) {
  Initialize();
  engine::Destroy(VeltoInternal::MainThreadDispatcher::instance()->gameObject());
  world->Step();
  // Drops the events of the start, so the empty list below concerns the click alone.
  Take();
  is::Agent::events().interstitialClicked.Invoke();
  RunFor(1);
  EXPECT_EQ(Sent(), Names{});
  // What waits is handed over once a dispatcher exists again (and not left to the next test).
  VeltoInternal::MainThreadDispatcher::initMainThreadDispatcher(false);
  // The click was queued while no dispatcher existed, so the queue has to outlive the object that
  // empties it.
  world->Step();
  EXPECT_EQ(Count("interstitial_click"), 1);
}

// Durations are cut, not rounded: 2.9 s is reported as 2. Frames of 0.25 s would notice that load
// only at 3.0 s and hide the difference, hence the finer frames in the first half.
TEST_F(AdsTest, LoadDurationsAreWholeSeconds) {
  // 1/60 s frames, so the load ends within a frame of 2.9 s.
  StartWorld(1.0 / 60.0, R"({"ironsource":{"interstitial":{"loadSeconds":2.9}}})");
  Initialize();
  RunUntil([&] { return WasSent("interstitial_fetch_success"); });
  EXPECT_EQ(Event("interstitial_fetch_success").Property("loadDurationInSeconds"), "2");
  EXPECT_TRUE(log.Contains("IronSourceManager : InterstitialAdReadyEvent : loadDurationInSeconds = 2"));

  // A rewarded video unavailable for 12 s.
  StartWorld(0.25, R"({"ironsource":{"rewarded":{"fillRate":0}}})");
  // With a fill rate of 0 no video becomes available by itself, so the raised notifications alone
  // set the times.
  Initialize();
  RunFor(3);
  // Reports 3 s since the start and begins a new count. The next change therefore reports 12 and
  // not 15.
  is::Agent::events().rewardedVideoAvailabilityChanged.Invoke(false);
  RunFor(12);
  is::Agent::events().rewardedVideoAvailabilityChanged.Invoke(true);
  world->Step();
  EXPECT_EQ(Event("rewarded_fetch_success").Property("loadDurationInSeconds"), "12");
  EXPECT_TRUE(
      log.Contains("IronSourceManager : RewardedVideoAvailabilityChangedEvent : rewardedVideoAvailability = "
                   "False | loadDurationInSeconds = 3"));
}

// One cycle is the 0.5 s load, the 1 s wait and any frames spent in between. The spacing must stay
// constant, so a growing delay between attempts would fail here as much as a limit on their
// number.
TEST_F(AdsTest, FailedInterstitialLoadsAreRetriedEverySecondWithoutLimit) {
  StartWorld(0.25, R"({"ironsource":{"interstitial":{"fillRate":0,"loadSeconds":0.5}}})");
  Initialize();
  RunFor(30);
  const std::vector<double> fetches = TimesOf("interstitial_fetch");
  const std::vector<double> failures = TimesOf("interstitial_fetch_failure");
  // Ten requests within 30 s leave room for cycles of up to about 3 s, and make the loop below
  // meaningful.
  ASSERT_GE(fetches.size(), 10u);
  EXPECT_EQ(Count("interstitial_fetch_failure_noFill"), static_cast<int>(failures.size()));
  // Each new request comes one second after the failure reached the adapter.
  for (size_t i = 1; i < fetches.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(failures.size(), i);
    // Exact equality is possible because multiples of 0.25 have no rounding error in binary.
    EXPECT_DOUBLE_EQ(fetches[i] - fetches[i - 1], fetches[1] - fetches[0]);
  }
  // The lower bound: 0.5 s of loading plus the full second of waiting.
  EXPECT_GE(fetches[1] - fetches[0], 1.5);
  EXPECT_TRUE(log.Contains("IronSourceManager : ResetInterstitialRefetchTimer : refetchPeriod = 1"));
  EXPECT_EQ(Event("interstitial_fetch_failure").Property("error"), "No ad to show (code 509)");
}

// Both ways a shown interstitial can end have to lead to a new load, or no further one would be
// available.
TEST_F(AdsTest, InterstitialIsRefetchedAfterItsCloseAndAfterAShowFailure) {
  struct Case {
    const char* what;
    const char* services;
    const char* refetchAfter;  // the adapter's log line that resets the refetch timer
  };
  const Case cases[] = {
      {"close", "{}", "IronSourceManager : InterstitialAdClosedEvent"},
      {"show failure", R"({"ironsource":{"interstitial":{"showFailRate":1}}})",
       "IronSourceManager : InterstitialAdShowFailedEvent : error = The interstitial could not be shown (code 1036)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWorld(0.25, c.services);
    Initialize();
    RunFor(30);
    // The first interstitial must be loaded and allowed by the ad timing at this moment, which is
    // why 30 s pass first; the assertion confirms that it was really shown.
    policy->NotifyInterstitialOpportunity();
    ASSERT_EQ(OutboxCalls("ShowInterstitial"), 1);
    Take();
    // Negative until the reset is seen, so only the first frame with the log line is recorded. The
    // two cases wait for different lines, so text left by the first cannot trigger the second.
    double resetAt = -1;
    RunUntil([&] {
      if (resetAt < 0 && log.Contains(c.refetchAfter)) resetAt = Now();
      return WasSent("interstitial_fetch");
    });
    // Four frames of 0.25 s, measured from the reset and not from the show.
    EXPECT_DOUBLE_EQ(Now() - resetAt, 1.0);
    // The original load and one refetch; a third would mean that the timer had fired twice.
    EXPECT_EQ(OutboxCalls("LoadInterstitial"), 2);
    // A failed show is not reported as an event, so the new request is the only one since Take.
    if (std::string(c.what) == "show failure") {
      EXPECT_EQ(Sent(), Names{"interstitial_fetch"});
    }
  }
}

// The reward notice may come before the close, after it, or not at all. The adapter decides at
// once when it has the notice, otherwise waits up to 5 s after the close. A notice after 3 s still
// rewards; one after 6 s finds the decision made.
TEST_F(AdsTest, RewardIsDecidedWhateverTheOrderOfNoticeAndClose) {
  struct Case {
    const char* services;
    bool success;
    double endAfterClose;  // seconds from the close notification to the game's callback
  };
  const Case cases[] = {
      {R"({"ironsource":{"rewarded":{"rewardNotice":"beforeClose"}}})", true, 0},
      {R"({"ironsource":{"rewarded":{"rewardNotice":"afterClose","rewardNoticeDelay":3}}})", true, 3},
      {R"({"ironsource":{"rewarded":{"rewardNotice":"none"}}})", false, 5},
      // The notice at 6 s comes after the 5 s time-out: no second end.
      {R"({"ironsource":{"rewarded":{"rewardNotice":"afterClose","rewardNoticeDelay":6}}})", false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.services);
    StartWorld(0.25, c.services);
    // Time-out lines are counted per case, so the log must not carry over.
    log.Clear();
    Initialize();
    RunUntil([&] { return policy->RewardedAvailable(); });
    double closedAt = -1;
    // Takes the time inside the network's own notification, before the dispatcher adds its delay.
    is::Agent::events().rewardedVideoClosed.AddListener([&] { closedAt = Now(); });
    std::vector<std::pair<bool, double>> ends;
    policy->ShowRewarded([&](bool success) { ends.push_back({success, Now()}); });
    // Long enough for the video, the time-out and the notice at 6 s, so a second callback would be
    // caught.
    RunFor(20);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].first, c.success);
    // The policy hears the adapter's decision at the dispatcher's next step.
    EXPECT_GE(ends[0].second - closedAt, c.endAfterClose);
    // One frame of tolerance for the dispatcher: the 3 s case may end between 3 and 3.25 s after
    // the close.
    EXPECT_LE(ends[0].second - closedAt, c.endAfterClose + 0.25);
    EXPECT_EQ(Count("rewarded_end"), 1);
    EXPECT_EQ(Count(c.success ? "rewarded_end_success" : "rewarded_end_cancel"), 1);
    EXPECT_FALSE(Adapter()->waitToReceiveReward);
    // The time-out has to fire exactly when no notice came in time; after a reward it must have
    // been cancelled.
    EXPECT_EQ(log.Count("IronSourceManager : WaitToReceiveRewardTimeout"), c.success ? 0 : 1);
  }
  // The late notice of the last case was kept; the next show clears it.
  EXPECT_TRUE(Adapter()->rewardedAdSuccessBeforeClose);
  RunUntil([&] { return policy->RewardedAvailable(); });
  policy->ShowRewarded([](bool) {});
  // Checked without a step, so the flag is cleared inside the show call itself. Left set, it would
  // let one video's notice count for the next.
  EXPECT_FALSE(Adapter()->rewardedAdSuccessBeforeClose);
}

// Checks the log texts letter by letter, spelling included. The loaded line appears once for the
// adapter and once for the policy with the same three values, which shows that they pass between
// the two unchanged.
TEST_F(AdsTest, AdapterLinesNameTheAdapterAndTheOutcome) {
  Initialize();
  RunFor(3);
  EXPECT_TRUE(
      log.Contains("AdsManagerBase : InitializeAdsManager : IronSourceManager (VeltoInternal.IronSourceManager)"));
  EXPECT_TRUE(log.Contains("AdsManagerBase : OnBannerCreated : IronSourceManager (VeltoInternal.IronSourceManager)"));
  EXPECT_TRUE(log.Contains("AdsManagerBase : OnInterstitialRequest"));
  EXPECT_TRUE(
      log.Contains("AdsManagerBase : OnInterstitialLoaded : loadDurationInSeconds = 1 | guid = notSet | "
                   "network = cantGetNetwork"));
  EXPECT_TRUE(
      log.Contains("VeltoAdsManager : NotifyInterstitialLoaded : loadDurationInSeconds = 1 | guid = notSet | "
                   "network = cantGetNetwork"));
  EXPECT_TRUE(log.Contains("IronSourceManager : Start : FetchBanner"));
  EXPECT_TRUE(
      log.Contains("AdsManagerBase : OnPrivacySrettingsUpdate : IronSourceManager (VeltoInternal.IronSourceManager)"));
}

// No step follows the two changes, so the adapter has to forward them at once and not through the
// dispatcher. One network call is expected for each direction.
TEST_F(AdsTest, PauseAndResumeReachTheNetwork) {
  Initialize();
  world->SetApplicationPause(true);
  world->SetApplicationPause(false);
  EXPECT_TRUE(log.Contains("IronSourceManager : OnApplicationPause : isPaused = True"));
  EXPECT_TRUE(log.Contains("IronSourceManager : OnApplicationPause : isPaused = False"));
  EXPECT_EQ(OutboxCalls("OnApplicationPause"), 2);
}

}  // namespace
