// The result screens in whole-program runs: a bust's game-over screen and its Try Again, the
// chest that the third key opens, and the boss level's doubled reward, with and without ads.
#include <regex>

#include <gtest/gtest.h>

#include "tests/scenario/scenario_support.h"

namespace heist::scenario {
namespace {

// The money the bot's line gives for the level shown as `shown`, or -1.
int LevelMoney(const std::string& log, int shown) {
  const std::regex line("autoplay: level " + std::to_string(shown) + " \\(.*\\): \\d stars?, money (\\d+), escaped");
  std::smatch m;
  return std::regex_search(log, m, line) ? std::stoi(m[1]) : -1;
}

// The last save string written while the player stood at `level` (from 0).
std::string SavedAt(const std::string& log, int level) {
  const std::vector<std::string> saves = LinesWith(log, "Player>Level:" + std::to_string(level) + "|");
  return saves.empty() ? std::string() : saves.back();
}

TEST(ResultScreens, ABustLeadsToTheGameOverScreenAndTryAgainKeepsTheLevel) {
  const fs::path dir = Fresh("bust");
  // A new player clears the tutorial; the next launch starts on the bungalow (level 1).
  ASSERT_EQ(Heist("--headless --autoplay --levels 2 --data-dir " + dir.string()).code, 0);
  const ProcessResult r = Heist("--headless --seconds 20 --script " + kScripts + "/bust_on_patrol.txt --data-dir " +
                                dir.string() + " --log " + (dir / "bust.log").string());
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string log = Read(dir / "bust.log");
  const std::vector<std::string> starts = LinesWith(log, "VeltoSDK : NotifyGameStart : level = ");
  const std::vector<std::string> ends = LinesWith(log, "VeltoSDK : NotifyGameEnd : ");
  ASSERT_EQ(starts.size(), 2u) << log.substr(0, 3000);
  ASSERT_EQ(ends.size(), 1u);
  // Caught in the house with loot in his bag: the game-over screen reports the failed level.
  EXPECT_NE(ends[0].find("success = False | level = 1"), std::string::npos) << ends[0];
  EXPECT_EQ(ends[0].find("score = 0 "), std::string::npos) << "he had picked up loot on his way";
  // Try Again, pressed by name on that screen, plays the same level again.
  EXPECT_NE(starts[1].find("level = 1"), std::string::npos) << starts[1];
  EXPECT_LT(LogTime(ends[0]), LogTime(starts[1]));
  EXPECT_GE(LogTime(starts[1]), 12.0) << "only the press starts it";
  EXPECT_EQ(log.find("script: no active button or toggle named 'TryAgainButton'"), std::string::npos);
  bool failSent = false;
  for (const nlohmann::json& e : Outbox(dir, "firebase")) failSent |= e.value("name", "") == "game_end_fail_level_1";
  EXPECT_TRUE(failSent);

  // The level is kept across launches too.
  ASSERT_EQ(Heist("--headless --frames 60 --data-dir " + dir.string() + " --log " + (dir / "third.log").string()).code,
            0);
  EXPECT_NE(Read(dir / "third.log").find("NotifyGameStart : level = 1"), std::string::npos);
}

// A season of ten levels: keys lie on levels 3, 6 and 9, the bank (level 6) is the first boss.
TEST(ResultScreens, TheThirdKeyOpensTheChestAndTheBossLevelDoublesItsMoneyWithAnAd) {
  const fs::path dir = Fresh("season");
  const ProcessResult r =
      Heist("--headless --autoplay --levels 10 --data-dir " + dir.string() + " --log " + (dir / "run.log").string());
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_NE(r.out.find("10 levels played: 10 escaped"), std::string::npos) << r.out;
  const std::string log = Read(dir / "run.log");

  // Keys one by one; the chest screen only after the third, and it takes the keys.
  EXPECT_EQ(SavedValue(SavedAt(log, 3), "Keys"), 1);
  EXPECT_EQ(SavedValue(SavedAt(log, 6), "Keys"), 2);
  const size_t level9 = log.find("autoplay: level 9 (");
  const size_t firstChest = log.find("autoplay: press Chest1");
  ASSERT_NE(level9, std::string::npos);
  ASSERT_NE(firstChest, std::string::npos) << "the chest screen never showed";
  EXPECT_GT(firstChest, level9);
  EXPECT_LT(firstChest, log.find("autoplay: level 10 ("));
  EXPECT_NE(log.find("autoplay: press ChestContinueButton"), std::string::npos);
  const std::string afterChest = SavedAt(log, 9);
  EXPECT_EQ(SavedValue(afterChest, "Keys"), 0);
  EXPECT_GT(SavedValue(afterChest, "Money"), SavedValue(SavedAt(log, 8), "Money") + LevelMoney(log, 9))
      << "the chests paid out";

  // The boss level's end screen offers the doubled money; the ad is watched and it is paid.
  EXPECT_NE(log.find("autoplay: press BossRewardButton"), std::string::npos);
  const int bossMoney = LevelMoney(log, 6);
  ASSERT_GT(bossMoney, 0);
  EXPECT_EQ(SavedValue(SavedAt(log, 6), "Money") - SavedValue(SavedAt(log, 5), "Money"), 2 * bossMoney);
  bool rewardedShown = false;
  for (const nlohmann::json& e : Outbox(dir, "ironsource")) rewardedShown |= e.value("call", "") == "ShowRewardedVideo";
  EXPECT_TRUE(rewardedShown);
}

TEST(ResultScreens, WithoutARewardedVideoTheBossLevelPaysOnce) {
  const fs::path dir = Fresh("boss_no_ads");
  const ProcessResult r =
      Heist("--headless --autoplay --levels 7 --services " + kScripts + "/no_rewarded_fill.json --data-dir " +
            dir.string() + " --log " + (dir / "run.log").string());
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string log = Read(dir / "run.log");
  EXPECT_EQ(log.find("autoplay: press BossRewardButton"), std::string::npos) << "nothing to double with";
  EXPECT_NE(log.find("autoplay: press BossContinueButton"), std::string::npos);
  const int bossMoney = LevelMoney(log, 6);
  ASSERT_GT(bossMoney, 0);
  EXPECT_EQ(SavedValue(SavedAt(log, 6), "Money") - SavedValue(SavedAt(log, 5), "Money"), bossMoney);
}

}  // namespace
}  // namespace heist::scenario
