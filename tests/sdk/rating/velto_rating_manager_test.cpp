// The rating prompt: which game ends count, what is sent, and when the rate-box package agrees
// to show its dialog.
#include "platform/device.h"
#include "platform/services/ratebox.h"
#include "tests/sdk/sdk_fixture.h"

using namespace sdktest;
using engine::RateBox;
using VeltoInternal::VeltoRatingManager;

namespace {

// The SDK is bootstrapped in the constructor and its start-up events are dropped, so a test counts
// just the events its own game ends cause.
class RatingTest : public SdkTest {
 protected:
  RatingTest() {
    Bootstrap();
    Events().clear();
  }
  VeltoRatingManager& rating() { return *VeltoRatingManager::Instance(); }
  // Moves the world's clock, which the rate box's waiting time follows in these tests.
  void WaitSeconds(double seconds) { world().RunFor(seconds); }
  // Lists the calls in the order they were made, so a test can check the sequence as well as the
  // number.
  std::vector<std::string> RateBoxCalls() const {
    std::vector<std::string> calls;
    for (const auto& r : engine::Outbox::Records("ratebox")) calls.push_back(r["call"].get<std::string>());
    return calls;
  }
  int Count(const char* name) const {
    int n = 0;
    for (const auto& e : Events()) n += e.name == name;
    return n;
  }
};

TEST_F(RatingTest, PackageIsInitialisedWithTheConditionsAndTexts) {
  EXPECT_TRUE(RateBox::Instance().initialized());
  EXPECT_EQ(RateBox::Instance().launchCount(), 1);
  EXPECT_EQ(RateBox::Instance().texts().title, "Like the game?");
  EXPECT_EQ(RateBox::Instance().texts().message, "Please take a moment to rate us.");
  EXPECT_EQ(RateBox::Instance().texts().rateButtonText, "Rate");
  EXPECT_EQ(RateBox::Instance().texts().postponeButtonText, "Later");
  EXPECT_EQ(RateBox::Instance().texts().rejectButtonText, "");
  // debugRating is on in a new asset, yet the normal thresholds apply.
  EXPECT_TRUE(settings->debugRating);
  // 86400 seconds is 24 * 60 * 60, one full day.
  EXPECT_EQ(VeltoRatingManager::PostponeCooldownBeforeRatingInSeconds(), 86400);
}

TEST_F(RatingTest, WhichGameEndsCount) {
  struct Case {
    bool bestScoreBeaten, success;
    int level;
    bool counts;
  };
  // A level of 0 or more marks a game with levels, where success decides. Level -1 marks one
  // without, where a beaten best score decides. So a beaten score with a lost level 4 does not
  // count, while the same score at level -1 does.
  const Case cases[] = {{false, true, 4, true},   {true, false, 4, false}, {true, false, -1, true},
                        {false, true, -1, false}, {true, true, 0, true},   {false, false, -1, false}};
  // The package's counter keeps growing over the cases while the events are cleared for each, so
  // it is compared with a running total that ends at 3.
  int counted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bestScoreBeaten << c.success << c.level);
    Events().clear();
    rating().NotifyShowRatingOpportunity(c.bestScoreBeaten, c.success, c.level);
    counted += c.counts;
    EXPECT_EQ(RateBox::Instance().customCounter(), counted);
    // Every game end is reported as an opportunity; the try event follows just for those that
    // count.
    EXPECT_EQ(Count("rating_opportunity"), 1);
    EXPECT_EQ(Count("rating_tryShow"), c.counts ? 1 : 0);
    EXPECT_TRUE(log.Contains(std::string("VeltoRatingManager : NotifyShowRatingOpportunity : isRatingOpportunity = ") +
                             (c.counts ? "True" : "False")));
  }
}

TEST_F(RatingTest, TheDialogWaitsForFiveMomentsAMinuteAndAConnection) {
  // Four counted moments, one short of the threshold, so the minute that follows cannot bring up
  // the dialog by itself.
  for (int i = 0; i < 4; ++i) rating().NotifyShowRatingOpportunity(false, true, i);
  WaitSeconds(61);
  rating().NotifyShowRatingOpportunity(false, true, 4);  // the fifth counted moment, a minute in
  EXPECT_EQ(Count("rating_opportunity"), 5);
  // A try is sent for each counted moment, even when the package then declines to show.
  EXPECT_EQ(Count("rating_tryShow"), 5);
  EXPECT_EQ(Count("rating_show"), 1);
  // The show came after the fifth try, not before.
  EXPECT_EQ(Events().back().name, "rating_show");
  // Headless, the dialog is answered "Later" by default: the cooldown starts.
  EXPECT_EQ(RateBoxCalls(), std::vector<std::string>({"Init", "Show", "Answer"}));
  EXPECT_TRUE(RateBox::Instance().lastPostponeTime().has_value());

  rating().NotifyShowRatingOpportunity(false, true, 5);
  EXPECT_EQ(Count("rating_show"), 1);  // within a day of "Later"
  // Moves the stored "Later" back by a whole day, so the cooldown has passed and the missing
  // connection is the one thing left to block the next try.
  engine::Prefs::SetString(RateBox::kLastPostponeKey, std::to_string(*RateBox::Instance().lastPostponeTime() - 86400));
  engine::Device::SetInternetReachability(engine::NetworkReachability::NotReachable);
  rating().NotifyShowRatingOpportunity(false, true, 6);
  EXPECT_EQ(Count("rating_show"), 1);  // no connection
  // Mobile data is enough; Wi-Fi is not required.
  engine::Device::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  rating().NotifyShowRatingOpportunity(false, true, 7);
  EXPECT_EQ(Count("rating_show"), 2);
}

TEST_F(RatingTest, FiveEarlyMomentsWaitForTheMinuteAfterLaunch) {
  // The count is reached at once, but the minute is not. 30 seconds are too few, and 30 + 31 = 61
  // are enough. The dialog comes with the next counted moment, not by itself when the time is up.
  for (int i = 0; i < 5; ++i) rating().NotifyShowRatingOpportunity(false, true, i);
  EXPECT_EQ(Count("rating_show"), 0);
  WaitSeconds(30);
  rating().NotifyShowRatingOpportunity(false, true, 5);
  EXPECT_EQ(Count("rating_show"), 0);
  WaitSeconds(31);
  rating().NotifyShowRatingOpportunity(false, true, 6);
  EXPECT_EQ(Count("rating_show"), 1);
}

TEST_F(RatingTest, RatingOpensTheStorePageAndEndsAsking) {
  // Scripts the answer of the headless dialog, which would otherwise be "Later".
  engine::Services::Set(nlohmann::json::parse(R"({"ratebox": {"answer": "rate"}})"));
  for (int i = 0; i < 5; ++i) rating().NotifyShowRatingOpportunity(false, true, i);
  WaitSeconds(61);
  rating().NotifyShowRatingOpportunity(false, true, 5);
  const auto opened = engine::Outbox::Records("device");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]["url"], "https://play.google.com/store/apps/details?id=com.velto.heist");
  // Puts the last postponement far in the past, so a cooldown cannot be the reason that no second
  // dialog appears.
  engine::Prefs::SetString(RateBox::kLastPostponeKey, "0");
  rating().NotifyShowRatingOpportunity(false, true, 6);
  EXPECT_EQ(Count("rating_show"), 1);
}

TEST_F(RatingTest, AWindowShowsTheDialogAndThePlayerAnswers) {
  std::string shown;
  // With a presenter set, the dialog is not answered automatically; it stays open until Answer is
  // called.
  RateBox::SetPresenter([&](const engine::RateBoxTexts& t) { shown = t.title; });
  for (int i = 0; i < 5; ++i) rating().NotifyShowRatingOpportunity(false, true, i);
  WaitSeconds(61);
  rating().NotifyShowRatingOpportunity(false, true, 5);
  EXPECT_EQ(shown, "Like the game?");
  EXPECT_TRUE(RateBox::Instance().dialogOpen());
  rating().NotifyShowRatingOpportunity(false, true, 6);
  EXPECT_EQ(Count("rating_show"), 1);  // one dialog at a time
  EXPECT_TRUE(RateBox::Instance().Answer(engine::RateBoxAnswer::Reject));
  // The first answer closed the dialog, so a second one finds nothing to answer and is turned
  // down.
  EXPECT_FALSE(RateBox::Instance().Answer(engine::RateBoxAnswer::Rate));
  engine::Prefs::SetString(RateBox::kLastPostponeKey, "0");
  rating().NotifyShowRatingOpportunity(false, true, 7);
  EXPECT_EQ(Count("rating_show"), 1);  // refused for good
}

TEST_F(RatingTest, AScriptAnswersAWaitingDialogByButtonName) {
  // "none" leaves the headless dialog open, as if the player had not touched it yet.
  engine::Services::Set(nlohmann::json::parse(R"({"ratebox": {"answer": "none"}})"));
  for (int i = 0; i < 5; ++i) rating().NotifyShowRatingOpportunity(false, true, i);
  WaitSeconds(61);
  rating().NotifyShowRatingOpportunity(false, true, 5);
  ASSERT_TRUE(RateBox::Instance().dialogOpen());
  // A name that matches no button is refused and the dialog stays open, so a script can try again.
  EXPECT_FALSE(RateBox::Instance().AnswerByName("Maybe"));
  EXPECT_TRUE(RateBox::Instance().dialogOpen());
  EXPECT_TRUE(RateBox::Instance().AnswerByName("Later"));
  EXPECT_FALSE(RateBox::Instance().dialogOpen());
  EXPECT_TRUE(RateBox::Instance().lastPostponeTime().has_value());
}

TEST_F(RatingTest, StatisticsSurviveARestart) {
  rating().NotifyShowRatingOpportunity(false, true, 0);
  const auto installed = RateBox::Instance().installTime();
  ASSERT_TRUE(installed.has_value());
  // Time passes before the restart, so an install time written anew at the second launch would
  // differ from the first.
  WaitSeconds(10);
  Relaunch();
  Bootstrap();
  EXPECT_EQ(RateBox::Instance().launchCount(), 2);
  EXPECT_EQ(RateBox::Instance().customCounter(), 1);
  EXPECT_EQ(RateBox::Instance().installTime(), installed);
}

}  // namespace
