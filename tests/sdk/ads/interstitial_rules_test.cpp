// The regular interstitial's delay rule, the event sequences of an opportunity, and the counter
// that restarts when an interstitial closes.
#include "ads_fixture.h"

using namespace adstest;

namespace {

// Drives the regular interstitial on a simulated clock and compares the exact events that each
// NotifyInterstitialOpportunity call sends. A call first reports the opportunity and whether an ad
// is ready; once 30 s have passed since the start or since the last close, it also reports a
// trigger, again with availability, and shows the ad if there is one. Tests advance time with
// RunFor and empty the recorder with Take just before a call, so that Sent holds the events of
// that call alone.
const Names kTriggeredAvailable = {"interstitial_opportunity", "inter_opportunity_available", "interstitial_trigger",
                                   "inter_trigger_available"};
// An ad is ready but the delay has not passed: the call stops after the opportunity pair and sends
// no trigger events.
const Names kBlockedAvailable = {"interstitial_opportunity", "inter_opportunity_available"};

TEST_F(AdsTest, RegularOpportunityFollowsTheDelayRule) {
  struct Case {
    const char* what;
    const char* services;
    double secondsAfterInitialize;
    Names expected;
    bool shows;
  };
  // 29.75 s and 30 s are one 0.25 s step apart, which pins the limit as inclusive: 29.75 is
  // blocked and 30 triggers. The last two rows show that the delay decides about the trigger and
  // the fill only about availability.
  const Case cases[] = {
      {"10 s after start, ready", "{}", 10, kBlockedAvailable, false},
      {"29.75 s after start, ready", "{}", 29.75, kBlockedAvailable, false},
      {"exactly at the delay, ready", "{}", 30, kTriggeredAvailable, true},
      {"past the delay, none ready",
       R"({"ironsource":{"interstitial":{"fillRate":0}}})",
       45,
       {"interstitial_opportunity", "inter_opportunity_notAvailable", "inter_opportunity_notAvailable_wifi",
        "interstitial_trigger", "inter_trigger_notAvailable", "inter_trigger_notAvailable_wifi"},
       false},
      {"before the delay, none ready",
       R"({"ironsource":{"interstitial":{"fillRate":0}}})",
       10,
       {"interstitial_opportunity", "inter_opportunity_notAvailable", "inter_opportunity_notAvailable_wifi"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new world, so neither elapsed time nor a loaded ad carries over. The
    // service settings have to be in place before Initialize starts the loads.
    StartWorld(0.25, c.services);
    Initialize();
    RunFor(c.secondsAfterInitialize);
    Take();
    policy->NotifyInterstitialOpportunity();
    EXPECT_EQ(Sent(), c.expected);
    EXPECT_EQ(OutboxCalls("ShowInterstitial"), c.shows ? 1 : 0);
    // Of all the events in a sequence only interstitial_trigger is flagged for Tenjin; the
    // availability variants that follow it are not.
    for (const auto& e : recorder->events) {
      EXPECT_EQ(e.sendToTenjin, e.name == "interstitial_trigger") << e.name;
    }
  }
}

// No interstitial has been shown yet, so the elapsed time counts from the start: 10 s of the
// required 30 s.
TEST_F(AdsTest, BlockedOpportunityLogsTheDelay) {
  Initialize();
  RunFor(10);
  policy->NotifyInterstitialOpportunity();
  EXPECT_TRUE(
      log.Contains("VeltoAdsManager : NotifyInterstitialOpportunity : elapsedTimeSinceLastInterstitial = 10s/30s"));
  EXPECT_TRUE(
      log.Contains("VeltoAdsManager : NotifyInterstitialOpportunity : Interstitial can only be displayed every "
                   "30s. Time since last interstitial : 10s."));
  // This line is logged past the delay check, so its absence shows that the call stopped there.
  EXPECT_FALSE(log.Contains("VeltoAdsManager : NotifyInterstitialOpportunity : Interstitial Trigger"));
}

TEST_F(AdsTest, TwoOpportunitiesTenSecondsApartShowOnlyTheFirst) {
  Initialize();
  RunFor(30);
  Take();
  policy->NotifyInterstitialOpportunity();
  EXPECT_EQ(Take(), kTriggeredAvailable);
  RunFor(10);
  Take();
  policy->NotifyInterstitialOpportunity();
  // The successor of the one shown 10 s ago has loaded by now; the delay rule blocks it.
  EXPECT_EQ(Sent(), kBlockedAvailable);
  const auto& lines = log.Texts();
  // The elapsed value depends on when the first ad closed, so only the text around the number is
  // matched, and a line reading 0s/30s does not count.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("VeltoAdsManager : NotifyInterstitialOpportunity : elapsedTimeSinceLastInterstitial = ", 0) == 0 &&
           l.ends_with("s/30s") && !l.ends_with("= 0s/30s");
  }));
  EXPECT_EQ(OutboxCalls("ShowInterstitial"), 1);
}

// A trigger that finds no ad does not restart the delay. At 31 s the first one comes up empty, and
// one step later the next opportunity may trigger again instead of waiting another 30 s.
TEST_F(AdsTest, TriggerWithoutAReadyInterstitialTriggersAgainAtOnce) {
  StartWorld(0.25, R"({"ironsource":{"interstitial":{"fillRate":0}}})");
  Initialize();
  RunFor(31);
  policy->NotifyInterstitialOpportunity();
  EXPECT_EQ(Count("interstitial_trigger"), 1);
  EXPECT_EQ(Count("inter_trigger_notAvailable"), 1);
  // Empties the recorder, so the count of 1 below is a new trigger and not the one above.
  Take();
  world->Step();
  policy->NotifyInterstitialOpportunity();
  EXPECT_EQ(Count("interstitial_trigger"), 1);
}

TEST_F(AdsTest, TheDelayCountsFromTheClose) {
  // Shown at the first trigger and open for 25 s.
  StartWorld(0.25, R"({"ironsource":{"interstitial":{"closeAfterSeconds":25}}})");
  Initialize();
  RunFor(30);
  policy->NotifyInterstitialOpportunity();
  const double shownAt = Now();
  ASSERT_EQ(OutboxCalls("ShowInterstitial"), 1);
  // Stops on the frame that sends interstitial_end, so the 29.75 s below are measured from the
  // close itself.
  RunUntil([&] { return WasSent("interstitial_end"); });
  const double closedAt = Now();
  EXPECT_GE(closedAt - shownAt, 25.0);
  EXPECT_EQ(Event("interstitial_end").Property("guid"), "notSet");
  // The next one loads 1 s after the close and is ready 1 s later.
  RunFor(29.75);
  Take();
  policy->NotifyInterstitialOpportunity();
  EXPECT_EQ(Sent(), kBlockedAvailable) << "more than 30 s after the show, yet only 29.75 s after the close";
  // 29.75 + 0.25 = 30 s after the close, the first moment allowed. The call before it was blocked
  // although at least 25 + 29.75 = 54.75 s had passed since the show.
  RunFor(0.25);
  Take();
  policy->NotifyInterstitialOpportunity();
  EXPECT_EQ(Sent(), kTriggeredAvailable);
  EXPECT_EQ(OutboxCalls("ShowInterstitial"), 2);
}

TEST_F(AdsTest, ReachabilityNamesTheNotAvailableVariants) {
  struct Case {
    engine::NetworkReachability reachability;
    const char* suffix;
  };
  const Case cases[] = {
      {engine::NetworkReachability::ReachableViaLocalAreaNetwork, "_wifi"},
      {engine::NetworkReachability::ReachableViaCarrierDataNetwork, "_cellular"},
      {engine::NetworkReachability::NotReachable, "_noNet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    // A fill rate of 0 for both kinds forces the notAvailable branch in all three calls below.
    StartWorld(0.25, R"({"ironsource":{"interstitial":{"fillRate":0},"rewarded":{"fillRate":0}}})");
    Initialize();
    // Gets the interstitial past its delay so that its trigger events appear too; the rewarded
    // calls have no such delay.
    RunFor(30);
    // Changed only after Initialize: the suffix follows the reachability at the time of the call,
    // not the one at start-up.
    engine::Device::SetInternetReachability(c.reachability);
    Take();
    policy->NotifyInterstitialOpportunity();
    policy->NotifyRewardedOpportunity([](bool) {});
    policy->ShowRewarded([](bool) {});
    const std::string s = c.suffix;
    // Twelve events from three calls, six for the interstitial and three for each rewarded call.
    // Each notAvailable event is sent twice, first plain and then with the suffix.
    EXPECT_EQ(Sent(),
              (Names{"interstitial_opportunity", "inter_opportunity_notAvailable", "inter_opportunity_notAvailable" + s,
                     "interstitial_trigger", "inter_trigger_notAvailable", "inter_trigger_notAvailable" + s,
                     "reward_opportunity", "reward_opportunity_notAvailable", "reward_opportunity_notAvailable" + s,
                     "rewarded_trigger", "reward_trigger_notAvailable", "reward_trigger_notAvailable" + s}));
  }
}

}  // namespace
