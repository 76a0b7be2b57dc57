// The facade: counters and best score in the prefs, the game-end flow into analytics and the
// rating manager, its log lines, and the listeners it registers.
#include "tests/sdk/sdk_fixture.h"

using namespace sdktest;
using Velto::VeltoSDK;

namespace {

class VeltoSDKTest : public SdkTest {
 protected:
  VeltoSDKTest() { Bootstrap(); }
  // The rating manager logs whether a game end counted; with level -1 that is "best score beaten".
  bool LastMomentCounted() const {
    const auto texts = log.Texts();
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
      if (*it == "VeltoRatingManager : NotifyShowRatingOpportunity : isRatingOpportunity = True") return true;
      if (*it == "VeltoRatingManager : NotifyShowRatingOpportunity : isRatingOpportunity = False") return false;
    }
    ADD_FAILURE() << "no rating decision logged";
    return false;
  }
};

TEST_F(VeltoSDKTest, GameEndCountsGamesAndKeepsTheBestScoreInPrefs) {
  struct Step {
    int score;
    int expectedBest;
    bool beaten;
  };
  // The first game with 0 does not beat 0; a negative score never beats; ties do not beat.
  const Step steps[] = {{0, 0, false}, {-5, 0, false}, {10, 10, true}, {10, 10, false}, {7, 10, false}, {11, 11, true}};
  int games = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.score);
    VeltoSDK::NotifyGameStart(-1);
    VeltoSDK::NotifyGameEnd(s.score, false, -1);
    ++games;
    EXPECT_EQ(VeltoSDK::GamesCount(), games);
    EXPECT_EQ(VeltoSDK::BestScore(), s.expectedBest);
    EXPECT_EQ(engine::Prefs::GetInt("VeltoSDK_GameCount"), games);
    EXPECT_EQ(engine::Prefs::GetInt("VeltoSDK_BestScore"), s.expectedBest);
    EXPECT_EQ(LastMomentCounted(), s.beaten);
  }
  // The counters outlive the run; a game in progress does not.
  VeltoSDK::NotifyGameStart(2);
  Relaunch();
  Bootstrap();
  EXPECT_EQ(VeltoSDK::GamesCount(), games);
  EXPECT_EQ(VeltoSDK::BestScore(), 11);
  log.Clear();
  VeltoSDK::NotifyGameEnd(50, true, 2);
  EXPECT_EQ(VeltoSDK::GamesCount(), games);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(VeltoSDKTest, GameEndWithoutStartOrTwiceDoesNothing) {
  VeltoSDK::NotifyGameEnd(5, true, 0);
  VeltoSDK::NotifyGameStart(0);
  VeltoSDK::NotifyGameEnd(5, true, 0);
  Calls().clear();
  Events().clear();
  log.Clear();
  VeltoSDK::NotifyGameEnd(9, true, 0);
  EXPECT_EQ(VeltoSDK::GamesCount(), 1);
  EXPECT_EQ(VeltoSDK::BestScore(), 5);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(Events().empty());
}

TEST_F(VeltoSDKTest, GameStartAndEndLogAndForwardInOrder) {
  int startedLevel = -99;
  std::string ended;
  VeltoSDK::onGameStart().AddListener([&](int level) { startedLevel = level; });
  VeltoSDK::onGameEnd().AddListener([&](int score, bool success, int level) {
    ended = std::to_string(score) + (success ? " won " : " lost ") + std::to_string(level);
    // Raised last: analytics and rating have been told already.
    EXPECT_EQ(Events().size(), 2u);
  });
  world().Steps(4);
  VeltoSDK::NotifyGameStart(3);
  EXPECT_EQ(startedLevel, 3);
  world().Steps(2);
  VeltoSDK::NotifyGameStart(3);  // a restart: the duration counts from here
  world().Steps(6);
  Calls().clear();
  Events().clear();
  VeltoSDK::NotifyGameEnd(120, true, 3);

  EXPECT_TRUE(log.Contains("VeltoSDK : NotifyGameStart : level = 3"));
  EXPECT_TRUE(
      log.Contains("VeltoSDK : NotifyGameEnd : score = 120 | success = True | level = 3 | gameDurationInSeconds 1.5 | "
                   "gamesCount = 1"));
  EXPECT_EQ(Calls(), std::vector<std::string>({"analytics.TrackGameEnd 120 1 3 1.5 1"}));
  // A won level is a rating moment; the package declines this early, so no "rating_show".
  EXPECT_EQ(EventNames(), std::vector<std::string>({"rating_opportunity", "rating_tryShow"}));
  EXPECT_EQ(ended, "120 won 3");
}

TEST_F(VeltoSDKTest, FacadeCallsLogAndReachTheAdsAndAnalyticsManagers) {
  VeltoSDK::TrackEvent("level_up", {{"level", int32_t{4}}, {"boss", true}});
  VeltoSDK::ShowBanner();
  VeltoSDK::HideBanner();
  VeltoSDK::NotifyInterstitialOpportunity();
  bool offered = false, rewarded = false;
  VeltoSDK::NotifyRewardedOpportunity([&](bool can) { offered = can; });
  VeltoSDK::ShowRewarded([&](bool earned) { rewarded = earned; });
  VeltoSDK::ShowMediationTestSuite();

  EXPECT_TRUE(log.Contains(
      "VeltoSDK : TrackEvent : eventName = level_up [EventProperty] {level,4} [EventProperty] {boss,True}"));
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_FALSE(Events()[0].sendToTenjin);
  EXPECT_EQ(Events()[0].properties.size(), 2u);
  for (const char* line :
       {"VeltoSDK : ShowBanner", "VeltoSDK : HideBanner", "VeltoSDK : NotifyInterstitialOpportunity",
        "VeltoSDK : NotifyRewardedOpportunity", "VeltoSDK : ShowRewarded", "VeltoSDK : ShowMediationTestSuite"})
    EXPECT_TRUE(log.Contains(line)) << line;
  EXPECT_EQ(Calls(),
            std::vector<std::string>({"ads.ShowBanner", "ads.HideBanner", "ads.NotifyInterstitialOpportunity"}));
  EXPECT_TRUE(offered);
  EXPECT_TRUE(rewarded);
  // The test suite is off in every build, whatever the asset says.
  settings->useMediationTestSuite = true;
  VeltoSDK::ShowMediationTestSuite();
  EXPECT_EQ(log.Count("Can't use meditation test suite when VeltoSDK.Settings.useMediationTestSuite == false!"), 2);
}

TEST_F(VeltoSDKTest, UseLogGatesInfoLinesOnly) {
  settings->showVeltoSDKDebugLogInBuild = false;
  VeltoSDK::NotifyGameStart(1);
  VeltoSDK::ShowMediationTestSuite();
  // A second rating manager: the singleton warning.
  engine::GameObject::Create("Extra")->AddComponent<VeltoInternal::VeltoRatingManager>();
  for (const auto& line : log.Lines()) EXPECT_NE(line.severity, engine::LogSeverity::Info) << line.text;
  EXPECT_TRUE(log.Contains("Can't use meditation test suite when VeltoSDK.Settings.useMediationTestSuite == false!"));
  EXPECT_TRUE(log.Contains("A singleton can only be instantiated once!"));
  settings->showVeltoSDKDebugLogInBuild = true;
  VeltoSDK::NotifyGameStart(1);
  EXPECT_TRUE(log.Contains("VeltoSDK : NotifyGameStart : level = 1"));
}

TEST_F(VeltoSDKTest, CohortListenersHearTheKnownCohortAtOnceAndEveryLaterOne) {
  auto* abTest = dynamic_cast<FakeABTest*>(VeltoSDK::ABTestManager());
  ASSERT_NE(abTest, nullptr);
  std::vector<int64_t> early, late;
  VeltoSDK::AddSetCohortListener([&](const Velto::Cohort& c) { early.push_back(c.variantID); });
  Velto::Cohort cohort;
  cohort.variantID = 7;
  abTest->SetCohort(cohort);
  const auto lateId = VeltoSDK::AddSetCohortListener([&](const Velto::Cohort& c) { late.push_back(c.variantID); });
  cohort.variantID = 8;
  abTest->SetCohort(cohort);
  VeltoSDK::RemoveSetCohortListener(lateId);
  cohort.variantID = 9;
  abTest->SetCohort(cohort);
  EXPECT_EQ(early, std::vector<int64_t>({7, 8, 9}));
  EXPECT_EQ(late, std::vector<int64_t>({7, 8}));
}

TEST(VeltoSDKSettingsLookup, MissingAssetWarnsAndReadsAsNone) {
  engine::World world;
  engine::LogCapture log;
  // No asset of that name in this world, and none registered under another kind.
  engine::Resources::Add("VeltoSDKSettings", std::make_unique<engine::DataAsset>());
  EXPECT_EQ(VeltoSDK::Settings(), nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].severity, engine::LogSeverity::Warning);
  EXPECT_EQ(log.Lines()[0].text.rfind("Error getting Settings in InitializeVeltoSDKAPI: ", 0), 0u);
  // Later readers receive none without a warning each.
  VeltoInternal::VeltoSDKLog::Log("VeltoSDK : test");
  EXPECT_EQ(VeltoSDK::Settings(), nullptr);
  EXPECT_EQ(log.Lines().size(), 2u);
  // Readers that need a value fall back to a new asset's defaults.
  EXPECT_TRUE(VeltoInternal::VeltoPrivacyManager::IsAllowedToTrackData());
}

}  // namespace
