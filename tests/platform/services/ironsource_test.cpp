// The ad-mediation stand-in: loads, shows and reward notices with their configured outcomes and
// timing, notifications raised on the main thread through the receiver, and the outbox.
#include "platform/services/ironsource.h"

#include <thread>

#include "service_fixture.h"

using namespace engine;
using namespace engine::ironsource;

namespace {

// Runs ad loads, shows and closes in a stepped world and checks which notifications arrive, in
// what order and on which frame. Start hooks listeners onto the agent's events; they feed Note,
// which stores each text with its frame number, and the tests read them back through Take and
// FrameOf. The listeners are reached through an EventReceiver in the scene, so the tests that
// replace the world call Start again. Configured times are in seconds: at 1/60 s a frame, 2 s is
// 120 frames.
class IronSourceTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    Start();
  }
  void TearDown() override {
    // One test turns interactive mode on, so it is put back here for the next test, before the
    // base class ends the world.
    Agent::SetInteractive(false);
    ServiceTest::TearDown();
  }
  // A receiver in the scene and a recorder on every notification.
  void Start(bool withReceiver = true) {
    // Note compares the thread of each notification with this one, so Start has to run on the
    // thread that steps the world.
    mainThread = std::this_thread::get_id();
    seen.clear();
    if (withReceiver) GameObject::Create("IronSourceEvents")->AddComponent<EventReceiver>();
    Events& e = Agent::events();
    // The listeners keep the pointer to the name, not a copy. That holds because the names passed
    // below are string literals, which live as long as the program.
    auto on = [this](const char* name) { return [this, name] { Note(name); }; };
    auto onError = [this](const char* name) {
      return [this, name](const Error& error) { Note(std::string(name) + ":" + error.description); };
    };
    e.bannerLoaded.AddListener(on("bannerLoaded"));
    e.bannerLoadFailed.AddListener(onError("bannerLoadFailed"));
    e.bannerClicked.AddListener(on("bannerClicked"));
    e.bannerScreenPresented.AddListener(on("bannerScreenPresented"));
    e.bannerScreenDismissed.AddListener(on("bannerScreenDismissed"));
    e.bannerLeftApplication.AddListener(on("bannerLeftApplication"));
    e.interstitialReady.AddListener(on("interstitialReady"));
    e.interstitialLoadFailed.AddListener(onError("interstitialLoadFailed"));
    e.interstitialShowSucceeded.AddListener(on("interstitialShowSucceeded"));
    e.interstitialShowFailed.AddListener(onError("interstitialShowFailed"));
    e.interstitialClicked.AddListener(on("interstitialClicked"));
    e.interstitialOpened.AddListener(on("interstitialOpened"));
    e.interstitialClosed.AddListener(on("interstitialClosed"));
    e.rewardedVideoOpened.AddListener(on("rewardedOpened"));
    e.rewardedVideoClosed.AddListener(on("rewardedClosed"));
    e.rewardedVideoAvailabilityChanged.AddListener([this](bool a) { Note(a ? "available" : "unavailable"); });
    e.rewardedVideoStarted.AddListener(on("rewardedStarted"));
    e.rewardedVideoEnded.AddListener(on("rewardedEnded"));
    e.rewardedVideoRewarded.AddListener([this](const Placement& p) { Note("rewarded:" + p.name); });
    e.rewardedVideoShowFailed.AddListener(onError("rewardedShowFailed"));
    e.rewardedVideoClicked.AddListener([this](const Placement&) { Note("rewardedClicked"); });
  }
  // Adds one entry to each list, so that seen[i] was noted at frames[i]; FrameOf relies on this. A
  // notification on the wrong thread fails the test but is still stored.
  void Note(const std::string& what) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread) << what;
    seen.push_back(what);
    frames.push_back(Time::frameCount());
  }
  // Empties both lists after copying, so that the next check sees only what came later.
  std::vector<std::string> Take() {
    auto out = seen;
    seen.clear();
    frames.clear();
    return out;
  }
  // Frame at which `what` was first noted since the last Take, or -1.
  int FrameOf(const std::string& what) const {
    for (size_t i = 0; i < seen.size(); ++i)
      if (seen[i] == what) return frames[i];
    return -1;
  }
  // Init and wait for the first rewarded video.
  void InitAndLoadRewarded() {
    Agent::Init("0123abcd");
    ASSERT_NE(FrameWhen([] { return Agent::IsRewardedVideoAvailable(); }), -1);
    // The wait above reads the agent's flag, not a notification. This extra frame lets the notice
    // arrive too before Take drops it, so callers start with an empty list.
    world->Step();
    Take();
  }

  std::thread::id mainThread;
  std::vector<std::string> seen;
  std::vector<int> frames;
};

using Seen = std::vector<std::string>;

TEST_F(IronSourceTest, InitRecordsAMaskedKeyAndStartsLoadingRewardedVideos) {
  Agent::SetConsent(true);
  Agent::Init("0123abcd");
  EXPECT_TRUE(Agent::IsInitialized());
  const auto init = Calls("ironsource", "Init");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0]["appKey"], "***");
  EXPECT_TRUE(init[0]["appKeyValid"].get<bool>());
  // The key is searched for in the full text of each ironsource record, so it would also be found
  // outside the appKey field.
  for (const auto& r : Outbox::Records("ironsource")) EXPECT_EQ(r.dump().find("0123abcd"), std::string::npos);
  EXPECT_EQ(Calls("ironsource", "SetConsent")[0]["consent"], true);
  EXPECT_EQ(FrameWhen([&] { return !seen.empty(); }), 120);  // rewarded default load: 2 s
  EXPECT_EQ(Take(), (Seen{"available"}));
}

TEST_F(IronSourceTest, InterstitialLoadOutcomesArriveAtTheirTime) {
  struct Case {
    const char* config;
    Seen expected;
    int frame;
  };
  // The frame is the load time multiplied by 60: the default of 1 s gives 60, 2.9 s gives 174 and
  // 0.5 s gives 30. A fillRate of 0 turns the load into a failure that still takes its time.
  const Case cases[] = {
      {"{}", {"interstitialReady"}, 60},
      {R"({"ironsource":{"interstitial":{"loadSeconds":2.9}}})", {"interstitialReady"}, 174},
      {R"({"ironsource":{"interstitial":{"fillRate":0,"loadSeconds":0.5}}})",
       {"interstitialLoadFailed:No ad to show"},
       30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    NewWorld();
    Start();
    Configure(c.config);
    Agent::Init("0123abcd");
    Agent::LoadInterstitial();
    EXPECT_FALSE(Agent::IsInterstitialReady());
    // Rewarded videos load by themselves after Init, so their notice is skipped and the wait ends
    // at the first interstitial one. In the 2.9 s row the rewarded video is ready at frame 120,
    // well before the interstitial at 174.
    const int frame =
        FrameWhen([&] { return std::any_of(seen.begin(), seen.end(), [](auto& x) { return x != "available"; }); });
    EXPECT_EQ(frame, c.frame);
    // Only seen is shortened here, so its indexes no longer match frames; FrameOf must not be used
    // after this until the next Take.
    std::erase(seen, "available");
    EXPECT_EQ(seen, c.expected);
    EXPECT_EQ(Agent::IsInterstitialReady(), c.expected[0] == "interstitialReady");
  }
}

TEST_F(IronSourceTest, LoadBeforeInitFails) {
  Agent::LoadInterstitial();
  Agent::LoadBanner(BannerSize::Smart, BannerPosition::Bottom);
  // Both failures are held until this frame and arrive in the order of the calls.
  world->Step();
  EXPECT_EQ(Take(), (Seen{"interstitialLoadFailed:Init not called", "bannerLoadFailed:Init not called"}));
}

TEST_F(IronSourceTest, ShownInterstitialClosesByItselfAfterItsTime) {
  // A load time of 0 still needs one frame before the ad is ready. The rewarded fillRate of 0
  // keeps availability notices out of the exact lists below.
  Configure(R"({"ironsource":{"interstitial":{"loadSeconds":0,"closeAfterSeconds":2},"rewarded":{"fillRate":0}}})");
  Agent::Init("0123abcd");
  Agent::LoadInterstitial();
  world->Step();
  ASSERT_TRUE(Agent::IsInterstitialReady());
  Take();
  Agent::ShowInterstitial();
  // Showing uses up the loaded ad inside the call, before its notifications arrive.
  EXPECT_FALSE(Agent::IsInterstitialReady());
  world->Step();
  EXPECT_EQ(Take(), (Seen{"interstitialOpened", "interstitialShowSucceeded"}));
  EXPECT_EQ(Agent::Overlay().kind, AdOverlay::Kind::Interstitial);
  EXPECT_TRUE(Agent::ClickShownAd());
  const int closed = FrameWhen([&] { return std::count(seen.begin(), seen.end(), "interstitialClosed") > 0; });
  // The show was asked for at frame 1 and lasts 2 s, which is 120 frames, so the close falls on
  // frame 121. The click in between does not move it.
  EXPECT_EQ(closed, 1 + 120);
  EXPECT_EQ(Take(), (Seen{"interstitialClicked", "interstitialClosed"}));
  EXPECT_EQ(Agent::Overlay().kind, AdOverlay::Kind::None);
  EXPECT_FALSE(Agent::CloseShownAd());
}

TEST_F(IronSourceTest, InterstitialShowFailures) {
  // Not ready.
  Agent::Init("0123abcd");
  Agent::ShowInterstitial();
  world->Step();
  EXPECT_EQ(Take(), (Seen{"interstitialShowFailed:Show called before an interstitial was ready"}));
  // The network fails to show a loaded one, which is then used up.
  Configure(R"({"ironsource":{"interstitial":{"loadSeconds":0,"showFailRate":1}}})");
  // The settings were changed after Init, and this load and the show after it already follow them.
  Agent::LoadInterstitial();
  world->Step();
  Take();
  Agent::ShowInterstitial();
  world->Step();
  EXPECT_EQ(Take(), (Seen{"interstitialShowFailed:The interstitial could not be shown"}));
  EXPECT_FALSE(Agent::IsInterstitialReady());
  // Both failures are recorded: the show that came too early and the one that failed by its
  // configured rate.
  EXPECT_EQ(Calls("ironsource", "ShowFailed").size(), 2u);
}

TEST_F(IronSourceTest, RewardNoticeComesBeforeOrAfterTheCloseOrNotAtAll) {
  struct Case {
    const char* notice;
    Seen atClose;
    Seen later;  // 1 s after the close
  };
  const Case cases[] = {
      {"beforeClose", {"rewardedEnded", "rewarded:DefaultRewardedVideo", "rewardedClosed"}, {}},
      {"afterClose", {"rewardedEnded", "rewardedClosed"}, {"rewarded:DefaultRewardedVideo"}},
      {"none", {"rewardedEnded", "rewardedClosed"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    NewWorld();
    Start();
    // The long load time leaves room to tell the notices apart. The show closes after 5 s, a late
    // reward is looked for in the following second, and 11 s more complete the 12 s that the next
    // video needs.
    Configure(std::string(R"({"ironsource":{"rewarded":{"loadSeconds":12,"closeAfterSeconds":5,"rewardNotice":")") +
              c.notice + "\"}}}");
    InitAndLoadRewarded();
    Agent::ShowRewardedVideo();
    // The flag drops inside the call, while the matching "unavailable" notice waits for the next
    // frame.
    EXPECT_FALSE(Agent::IsRewardedVideoAvailable());
    world->Step();
    EXPECT_EQ(Take(), (Seen{"rewardedOpened", "unavailable", "rewardedStarted"}));
    world->RunFor(5);
    EXPECT_EQ(Take(), c.atClose);
    world->RunFor(1);
    EXPECT_EQ(Take(), c.later);
    // The next video loads by itself after the close.
    world->RunFor(11);
    EXPECT_EQ(Take(), Seen{"available"});
  }
}

TEST_F(IronSourceTest, RewardedClosedEarlyByAScriptEarnsNothing) {
  InitAndLoadRewarded();
  Agent::ShowRewardedVideo();
  world->Step();
  Take();
  world->RunFor(2);
  const AdOverlay overlay = Agent::Overlay();
  EXPECT_EQ(overlay.kind, AdOverlay::Kind::Rewarded);
  // The show has run for one frame and 2 s, about 2.02 s of its default 5 s, so about 2.98 s
  // remain. The tolerance of 0.05 s is worth three frames.
  EXPECT_NEAR(overlay.secondsLeft, 3.0, 0.05);
  EXPECT_FALSE(overlay.closable);
  EXPECT_TRUE(Agent::CloseShownAd());
  // Ten seconds reach far beyond the planned end of the show, so a close or reward still pending
  // would turn up in the list.
  world->RunFor(10);
  const Seen got = Take();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], "rewardedClosed");
  EXPECT_EQ(std::count(got.begin(), got.end(), "rewardedClosed"), 1);  // the timed close was cancelled
  EXPECT_EQ(std::count(got.begin(), got.end(), "rewarded:DefaultRewardedVideo"), 0);
  EXPECT_FALSE(Calls("ironsource", "AdClosed")[0]["watched"].get<bool>());
}

TEST_F(IronSourceTest, InteractiveShowsWaitForTheirCloseButton) {
  Agent::SetInteractive(true);
  InitAndLoadRewarded();
  Agent::ShowRewardedVideo();
  // Without interactive mode the same show ends after 5 s. Thirty seconds without an end or a
  // close therefore show that it waits for the button.
  world->RunFor(30);
  EXPECT_EQ(Take(), (Seen{"rewardedOpened", "unavailable", "rewardedStarted"}));
  const AdOverlay overlay = Agent::Overlay();
  EXPECT_TRUE(overlay.closable);
  EXPECT_EQ(overlay.secondsLeft, 0.0);
  // The full time has passed, so this close counts as watched: the end and the reward come before
  // the close, unlike after an early close.
  EXPECT_TRUE(Agent::CloseShownAd());
  world->Step();
  EXPECT_EQ(Take(), (Seen{"rewardedEnded", "rewarded:DefaultRewardedVideo", "rewardedClosed"}));
}

TEST_F(IronSourceTest, RewardedShowFailsWhenNoneIsAvailableOrAnAdIsOnScreen) {
  Agent::ShowRewardedVideo();
  world->Step();
  EXPECT_EQ(Take(), (Seen{"rewardedShowFailed:Show called while no rewarded video was available"}));
  InitAndLoadRewarded();
  // The settings change only after the rewarded video has loaded, so that video stays in hand
  // while an instantly loaded interstitial takes the screen.
  Configure(R"({"ironsource":{"interstitial":{"loadSeconds":0}}})");
  Agent::LoadInterstitial();
  world->Step();
  Agent::ShowInterstitial();
  world->Step();
  Take();
  Agent::ShowRewardedVideo();
  world->Step();
  EXPECT_EQ(Take(), (Seen{"rewardedShowFailed:An ad is already showing"}));
  // A show refused because of another ad does not use up the loaded video, whereas an interstitial
  // that fails to show is gone.
  EXPECT_TRUE(Agent::IsRewardedVideoAvailable());
}

TEST_F(IronSourceTest, RewardedNoFillKeepsRetryingWithoutNotifying) {
  // A try takes 1 s and the wait before the next one 2 s, so a round lasts about 3 s and ten
  // seconds hold at least three tries.
  Configure(R"({"ironsource":{"rewarded":{"fillRate":0,"loadSeconds":1,"retrySeconds":2}}})");
  Agent::Init("0123abcd");
  world->RunFor(10);
  EXPECT_TRUE(Take().empty());
  EXPECT_GE(Calls("ironsource", "RewardedVideoAutoLoad").size(), 3u);
  Configure(R"({"ironsource":{"rewarded":{"loadSeconds":1}}})");
  // A remaining wait of up to 2 s and a load of 1 s fit into these 4 s, so a later try picks up
  // the new settings without another Init.
  world->RunFor(4);
  EXPECT_EQ(Take(), Seen{"available"});
}

TEST_F(IronSourceTest, PartialFillRateIsTheSameForTheSameSeed) {
  auto run = [this](uint64_t seed) {
    WorldOptions options;
    options.seed = seed;
    NewWorld(std::move(options));
    Start();
    Configure(R"({"ironsource":{"interstitial":{"fillRate":0.5,"loadSeconds":0}}})");
    Agent::Init("0123abcd");
    std::string outcomes;
    for (int i = 0; i < 32; ++i) {
      Agent::LoadInterstitial();
      world->Step();
      // One letter is kept for each load: F for a fill, n for a failure. An availability notice is
      // no interstitial outcome, so it is marked with a null character and erased after the loop,
      // which keeps the length at 32.
      for (const auto& s : Take()) outcomes += s == "interstitialReady" ? 'F' : s == "available" ? '\0' : 'n';
    }
    std::erase(outcomes, '\0');
    return outcomes;
  };
  const std::string a = run(7);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(run(7), a);
  // Both outcomes must occur. A rate treated as 0 or as 1 would give equal runs too, and the
  // comparison above would not notice.
  EXPECT_NE(a.find('F'), std::string::npos);
  EXPECT_NE(a.find('n'), std::string::npos);
}

TEST_F(IronSourceTest, NotificationsWaitForAReceiver) {
  NewWorld();
  Start(/*withReceiver=*/false);
  Agent::Init("0123abcd");
  Agent::LoadBanner(BannerSize::Smart, BannerPosition::Bottom);
  // Three seconds cover the banner load of 0.5 s and the rewarded load of 2 s, so both notices are
  // waiting when the receiver appears.
  world->RunFor(3);
  EXPECT_TRUE(seen.empty());
  // The object has another name than the one in Start, so it is the component that counts. The
  // held notices then come in the order in which they arose.
  GameObject::Create("Late")->AddComponent<EventReceiver>();
  world->Steps(2);
  EXPECT_EQ(Take(), (Seen{"bannerLoaded", "available"}));
}

TEST_F(IronSourceTest, BannerVisibilityFollowsDisplayAndHide) {
  Agent::Init("0123abcd");
  Agent::LoadBanner(BannerSize::Smart, BannerPosition::Bottom);
  // Asking for the banner before it has loaded is remembered: it becomes visible once the load
  // completes, without a second call.
  Agent::DisplayBanner();
  EXPECT_FALSE(Agent::Overlay().bannerVisible);  // not loaded yet
  EXPECT_EQ(FrameOf("bannerLoaded"), -1);
  world->RunFor(0.5);
  EXPECT_EQ(FrameOf("bannerLoaded"), 30);
  EXPECT_TRUE(Agent::Overlay().bannerVisible);
  EXPECT_EQ(Agent::Overlay().bannerPosition, BannerPosition::Bottom);
  EXPECT_TRUE(Agent::ClickShownAd());
  Agent::HideBanner();
  EXPECT_FALSE(Agent::Overlay().bannerVisible);
  EXPECT_FALSE(Agent::ClickShownAd());
  world->Step();
  // The click raised three notices, and they still arrive although the banner was hidden before
  // the frame that delivers them.
  EXPECT_EQ(Take(), (Seen{"bannerLoaded", "bannerClicked", "bannerScreenPresented", "bannerLeftApplication"}));
  Agent::OnApplicationPause(true);
  Agent::OnApplicationPause(false);
  // The first resume dismisses the screen that the click had opened. A second one finds nothing
  // left to dismiss, so a single notice is expected.
  Agent::OnApplicationPause(false);
  world->Step();
  EXPECT_EQ(Take(), Seen{"bannerScreenDismissed"});
  const auto load = Calls("ironsource", "LoadBanner");
  ASSERT_EQ(load.size(), 1u);
  EXPECT_EQ(load[0]["size"], "smart");
  EXPECT_EQ(load[0]["position"], "bottom");
}

TEST_F(IronSourceTest, IntegrationCheckReportsKeyConsentAndReceiver) {
  LogCapture log;
  Agent::ValidateIntegration();
  EXPECT_TRUE(log.Contains("IronSource integration check : app key = missing"));
  EXPECT_TRUE(log.Contains("IronSource integration check : consent = not set"));
  EXPECT_TRUE(log.Contains("IronSource integration check : event receiver = present"));
  // Drops the first report, so that the checks below can match only lines of the second.
  log.Clear();
  Agent::Init("NOT-A-KEY");
  Agent::SetConsent(false);
  Agent::ValidateIntegration();
  EXPECT_TRUE(log.Contains("IronSource integration check : app key = invalid"));
  EXPECT_TRUE(log.Contains("IronSource integration check : consent = False"));
  EXPECT_EQ(Calls("ironsource", "ValidateIntegration").size(), 2u);
}

TEST_F(IronSourceTest, PauseIsRecorded) {
  Agent::OnApplicationPause(true);
  Agent::OnApplicationPause(false);
  const auto pauses = Calls("ironsource", "OnApplicationPause");
  ASSERT_EQ(pauses.size(), 2u);
  EXPECT_EQ(pauses[0]["paused"], true);
  EXPECT_EQ(pauses[1]["paused"], false);
}

TEST(IronSourceTexts, ErrorsAndPlacementsReadAsText) {
  EXPECT_EQ((Error{509, "No ad to show"}).ToString(), "No ad to show (code 509)");
  // A placement made without arguments carries the same default name that the reward notices in
  // the tests above report.
  EXPECT_EQ(Placement{}.ToString(),
            "placement name: DefaultRewardedVideo, reward name: Virtual Item, reward amount: 1");
}

}  // namespace

namespace {

// The window's world: the worker completes loads and shows on its own clock while the main thread
// keeps stepping and asking.
TEST_F(IronSourceTest, RealTimeWorldLoadsAndShowsWhileTheMainThreadRuns) {
  WorldOptions options;
  // Loads now take real time, so the test asks only that each event comes, not on which frame.
  options.deterministic = false;
  NewWorld(std::move(options));
  Start();
  Configure(R"({"ironsource":{"interstitial":{"loadSeconds":0.005,"closeAfterSeconds":0.005},
                              "rewarded":{"loadSeconds":0.005,"closeAfterSeconds":0.005}}})");
  Agent::Init("0123abcd");
  Agent::LoadInterstitial();
  // Gives up after 4000 rounds with a sleep of at least 0.5 ms each, so after no less than 2 s.
  // The two unused reads in the loop query the agent while its worker may be changing the same
  // state.
  auto stepUntil = [this](const std::function<bool()>& done) {
    for (int i = 0; i < 4000 && !done(); ++i) {
      world->Step();
      (void)Agent::IsInterstitialReady();
      (void)Agent::Overlay();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  };
  ASSERT_TRUE(stepUntil([this] { return FrameOf("interstitialReady") >= 0; }));
  Agent::ShowInterstitial();
  // The interstitial must be off the screen first, because a rewarded show fails while another ad
  // is showing.
  ASSERT_TRUE(stepUntil([this] { return FrameOf("interstitialClosed") >= 0; }));
  ASSERT_TRUE(stepUntil([] { return Agent::IsRewardedVideoAvailable(); }));
  Agent::ShowRewardedVideo();
  ASSERT_TRUE(stepUntil([this] { return FrameOf("rewardedClosed") >= 0; }));
  // Nothing is taken in this test, so the reward noted before the close can still be found; -1
  // would mean that it never came.
  EXPECT_GE(FrameOf("rewarded:DefaultRewardedVideo"), 0);
}

}  // namespace
