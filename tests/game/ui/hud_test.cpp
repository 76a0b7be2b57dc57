// The in-game HUD: level text, keys, the loot bar with its stars, the judgement, the hints.
#include "tests/support/game_scene_test.h"

using namespace engine;

namespace {

// Tests open the HUD through its scene set, change the variables or loot items, and let frames run
// wherever an animation has to finish.
class Hud : public GameSceneTest {
 protected:
  Hud() : GameSceneTest(SceneAds::Fake) {}
  UI_InGame* hud() { return ui.hud; }
  int StarsShown() {
    int n = 0;
    for (const auto& s : hud()->stars) n += Shown(s) ? 1 : 0;
    return n;
  }
  void OpenHud() { ui.sets.inGame->OpenScene(); }
};

TEST_F(Hud, ShowsTheLevelFromOneAndBlocksMovementForTheReleaseHintOnTheSecondLevel) {
  // Levels are stored from zero: 0 is shown as "LEVEL 1" and gets no release hint.
  level->runtimeValue = 0;
  canMove->runtimeValue = true;
  OpenHud();
  EXPECT_EQ(TextOf(hud()->levelText), "LEVEL 1");
  EXPECT_TRUE(canMove->runtimeValue);
  EXPECT_FALSE(Shown(hud()->tutoObjectRelease));

  level->runtimeValue = 1;
  OpenHud();
  EXPECT_EQ(TextOf(hud()->levelText), "LEVEL 2");
  // Opening the HUD takes movement away while the hint shows; whatever ends the hint has to give
  // it back.
  EXPECT_FALSE(canMove->runtimeValue);
  EXPECT_TRUE(Shown(hud()->tutoObjectRelease));
  Tap("TutoRelease");  // the finger lifted
  EXPECT_FALSE(Shown(hud()->tutoObjectRelease));
  EXPECT_TRUE(canMove->runtimeValue);

  canMove->runtimeValue = true;
  OpenHud();
  InputFeed::PointerDown(540, 900);  // a finger that stays down
  // The hint is still up after 2.0 s and gone by 2.6 s, so a player who never lifts the finger is
  // not left blocked.
  world.RunFor(2.0);
  EXPECT_TRUE(Shown(hud()->tutoObjectRelease));
  EXPECT_FALSE(canMove->runtimeValue);
  world.RunFor(0.6);
  EXPECT_FALSE(Shown(hud()->tutoObjectRelease)) << "it goes by itself after a moment";
  EXPECT_TRUE(canMove->runtimeValue);
  InputFeed::PointerUp(540, 900);
}

TEST_F(Hud, ShowsOneKeyIconPerKeyHeldAndTheRowOnlyOnKeyLevels) {
  OpenHud();
  // The counts go down as well as up: from 3 to 1, icons that were showing must be hidden again.
  for (int keys : {0, 2, 3, 1}) {
    keyCount->runtimeValue = keys;
    // The test changes the variable directly, then asks the HUD to redraw its icons from it.
    hud()->UpdateKey();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Shown(hud()->keys[static_cast<size_t>(i)]), i < keys) << keys << " keys";
  }
  hud()->AdaptKey(false);
  EXPECT_FALSE(Shown(hud()->keysParent));
  hud()->AdaptKey(true);
  EXPECT_TRUE(Shown(hud()->keysParent));
}

TEST_F(Hud, StarsAndJudgementFollowTheShareOfLootTaken) {
  struct Case {
    int taken;  // of 100
    bool busted;
    int stars;
    const char* text;
    // Index into endTextColors.
    size_t colour;
  } cases[] = {
      {40, false, 0, "MISS!", 2},    {50, false, 1, "NICE!", 1},     {74, false, 1, "NICE!", 1},
      {75, false, 2, "AWESOME!", 1}, {100, false, 3, "PERFECT!", 0}, {100, true, 3, "BUSTED!", 2},
  };
  OpenHud();
  for (const Case& c : cases) {
    // A hundred items worth 1 each make the count taken, the percentage and the gold the same
    // number.
    Run(100, c.taken, 1);
    // Slightly longer than the bar's 0.3 s animation, so the fill is read at rest.
    world.RunFor(0.35);
    EXPECT_EQ(StarsShown(), c.stars) << c.taken;
    EXPECT_NEAR(hud()->fillImage->fillAmount(), c.taken / 100.0f, 1e-4f);
    EXPECT_EQ(TextOf(hud()->bagGoldText), std::to_string(c.taken));
    hud()->CallEndText(c.busted);
    EXPECT_EQ(TextOf(hud()->endGameText), c.text) << c.taken;
    EXPECT_EQ(hud()->endGameText->color, hud()->endTextColors[c.colour]) << c.text;
    EXPECT_TRUE(Shown(hud()->endGameText->gameObject()));
  }
  OpenHud();
  EXPECT_FALSE(Shown(hud()->endGameText->gameObject())) << "the next opening hides the judgement";
}

TEST_F(Hud, ResetEmptiesTheBarAndHidesTheParticlesAtTheStart) {
  OpenHud();
  Run(4, 4, 10);
  world.RunFor(0.35);
  EXPECT_TRUE(Shown(hud()->psProgress));
  // The particles ride on the bar's edge, from -250 when empty to 250 when full.
  EXPECT_FLOAT_EQ(hud()->psProgress->transform()->localPosition().x, 250.0f);
  main->ResetGameVariables();
  // No frame runs after the reset, so the bar drops to zero directly and does not animate down.
  EXPECT_EQ(hud()->fillImage->fillAmount(), 0.0f);
  EXPECT_EQ(StarsShown(), 0);
  EXPECT_FALSE(hud()->psProgress->activeSelf());
  EXPECT_FLOAT_EQ(hud()->psProgress->transform()->localPosition().x, -250.0f);
}

TEST_F(Hud, ALootItemDuringTheBarAnimationRestartsItFromWhereTheBarIs) {
  OpenHud();
  main->ResetGameVariables();
  main->totalItemCount = 4;
  main->Loot(5, false);
  world.Steps(9);  // ten steps of the eighteen towards 0.25 (the first in the frame of the pickup)
  const float mid = hud()->fillImage->fillAmount();
  // At 60 frames per second, 0.3 s is 18 steps; ten of them towards 0.25 give about 0.139.
  EXPECT_NEAR(mid, 0.25f * 10 / 18, 1e-4f);
  main->Loot(5, false);  // now towards 0.5, over a fresh 0.3 s
  world.Step();
  // Two new steps have run, counting the one in the pickup's own frame: 0.139 + 0.361 x 2 / 18 is
  // about 0.179. Restarting from zero or from 0.25 would make the bar jump.
  EXPECT_NEAR(hud()->fillImage->fillAmount(), mid + (0.5f - mid) * 2 / 18, 1e-4f);
  // Twelve more frames make 14 of the 18 steps, so the bar must still be short of its target.
  world.RunFor(0.2);
  EXPECT_LT(hud()->fillImage->fillAmount(), 0.5f) << "the second animation takes its full 0.3 s";
  world.RunFor(0.15);
  EXPECT_FLOAT_EQ(hud()->fillImage->fillAmount(), 0.5f);
}

TEST_F(Hud, TheCarHintShowsOnceDuringTheTutorial) {
  OpenHud();
  EXPECT_FALSE(Shown(hud()->tutoCar));
  // The hint is hidden when the HUD opens and appears in the course of this run, with five of ten
  // items taken.
  Run(10, 5, 1);
  EXPECT_TRUE(Shown(hud()->tutoCar));
  hud()->CallTutoMove();
  EXPECT_TRUE(Shown(hud()->tutoMove));
}

}  // namespace
