// The end-of-level and game-over screens: money lines, stars, bag progress and its reward, the boss
// reward, the game-over texts, the rewarded skip and the retry.
#include "tests/support/game_scene_test.h"

using namespace engine;

namespace {

// Tests set the variables, play a run with Run, then open a scene or call the game over, and read
// the widgets. The fake ads policy lets each test choose whether an ad is available and how it
// ends.
class EndScreens : public GameSceneTest {
 protected:
  EndScreens() : GameSceneTest(SceneAds::Fake) {}
  UI_EndGame* end() { return ui.endGame; }
  UI_GameOver* over() { return ui.gameOver; }
  void UnlockBags(int count) {
    // Unlocks from the first bag on and never locks one again, so a test that loops must clear a
    // bag itself to win it twice.
    for (int i = 0; i < count; ++i) bags->listOfAllSkins[static_cast<size_t>(i)].relatedVar->runtimeValue = true;
  }
  int StarsShown() {
    int n = 0;
    for (const auto& s : end()->stars) n += Shown(s) ? 1 : 0;
    return n;
  }
  // Always in the order loot, perfect, bonus, total, which the expected lists below follow.
  std::vector<std::string> Lines() {
    return {TextOf(end()->lootValue), TextOf(end()->perfectValue), TextOf(end()->bonusValue),
            TextOf(end()->totalValue)};
  }
};

TEST_F(EndScreens, ThePerfectRunsLinesAndTheDoubledTotalOfTheBossReward) {
  UnlockBags(3);            // two bags won besides the first: a bonus of 0.2
  // Levels are stored from zero, so 5 is shown as "LEVEL 6" but reported to the SDK as 5.
  level->runtimeValue = 5;  // a boss level
  money->runtimeValue = 100;
  Run(4, 4, 10);
  // Set before the scene opens, since the boss button is expected to be usable as soon as the
  // screen shows.
  fakeAds->available = true;
  ui.sets.endGame->OpenScene();
  EXPECT_EQ(TextOf(end()->levelText), "LEVEL 6");
  EXPECT_EQ(TextOf(end()->successText), "PERFECT!");
  EXPECT_TRUE(Shown(end()->colorBands[0]));
  EXPECT_FALSE(Shown(end()->colorBands[1]));
  EXPECT_EQ(StarsShown(), 3);
  // Four items at 10 give 40, taking them all adds another 40, and the bag bonus is 0.2 x 40 = 8,
  // so 88 in total.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"+40", "+40", "+8", "+88"}));
  // The game end is reported on opening, with the total before any ad doubles it.
  ASSERT_EQ(gameEnds.size(), 1u);
  EXPECT_EQ(gameEnds[0].score, 88);
  EXPECT_TRUE(gameEnds[0].success);
  EXPECT_EQ(gameEnds[0].level, 5);
  EXPECT_TRUE(Shown(end()->buttonBossParent));
  EXPECT_FALSE(Shown(end()->buttonNormalParent));
  EXPECT_TRUE(end()->rewardedBossButton->interactable);

  fakeAds->outcomes = {true};
  world.RunFor(1.0);  // the entrance
  Tap("BossRewardButton");
  // The ad doubles the whole total, 2 x 88 = 176. The buttons go away, so the reward can't be
  // claimed twice.
  EXPECT_EQ(TextOf(end()->totalValue), "+176");
  EXPECT_FALSE(Shown(end()->buttonParents));
  EXPECT_FALSE(end()->rewardedBossButton->interactable);
  world.RunFor(0.1);
  EXPECT_GT(end()->coinObjectToScale->localScale().x, 1.0f) << "the coin pulses";
  // No further tap is made: the screen moves on by itself, raises the level and pays 176 on top of
  // the 100 already held.
  world.RunFor(0.8);
  EXPECT_EQ(level->runtimeValue, 6);
  EXPECT_EQ(money->runtimeValue, 276);
  EXPECT_TRUE(IsOpen(heist::screens::names::kMainMenu));
}

TEST_F(EndScreens, ACompleteRunWithoutAllLootHasNoPerfectBonus) {
  // Eight of ten is a share of 0.8, enough for two stars but not for the perfect line. The loot is
  // 8 x 5 = 40, which is also what gets paid.
  Run(10, 8, 5);
  ui.sets.endGame->OpenScene();
  EXPECT_EQ(TextOf(end()->successText), "COMPLETE!");
  EXPECT_TRUE(Shown(end()->colorBands[1]));
  EXPECT_EQ(StarsShown(), 2);
  EXPECT_EQ(TextOf(end()->perfectValue), "+0");
  EXPECT_TRUE(Shown(end()->buttonNormalParent));
  EXPECT_FALSE(end()->rewardedBossButton->interactable) << "no ad available";
  world.RunFor(1.0);
  Tap("ContinueButton");
  EXPECT_EQ(level->runtimeValue, 1);
  EXPECT_EQ(money->runtimeValue, 40);
  EXPECT_TRUE(IsOpen(heist::screens::names::kMainMenu));
}

TEST_F(EndScreens, BagProgressFillsTheBarAndOffersTheNextBagWhenFull) {
  struct Case {
    int before, after;
    const char* text;
    bool offered;
  } cases[] = {{0, 12, "12%", false}, {90, 102, "100%", true}, {100, 112, "100%", true}};
  // With three bags owned, the next one to win is the fourth, the Chest.
  UnlockBags(3);
  for (const Case& c : cases) {
    bagProgress->runtimeValue = c.before;
    Run(10, 10, 1);
    ui.sets.endGame->OpenScene();
    SCOPED_TRACE(c.before);
    EXPECT_EQ(bagProgress->runtimeValue, c.after);
    EXPECT_EQ(TextOf(end()->fillText), c.text);
    EXPECT_FLOAT_EQ(end()->fillImage->fillAmount(), std::min(c.after, 100) / 100.0f);
    EXPECT_EQ(Shown(end()->rewardParent), c.offered);
    EXPECT_EQ(Shown(end()->buttonParents), !c.offered);
    world.Step();  // a replaced model goes at the end of the frame
    if (c.offered) {
      ASSERT_EQ(end()->bagParent->childCount(), 1) << "the previous model is replaced";
      EXPECT_EQ(end()->bagParent->GetChild(0)->gameObject()->name, "Chest(Clone)");
      // The layer is checked on the model's child, because it has to reach the parts below the
      // root as well.
      EXPECT_EQ(end()->bagParent->GetChild(0)->GetChild(0)->gameObject()->layer(), kUiModelLayer);
    }
  }
}

TEST_F(EndScreens, TheBagAdWinsTheBagOrCostsTheProgress) {
  for (bool earned : {false, true}) {
    UnlockBags(3);
    // The next bag is locked again so that both passes start from the same state.
    bags->listOfAllSkins[3].relatedVar->runtimeValue = false;
    // The run takes 95 past 100, so the card offers the bag.
    bagProgress->runtimeValue = 95;
    fakeAds->available = true;
    Run(10, 10, 1);
    ui.sets.endGame->OpenScene();
    ASSERT_TRUE(end()->rewardedButton->interactable);
    fakeAds->outcomes = {earned};
    world.RunFor(1.0);
    Tap("GetBagButton");
    // The progress is spent whichever way the ad ends; only an earned ad gives the bag, and the
    // player then wears it at once.
    EXPECT_EQ(bagProgress->runtimeValue, 0);
    EXPECT_EQ(bags->listOfAllSkins[3].relatedVar->runtimeValue, earned);
    EXPECT_EQ(bags->playerSkinChoice->runtimeValue, earned ? 3 : 0);
    EXPECT_EQ(Shown(end()->rewardConfirmParent), earned);
    EXPECT_FALSE(Shown(end()->rewardParent));
    EXPECT_TRUE(Shown(end()->buttonParents));
    bags->playerSkinChoice->runtimeValue = 0;
  }
}

// The bag won on the card adds its bonus to this level's money: the card shows what is paid.
TEST_F(EndScreens, ABagWonOnTheCardShowsTheTotalThatIsPaid) {
  UnlockBags(2);  // one bag won besides the first: a bonus of 0.1
  // Near enough to full that this run completes the bar and brings up the offer.
  bagProgress->runtimeValue = 95;
  money->runtimeValue = 0;
  fakeAds->available = true;
  Run(4, 4, 10);
  ui.sets.endGame->OpenScene();
  // One extra bag gives 0.1 x 40 = 4, so the card first shows 84.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"+40", "+40", "+4", "+84"}));
  fakeAds->outcomes = {true};
  world.RunFor(1.0);
  Tap("GetBagButton");
  ASSERT_TRUE(bags->listOfAllSkins[2].relatedVar->runtimeValue);
  // The third bag raises the bonus to 0.2 x 40 = 8 and the lines are written again. Without that,
  // the card would show 84 while 88 is paid.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"+40", "+40", "+8", "+88"}));
  Tap("ContinueButton");
  EXPECT_EQ(money->runtimeValue, 88);
}

TEST_F(EndScreens, NoBagToWinOrTheSwitchOffHidesTheProgress) {
  for (int round = 0; round < 2; ++round) {
    // The first round leaves no bag to win, as all four are owned.
    UnlockBags(round == 0 ? 4 : 1);
    bagSwitch->runtimeValue = round != 0 ? false : true;
    bagProgress->runtimeValue = 50;
    Run(10, 10, 1);
    ui.sets.endGame->OpenScene();
    EXPECT_FALSE(Shown(end()->fillImage->transform()->parent()->gameObject())) << round;
    // While the bar is hidden, a finished run must not add progress either.
    EXPECT_EQ(bagProgress->runtimeValue, 50);
  }
}

TEST_F(EndScreens, GameOverSaysWhyAndOffersTheBagMoneyDoubledForAFullBag) {
  struct Case {
    bool busted;
    int total, taken;
    const char* reason;
    const char* skip;
  } cases[] = {
      {false, 10, 3, "You need to get more loot!", "SKIP\n& GET 30$"},
      {true, 3, 3, "You got caught!", "SKIP\n& GET 60$"},
      {true, 10, 6, "You got caught!", "SKIP\n& GET 60$"},
  };
  for (const Case& c : cases) {
    // Keeps each item worth 10: 30 / 3 = 10, and 30 / 6 x 2 = 10. Three of ten then offer 30,
    // three of three offer 30 doubled, and six of ten offer a plain 60.
    Run(c.total, c.taken, 30 / c.taken * (c.taken == 6 ? 2 : 1));
    main->CallGameOver(c.busted);
    EXPECT_TRUE(IsOpen(heist::screens::names::kGameOver));
    EXPECT_EQ(TextOf(over()->gameOverText), c.reason);
    EXPECT_EQ(TextOf(over()->continueButtonText), c.skip) << c.taken << " of " << c.total;
    EXPECT_FALSE(over()->continueButton->interactable);
    // Every game over is reported as a failed game end, even when all the loot was taken.
    EXPECT_FALSE(gameEnds.back().success);
  }
}

TEST_F(EndScreens, TheSkipAdLeadsToTheEndScreenAndAClosedAdRetriesTheLevel) {
  Run(10, 3, 10);
  fakeAds->available = true;
  main->CallGameOver(false);
  ASSERT_TRUE(over()->continueButton->interactable);
  // An ad watched to its end skips the failed level and leads to the end screen.
  fakeAds->outcomes = {true};
  world.RunFor(1.0);
  Tap("SkipButton");
  EXPECT_TRUE(IsOpen(heist::screens::names::kEndGame));

  main->CallGameOver(true);
  fakeAds->outcomes = {false};
  world.RunFor(1.0);
  Tap("SkipButton");
  EXPECT_TRUE(IsOpen(heist::screens::names::kMainMenu)) << "retried";
  // The closed ad earns nothing, so the level is played again and its number stays as it was.
  EXPECT_EQ(level->runtimeValue, 0);
}

TEST_F(EndScreens, RetryTakesBackAKeyFoundInTheFailedLevelOnly) {
  struct Case {
    // A last key level equal to the current level, 3, means the key was found in this attempt: it
    // goes back to 2 and one key is taken away. With any earlier level, such as 0, both values are
    // kept.
    int lastKey, keys, expectLastKey, expectKeys;
  } cases[] = {{3, 2, 2, 1}, {0, 2, 0, 2}};
  for (const Case& c : cases) {
    level->runtimeValue = 3;
    lastKeyLevel->runtimeValue = c.lastKey;
    keyCount->runtimeValue = c.keys;
    main->CallGameOver(true);
    world.RunFor(1.0);
    Tap("TryAgainButton");
    EXPECT_EQ(lastKeyLevel->runtimeValue, c.expectLastKey);
    EXPECT_EQ(keyCount->runtimeValue, c.expectKeys);
    EXPECT_EQ(level->runtimeValue, 3);
  }
}

}  // namespace
