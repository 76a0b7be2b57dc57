// Rewarded opportunities and shows as the game sees them, the banner, and the calls made before
// the adapter exists.
#include "ads_fixture.h"

using namespace adstest;

namespace {

// Checks the rewarded video and the banner from the game's side, through callbacks, and from the
// network's side, through the outbox and the overlay. An opportunity answers its callback at once;
// a show keeps its end callback only when a video is ready, withdraws the offer as the video
// starts and reports the outcome at its end. The banner loads and shows after Initialize without a
// call, unless it was hidden before. The remaining tests cover calls made before Initialize, the
// order of the first network calls, and a second policy in the same world.
TEST_F(AdsTest, RewardedOpportunityAnswersByAvailability) {
  Initialize();
  Take();
  std::vector<bool> answers;
  policy->NotifyRewardedOpportunity([&](bool can) { answers.push_back(can); });
  EXPECT_EQ(Take(),
            (Names{"reward_opportunity", "reward_opportunity_notAvailable", "reward_opportunity_notAvailable_wifi"}));
  RunUntil([&] { return WasSent("rewarded_fetch_success"); });
  Take();
  policy->NotifyRewardedOpportunity([&](bool can) { answers.push_back(can); });
  EXPECT_EQ(Take(), (Names{"reward_opportunity", "reward_opportunity_available"}));
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  EXPECT_TRUE(policy->rewardedCanBeCalled);
}

TEST_F(AdsTest, RewardedShowWithdrawsTheOfferAndReportsTheOutcome) {
  Initialize();
  RunUntil([&] { return policy->RewardedAvailable(); });
  std::vector<bool> offers, ends;
  // The policy keeps this callback after the call returns and uses it again when the video starts,
  // so whatever it captures has to live that long.
  policy->NotifyRewardedOpportunity([&](bool can) { offers.push_back(can); });
  Take();
  policy->ShowRewarded([&](bool success) { ends.push_back(success); });
  EXPECT_EQ(Take(), (Names{"rewarded_trigger", "reward_trigger_available"}));
  EXPECT_EQ(OutboxCalls("ShowRewardedVideo"), 1);
  RunUntil([&] { return WasSent("rewarded_start"); });
  EXPECT_TRUE(Event("rewarded_start").sendToTenjin);
  // True came at once from the opportunity; false follows when the video starts, so that the game
  // can take its offer down before the video ends.
  EXPECT_EQ(offers, (std::vector<bool>{true, false}));
  EXPECT_FALSE(policy->rewardedCanBeCalled);
  RunUntil([&] { return !ends.empty(); });
  EXPECT_EQ(ends, (std::vector<bool>{true}));
  EXPECT_EQ(SentWithPrefix("rewarded_end"), (Names{"rewarded_end", "rewarded_end_success"}));
  // The outcome travels as the text True, not as a JSON boolean.
  EXPECT_EQ(Event("rewarded_end").Property("success"), "True");
  EXPECT_EQ(Event("rewarded_end_success").Property("guid"), "notSet");
  // The next rewarded video loads by itself.
  RunUntil([&] { return policy->RewardedAvailable(); });
  // The end callback ran once, for its own show; the load of the next video does not call it
  // again.
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(AdsTest, ShowRewardedWithNoneReadyNeitherKeepsNorCallsTheCallback) {
  Initialize();
  Take();
  bool called = false;
  policy->ShowRewarded([&](bool) { called = true; });
  EXPECT_EQ(Take(), (Names{"rewarded_trigger", "reward_trigger_notAvailable", "reward_trigger_notAvailable_wifi"}));
  // A callback kept here would later fire for a different show.
  EXPECT_FALSE(policy->onRewardedEnd);
  EXPECT_EQ(OutboxCalls("ShowRewardedVideo"), 0);
  // A video does load within these 10 s, and the refused request must not be taken up again when
  // it does.
  RunFor(10);
  EXPECT_FALSE(called);
}

TEST_F(AdsTest, RewardedShowFailureEndsNothing) {
  // The video loads normally and fails only when it is shown, so RewardedAvailable still becomes
  // true below.
  StartWorld(0.25, R"({"ironsource":{"rewarded":{"showFailRate":1}}})");
  Initialize();
  RunUntil([&] { return policy->RewardedAvailable(); });
  int ends = 0;
  policy->ShowRewarded([&](bool) { ++ends; });
  RunFor(10);
  // The end callback is not called even with false, so a caller cannot learn of a failed show from
  // it; the failure appears in the log.
  EXPECT_EQ(ends, 0);
  EXPECT_FALSE(WasSent("rewarded_end"));
  EXPECT_TRUE(
      log.Contains("IronSourceManager : RewardedVideoAdShowFailedEvent : error = The rewarded video could "
                   "not be shown (code 1036)"));
}

TEST_F(AdsTest, BannerShowsWhenCreatedUnlessHiddenBefore) {
  struct Case {
    const char* what;
    bool hideBeforeInitialize;
    int displays;
  };
  const Case cases[] = {{"shown by itself", false, 1}, {"hidden before the adapter existed", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWorld(0.25);
    // With no adapter yet, the request is remembered and applied when the banner is created: the
    // banner still loads, but DisplayBanner is not called.
    if (c.hideBeforeInitialize) policy->HideBanner();
    Initialize();
    RunFor(2);
    EXPECT_EQ(OutboxCalls("DisplayBanner"), c.displays);
    EXPECT_EQ(engine::ironsource::Agent::Overlay().bannerVisible, c.displays == 1);
    // The list is the same for both cases. Since banner_start is sent for the hidden banner too,
    // it does not tell whether a banner is on screen.
    EXPECT_EQ(SentWithPrefix("banner"),
              (Names{"banner_created", "banner_fetch", "banner_fetch_success", "banner_start"}));
    EXPECT_EQ(Event("banner_fetch_success").Property("network"), "cantGetNetwork");
  }
  EXPECT_FALSE(log.Contains("VeltoAdsManager : HideBanner : No ads manager set up"));
}

TEST_F(AdsTest, BannerShowAndHideReachTheNetwork) {
  Initialize();
  RunFor(2);
  policy->HideBanner();
  EXPECT_FALSE(engine::ironsource::Agent::Overlay().bannerVisible);
  policy->ShowBanner();
  EXPECT_TRUE(engine::ironsource::Agent::Overlay().bannerVisible);
  // The line comes from the base class but names the concrete adapter, so it shows which network
  // received the call.
  EXPECT_TRUE(log.Contains("AdsManagerBase : ShowBanner : IronSourceManager (VeltoInternal.IronSourceManager)"));
  EXPECT_TRUE(log.Contains("AdsManagerBase : HideBanner : IronSourceManager (VeltoInternal.IronSourceManager)"));
}

TEST_F(AdsTest, BannerLoadFailureIsReportedOnceWithoutRetry) {
  StartWorld(0.25, R"({"ironsource":{"banner":{"fillRate":0}}})");
  Initialize();
  // Leaves time for a second attempt, so that the single LoadBanner call below means there is no
  // retry.
  RunFor(10);
  EXPECT_EQ(SentWithPrefix("banner"), (Names{"banner_created", "banner_fetch", "banner_fetch_failure"}));
  EXPECT_EQ(OutboxCalls("LoadBanner"), 1);
}

TEST_F(AdsTest, BeforeInitializeCallsOnlyWarnAndSendNothing) {
  struct Case {
    std::function<void(VeltoInternal::VeltoAdsManager&)> call;
    const char* warning;
  };
  bool called = false;
  const Case cases[] = {
      {[](auto& p) { p.ShowBanner(); }, "VeltoAdsManager : ShowBanner : No ads manager set up"},
      {[](auto& p) { p.NotifyInterstitialOpportunity(); },
       "VeltoAdsManager : NotifyInterstitialOpportunity : No ads manager set up"},
      {[&](auto& p) { p.NotifyRewardedOpportunity([&](bool) { called = true; }); },
       "VeltoAdsManager : NotifyRewardedOpportunity : No ads manager set up"},
      {[&](auto& p) { p.ShowRewarded([&](bool) { called = true; }); },
       "VeltoAdsManager : ShowRewarded : No ads manager set up"},
      {[](auto& p) { p.ShowMediationTestSuite(); }, "VeltoAdsManager : ShowMediationTestSuite : No ads manager set up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    // Cleared for each row, so that the count of 1 belongs to this call alone.
    log.Clear();
    c.call(*policy);
    EXPECT_EQ(log.Count(c.warning), 1);
  }
  // Kept out of the table because HideBanner gives no warning without an adapter; it only records
  // the wish. The resume after it must be ignored as well.
  policy->HideBanner();
  world->SetApplicationPause(false);
  world->Steps(4);
  // The rewarded callbacks are not called at all, not even with false, when there is no adapter.
  EXPECT_FALSE(called);
  EXPECT_EQ(Sent(), Names{});
  EXPECT_FALSE(policy->InterstitialAvailable());
  EXPECT_FALSE(policy->RewardedAvailable());
}

TEST_F(AdsTest, MediationTestSuiteRunsTheIntegrationCheck) {
  // Has to come first: it passes on the consent and sets up the event receiver, and the
  // integration check reports on both.
  Initialize();
  policy->ShowMediationTestSuite();
  EXPECT_EQ(OutboxCalls("ValidateIntegration"), 1);
  EXPECT_TRUE(log.Contains("IronSource integration check : event receiver = present"));
  EXPECT_TRUE(log.Contains("IronSource integration check : consent = True"));
}

TEST_F(AdsTest, InitializeSetsConsentBeforeStartingTheNetwork) {
  settings->forceAdsOptIn = false;  // no stored consent: personalised ads not allowed
  Initialize();
  std::vector<std::string> calls;
  for (const auto& r : engine::Outbox::Records("ironsource")) calls.push_back(r.value("call", ""));
  ASSERT_GE(calls.size(), 4u);
  // Only the first two calls have a fixed place. Consent has to reach the network before Init, so
  // that it starts with the player's choice already known.
  EXPECT_EQ((std::vector<std::string>(calls.begin(), calls.begin() + 2)),
            (std::vector<std::string>{"SetConsent", "Init"}));
  EXPECT_EQ(engine::Outbox::Records("ironsource")[0]["consent"], false);
  // Compares positions in the list. A missing LoadBanner gives the end iterator, which is not less
  // than anything here, so the check would fail.
  EXPECT_TRUE(std::find(calls.begin(), calls.end(), "LoadBanner") <
              std::find(calls.begin(), calls.end(), "LoadInterstitial"));
  // The key never appears in clear in the log.
  for (const auto& line : log.Texts()) EXPECT_EQ(line.find("0123abcd"), std::string::npos) << line;
  // The adapter is the policy's only child, and the event receiver sits on the adapter's object or
  // below it.
  EXPECT_EQ(policy->transform()->childCount(), 1);
  EXPECT_NE(Adapter(), nullptr);
  EXPECT_NE(Adapter()->GetComponentInChildren<engine::ironsource::EventReceiver>(), nullptr);
}

}  // namespace

namespace {

TEST_F(AdsTest, ASecondPolicyDestroysItsOwnObjectSilently) {
  auto* second = engine::GameObject::Create("SecondAds")->AddComponent<VeltoInternal::VeltoAdsManager>();
  // The duplicate is already dead when AddComponent returns, before any step, so it goes away
  // while it is being set up and the first policy stays in charge.
  EXPECT_FALSE(second->gameObject()->isAlive());
  world->Step();
  EXPECT_EQ(VeltoInternal::VeltoAdsManager::Instance(), policy);
  EXPECT_EQ(VeltoInternal::AdsManagerHooks::Current(), policy);
  // Nothing has been logged since the test began, neither by the set-up nor by the duplicate's
  // removal.
  EXPECT_EQ(log.Lines().size(), 0u);
  // Destroying the policy frees its slot.
  engine::Destroy(policy->gameObject());
  world->Step();
  // The instance and the hook are separate slots, and both have to be emptied, or callers would
  // still reach a destroyed policy.
  EXPECT_EQ(VeltoInternal::VeltoAdsManager::Instance(), nullptr);
  EXPECT_EQ(VeltoInternal::AdsManagerHooks::Current(), nullptr);
}

}  // namespace
