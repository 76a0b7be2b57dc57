// The chest screen: three keys, rewarded keys, the prizes and the big prize.
#include "tests/support/game_scene_test.h"

using namespace engine;

namespace {

// Plays the chest screen through its own buttons, with a fake ad source whose availability and
// outcomes the tests set. OpenChest ends a level with three keys in hand, which leads to the
// screen; OpenNext then presses closed chests one by one and reports what each paid. Rewarded ads
// refill the keys up to the ninth chest, and the tests follow which buttons are offered at each
// stage.
class Chest : public GameSceneTest {
 protected:
  Chest() : GameSceneTest(SceneAds::Fake) {}
  UI_ChestScene* chest() { return ui.chest; }
  void OpenChest() {
    // The three keys must be there before the level ends, as they decide that the chest screen
    // comes up.
    keyCount->runtimeValue = 3;
    Run(10, 10, 1);
    main->CallEndGameOrChest();
    ASSERT_TRUE(IsOpen(heist::screens::names::kChest));
    world.Step();
  }
  /// Opens the first closed chest; returns its money (0 for the big prize, -1 when nothing opened).
  int OpenNext() {
    for (const auto& b : chest()->chestButt) {
      // An opened chest is no longer interactable, so this finds the next closed one.
      if (!b->selfButton->interactable) continue;
      const int before = money->runtimeValue;
      const int keysBefore = chest()->keyCount;
      b->selfButton->Press();
      // A closed chest still takes the press without a key, so an unchanged key count is the sign
      // that nothing opened.
      if (chest()->keyCount == keysBefore) return -1;
      return money->runtimeValue - before;
    }
    return -1;
  }
  // A null reference counts as hidden, and so does a button whose parent is inactive.
  bool ButtonShown(const engine::Ref<engine::Button>& b) { return b && b->gameObject()->activeInHierarchy(); }
};

TEST_F(Chest, ThreeKeysOpenThreeChestsThenAnAdOrRefusalLeadsOn) {
  OpenChest();
  EXPECT_EQ(keyCount->runtimeValue, 0) << "the level flow spends the three keys";
  // The screen has a key count of its own; the player's count above is already spent.
  EXPECT_EQ(chest()->keyCount, 3);
  for (const auto& k : chest()->keyIcons) EXPECT_TRUE(Shown(k));
  ASSERT_EQ(chest()->chestButt.size(), 9u);
  for (const auto& b : chest()->chestButt) EXPECT_TRUE(Shown(b->lockParent));
  EXPECT_FALSE(ButtonShown(chest()->getKeyButton));
  EXPECT_TRUE(Shown(chest()->pickHint)) << "with keys and no button, a line says what to do";
  ASSERT_TRUE(chest()->charPrize);
  EXPECT_EQ(chest()->charPrize->name, "Ninja(Clone)") << "the next skin not owned yet";
  EXPECT_EQ(chest()->charPrize->transform()->parent(), chest()->prizeTransform.get());

  // A result of 0 is allowed because the big prize may be among the first three.
  for (int i = 0; i < 3; ++i) EXPECT_GE(OpenNext(), 0);
  EXPECT_EQ(OpenNext(), -1) << "no key left: a tap does nothing";
  for (const auto& k : chest()->keyIcons) EXPECT_FALSE(Shown(k));
  EXPECT_TRUE(ButtonShown(chest()->getKeyButton));
  EXPECT_FALSE(Shown(chest()->pickHint)) << "the buttons take its place";
  EXPECT_FALSE(chest()->getKeyButton->interactable) << "no ad available";
  EXPECT_TRUE(ButtonShown(chest()->noThanksButton));
  world.RunFor(0.5);
  Tap("NoThanksButton");
  EXPECT_TRUE(IsOpen(heist::screens::names::kEndGame));
  // On leaving, the chest buttons are switched off one by one and not just hidden with the screen.
  for (const auto& b : chest()->chestButt) EXPECT_FALSE(b->gameObject()->activeSelf());
}

TEST_F(Chest, TwoAdsOpenAllNineAndTheBigPrizeWearsTheSkin) {
  // Set before the screen opens, because the key button's state is checked right after opening.
  fakeAds->available = true;
  OpenChest();
  ASSERT_TRUE(chest()->getKeyButton->interactable);
  int moneyPrizes = 0, sum = 0, bigPrizes = 0;
  // Three rounds of three keys open the nine chests, so only two ads are needed in between.
  for (int ad = 0; ad < 3; ++ad) {
    for (int i = 0; i < 3; ++i) {
      const int m = OpenNext();
      ASSERT_GE(m, 0);
      if (m == 0) {
        ++bigPrizes;
      } else {
        ++moneyPrizes;
        sum += m;
      }
    }
    if (ad < 2) {
      fakeAds->outcomes = {true};
      chest()->getKeyButton->Press();
      EXPECT_EQ(chest()->keyCount, 3);
      EXPECT_FALSE(ButtonShown(chest()->getKeyButton));
      EXPECT_FALSE(ButtonShown(chest()->noThanksButton));
    }
  }
  EXPECT_EQ(moneyPrizes, 8);
  // The eight money prizes always add up to 3850, whichever chests hold them.
  EXPECT_EQ(sum, 3850);
  EXPECT_EQ(bigPrizes, 1);
  EXPECT_EQ(money->runtimeValue, 3850) << "the skin is not money";
  EXPECT_EQ(TextOf(chest()->goldCount), "3850");
  // Winning the big prize both unlocks skin 1 and makes it the worn one.
  EXPECT_TRUE(characters->listOfAllSkins[1].relatedVar->runtimeValue);
  EXPECT_EQ(characters->playerSkinChoice->runtimeValue, 1);
  EXPECT_TRUE(ButtonShown(chest()->continueButton));
  EXPECT_FALSE(ButtonShown(chest()->getKeyButton));
  int withModel = 0;
  // Only the chest with the big prize holds a model, so one button passes this test.
  for (const auto& b : chest()->chestButt)
    if (b->modelInst) {
      ++withModel;
      EXPECT_EQ(b->modelInst->name, "Ninja(Clone)");
      const float before = b->modelInst->transform()->localEulerAngles().y;
      world.RunFor(0.5);
      // 60 degrees a second for half a second is 30 degrees; the tolerance leaves room for frame
      // steps.
      EXPECT_NEAR(b->modelInst->transform()->localEulerAngles().y - before, 30.0f, 1.5f)
          << "turns at 60 degrees a second";
    }
  EXPECT_EQ(withModel, 1);
}

TEST_F(Chest, WithEveryCharacterOwnedTheBigPrizeIsMoney) {
  // Skins that money cannot buy stay locked here and still must not be offered as the prize.
  for (auto& s : characters->listOfAllSkins)
    if (!s.cantBuyWithMoney) s.relatedVar->runtimeValue = true;
  fakeAds->available = true;
  OpenChest();
  EXPECT_FALSE(chest()->charPrize);
  EXPECT_TRUE(Shown(chest()->goldSpecialPrize));
  for (int ad = 0; ad < 3; ++ad) {
    for (int i = 0; i < 3; ++i) OpenNext();
    fakeAds->outcomes = {true};
    if (ad < 2) chest()->getKeyButton->Press();
  }
  // The usual 3850 from eight chests, plus 3000 in place of the character, makes 6850.
  EXPECT_EQ(money->runtimeValue, 3850 + 3000);
}

TEST_F(Chest, AClosedKeyAdKeepsTheRefusal) {
  fakeAds->available = true;
  OpenChest();
  for (int i = 0; i < 3; ++i) OpenNext();
  // A false outcome stands for an ad that ended without a reward, so no keys are given.
  fakeAds->outcomes = {false};
  chest()->getKeyButton->Press();
  EXPECT_EQ(chest()->keyCount, 0);
  EXPECT_TRUE(ButtonShown(chest()->noThanksButton));
}

// A key reward can reach the screen late or twice (a rewarded video's notice after its close).
// Keys are given only when the screen offers them, and with every chest open the way on is shown
// whatever keys are left.
TEST_F(Chest, AKeyRewardTwiceStillEndsOnContinue) {
  fakeAds->available = true;
  OpenChest();
  for (int i = 0; i < 3; ++i) OpenNext();
  // The reward is reported directly, without an ad, to repeat it at will: the first call fills the
  // keys to 3, and the second finds them full and adds nothing.
  chest()->GetMoreKeys(true);
  chest()->GetMoreKeys(true);
  EXPECT_EQ(chest()->keyCount, 3) << "the second reward is for keys already given";
  for (int i = 0; i < 3; ++i) OpenNext();
  chest()->GetMoreKeys(true);
  for (int i = 0; i < 3; ++i) OpenNext();
  // Three keys at the start and two accepted rewards make nine openings.
  EXPECT_EQ(chest()->totalTry, 9);
  chest()->GetMoreKeys(true);
  EXPECT_EQ(chest()->keyCount, 0) << "no chest left to open";
  EXPECT_TRUE(ButtonShown(chest()->continueButton));
  EXPECT_FALSE(ButtonShown(chest()->getKeyButton));

  // Keys left over when the last chest opens (an older save, a reward counted before the fix).
  chest()->keyCount = 2;
  // The buttons are worked out again from the current state: with nine chests open, the two spare
  // keys must not hide the way on.
  chest()->UpdateKeys();
  EXPECT_TRUE(ButtonShown(chest()->continueButton));
  EXPECT_FALSE(ButtonShown(chest()->noThanksButton));
}

}  // namespace
