// The launch interstitial (at start and when the cohort switches it on late) and the resume
// interstitial, with their asks, waits for a load and time-outs.
#include "ads_fixture.h"

using namespace adstest;

namespace {

// Checks the two interstitials that the policy asks for by itself, one after the launch and one
// after the app resumes. Each passes from an opportunity to a taken opportunity and a delayed ask,
// and then either shows at once or waits for a load until a time-out 10 s after the ask. A flag on
// the policy marks each wait and has to drop when the wait ends. The tests set Timing() before
// Initialize, because the launch switch is looked at during start-up, and then compare event names
// by prefix and event times.
TEST_F(AdsTest, LaunchAskWaitsForALoadUntilItsTimeOut) {
  struct Case {
    const char* what;
    const char* services;
    Names launchEvents;  // every "inter_launch..." event over 20 s, in order
  };
  // The ask comes at 3 s. A load of 7 s therefore ends about 4 s into the wait and still shows,
  // while without a load the wait ends at 3 + 10 = 13 s.
  const Case cases[] = {
      {"ready at the ask",
       "{}",
       {"inter_launch_opportunity", "inter_launch_opportunity_taken", "inter_launch_ask", "inter_launch_ask_available",
        "inter_launch"}},
      {"loads 4 s after the ask",
       R"({"ironsource":{"interstitial":{"loadSeconds":7}}})",
       {"inter_launch_opportunity", "inter_launch_opportunity_taken", "inter_launch_ask",
        "inter_launch_ask_notAvailable", "inter_launch"}},
      {"never loads",
       R"({"ironsource":{"interstitial":{"fillRate":0}}})",
       {"inter_launch_opportunity", "inter_launch_opportunity_taken", "inter_launch_ask",
        "inter_launch_ask_notAvailable", "inter_launch_timeout"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWorld(0.25, c.services);
    Timing().interstitialAtLaunch = true;
    Initialize();
    EXPECT_EQ(Event("inter_launch_opportunity_taken").Property("delay"), "3");
    // Long enough to go past the time-out at 13 s, so a late or repeated event would show up in
    // the list.
    RunFor(20);
    EXPECT_EQ(SentWithPrefix("inter_launch"), c.launchEvents);
    EXPECT_DOUBLE_EQ(Event("inter_launch_ask").time, 3.0);
    if (WasSent("inter_launch_timeout")) {
      EXPECT_DOUBLE_EQ(Event("inter_launch_timeout").time, 13.0);
    }
    EXPECT_EQ(OutboxCalls("ShowInterstitial"), WasSent("inter_launch") ? 1 : 0);
    // The flag must be down however the wait ended; left up, it would make a later load show a
    // launch interstitial long after the launch.
    EXPECT_FALSE(policy->showLaunchInterstitialAsSoonAsFetched);
  }
}

TEST_F(AdsTest, LaunchInterstitialShowsOnTheLoadThatEndsTheWait) {
  StartWorld(0.25, R"({"ironsource":{"interstitial":{"loadSeconds":7}}})");
  Timing().interstitialAtLaunch = true;
  Initialize();
  RunFor(20);
  const Names sent = Sent();
  const auto success = std::find(sent.begin(), sent.end(), "interstitial_fetch_success");
  ASSERT_NE(success, sent.end());
  // The show is the very next event after the load success, so it is the load that sets it off and
  // not a later check.
  EXPECT_EQ(*(success + 1), "inter_launch");
  EXPECT_GE(Event("inter_launch").time, 7.0);
  EXPECT_LT(Event("inter_launch").time, 8.0);
}

TEST_F(AdsTest, CohortSwitchingTheLaunchInterstitialOnLate) {
  struct Case {
    double switchAt;
    const char* delay;  // "<none>": the opportunity is not taken
    double askAt;
  };
  // The delay is 3 s minus the switch time: 3 - 1 = 2 postpones the ask to 3 s, while 3 - 4 = -1
  // and 3 - 5 = -2 ask at once. At 6 s the result would be -3, beyond the 2 s allowed, and nothing
  // is taken.
  const Case cases[] = {
      {1, "2", 3},        // still before the usual moment: ask at 3 s
      {4, "-1", 4},       // late but within the extra 2 s: ask at once
      {5, "-2", 5},       // exactly at the limit
      {6, "<none>", -1},  // too late
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switchAt);
    StartWorld(0.25);
    Initialize();
    RunFor(c.switchAt);
    // The change is made on a copy and handed to the setter, which raises the change notification
    // the policy reacts to.
    VeltoInternal::AdsAdvancedSettings changed = settings->AdsAdvancedSettings();
    changed.interstitialAtLaunch = true;
    settings->SetAdsAdvancedSettings(changed);
    // A negative askAt marks the refused case. There not even the opportunity event is sent, hence
    // the empty list.
    if (c.askAt < 0) {
      RunFor(20);
      EXPECT_EQ(SentWithPrefix("inter_launch"), Names{});
      continue;
    }
    EXPECT_EQ(Event("inter_launch_opportunity_taken").Property("delay"), c.delay);
    RunFor(5);
    EXPECT_DOUBLE_EQ(Event("inter_launch_ask").time, c.askAt);
    EXPECT_EQ(Count("inter_launch_opportunity"), 1);
  }
}

TEST_F(AdsTest, CohortSwitchOffOrOnAtStartTakesNoSecondLaunch) {
  Timing().interstitialAtLaunch = true;
  Initialize();
  RunFor(1);
  // Sets the same settings again, which raises the notification while the switch is still on.
  settings->SetAdsAdvancedSettings(settings->AdsAdvancedSettings());
  RunFor(10);
  // On at start: the change notification is not listened to.
  EXPECT_EQ(Count("inter_launch_opportunity"), 1);
}

// Adds the steps shared by the resume tests. Event times count from the start of the world, so
// Start needs a new world for resumeAt to be the true time of the resume.
class ResumeTest : public AdsTest {
 protected:
  void Start(double resumeAt) {
    Timing().interstitialOnResume = true;
    Initialize();
    RunFor(resumeAt);
    Take();
  }
  // Pauses and resumes without a step in between, so no time passes and the resume falls exactly
  // at the current time.
  void Resume() {
    world->SetApplicationPause(true);
    world->SetApplicationPause(false);
  }
};

TEST_F(ResumeTest, ResumeOpportunityNeedsTheMinimumDelay) {
  struct Case {
    double resumeAt;
    Names expected;  // over the 2 s after the resume
  };
  // The minimum delay is 30 s and inclusive: 29.75 s is one step short. The opportunity event is
  // sent either way; only the taken event and what follows depend on the delay.
  const Case cases[] = {
      {20, {"inter_resume_opportunity"}},
      {29.75, {"inter_resume_opportunity"}},
      {30,
       {"inter_resume_opportunity", "inter_resume_opportunity_taken", "inter_resume_ask", "inter_resume_ask_available",
        "inter_resume"}},
      {40,
       {"inter_resume_opportunity", "inter_resume_opportunity_taken", "inter_resume_ask", "inter_resume_ask_available",
        "inter_resume"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resumeAt);
    StartWorld(0.25);
    Start(c.resumeAt);
    Resume();
    RunFor(2);
    EXPECT_EQ(SentWithPrefix("inter_resume"), c.expected);
    if (WasSent("inter_resume_ask")) {
      // The ask follows 1 s after the resume, so a resume at 30 s asks at 31 s.
      EXPECT_DOUBLE_EQ(Event("inter_resume_ask").time, c.resumeAt + 1);
    }
  }
}

TEST_F(ResumeTest, SecondResumeCancelsThePendingAskAndAPauseAloneDoesNot) {
  Start(40);
  Resume();
  RunFor(0.5);
  Resume();
  RunFor(3);
  EXPECT_EQ(Count("inter_resume_opportunity_taken"), 2);
  // The first resume would have asked at 41 s. The second, at 40.5 s, replaces that ask with its
  // own at 40.5 + 1 = 41.5 s, although both count as taken.
  EXPECT_EQ(TimesOf("inter_resume_ask"), (std::vector<double>{41.5}));

  StartWorld(0.25);
  Start(40);
  Resume();
  RunFor(0.5);
  world->SetApplicationPause(true);
  RunFor(3);
  // Pausing at 40.5 s leaves the pending ask alone, so it still comes at 41 s.
  EXPECT_EQ(TimesOf("inter_resume_ask"), (std::vector<double>{41}));
}

TEST_F(ResumeTest, ResumeIsIgnoredWhenSwitchedOff) {
  // Start is not used here, because it would switch the resume interstitial on.
  Initialize();
  RunFor(40);
  Take();
  Resume();
  RunFor(3);
  EXPECT_EQ(SentWithPrefix("inter_resume"), Names{});
}

TEST_F(ResumeTest, ResumeAskWaitsForALoadAndTimesOut) {
  struct Case {
    const char* services;
    Names expected;
  };
  const Case cases[] = {
      // The first interstitial loads at 45 s, after the resume ask at 41 s.
      {R"({"ironsource":{"interstitial":{"loadSeconds":45}}})",
       {"inter_resume_opportunity", "inter_resume_opportunity_taken", "inter_resume_ask",
        "inter_resume_ask_notAvailable", "inter_resume"}},
      {R"({"ironsource":{"interstitial":{"fillRate":0}}})",
       {"inter_resume_opportunity", "inter_resume_opportunity_taken", "inter_resume_ask",
        "inter_resume_ask_notAvailable", "inter_resume_timeout"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.services);
    StartWorld(0.25, c.services);
    Timing().interstitialOnResume = true;
    Timing().resumeInterstitialMinDelay = 5;
    Initialize();
    RunFor(40);
    Take();
    Resume();
    // Runs to 55 s, past both the load at 45 s and the time-out at 51 s.
    RunFor(15);
    EXPECT_EQ(SentWithPrefix("inter_resume"), c.expected);
    if (WasSent("inter_resume_timeout")) {
      // Resume at 40 s, ask 1 s later, time-out 10 s after the ask: 51 s.
      EXPECT_DOUBLE_EQ(Event("inter_resume_timeout").time, 51.0);
    }
    EXPECT_FALSE(policy->showResumeInterstitialAsSoonAsFetched);
  }
}

TEST_F(ResumeTest, ALoadServesTheLaunchWaitBeforeTheResumeWait) {
  StartWorld(0.25, R"({"ironsource":{"interstitial":{"loadSeconds":8}}})");
  Timing().interstitialAtLaunch = true;
  Timing().interstitialOnResume = true;
  // With no minimum delay the resume at 4 s is taken, and the short ask delay puts its ask at 4.5
  // s, well before the load at about 8 s. Both waits are then open when the load arrives.
  Timing().resumeInterstitialMinDelay = 0;
  Timing().resumeInterstitialDelay = 0.5;
  Initialize();
  RunFor(4);  // the launch ask at 3 s found nothing
  Resume();
  RunFor(1);  // so did the resume ask
  ASSERT_TRUE(policy->showLaunchInterstitialAsSoonAsFetched);
  ASSERT_TRUE(policy->showResumeInterstitialAsSoonAsFetched);
  RunFor(4);
  EXPECT_TRUE(WasSent("inter_launch"));
  EXPECT_FALSE(WasSent("inter_resume"));
  // One load serves one wait. The resume wait stays open for the next load, or until its own
  // time-out at 4.5 + 10 = 14.5 s.
  EXPECT_TRUE(policy->showResumeInterstitialAsSoonAsFetched);
}

}  // namespace
