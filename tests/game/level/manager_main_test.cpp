// The game controller: the run's account, its results, the end of a level and the next start.
#include <climits>
#include <cmath>
#include <functional>

#include "game/state/storage.h"
#include "sdk/core/velto_sdk.h"
#include "tests/support/game_scene_test.h"

using namespace engine;

namespace {

// Plays runs through the controller and checks the account it keeps: items and money taken,
// completion rate, stars, payout, keys and bag progress. Loot raises the running totals, a
// departure or a button turns them into a result screen, money or a level number, and
// ResetGameVariables empties them for the next run. Tests of plain arithmetic set the total by
// hand and call Loot directly. Those about timing start a real level first, then advance the world
// to just before and just after the moment that matters.
class Controller : public GameSceneTest {
 protected:
  // Books the whole value on the first item and 0 on the rest, so with taken at 0 the value is not
  // booked at all. The counts add up across calls, which is why callers reset the controller
  // between cases.
  void Run(int total, int taken, int value = 0) {
    main->totalItemCount = total;
    for (int i = 0; i < taken; ++i) main->Loot(i == 0 ? value : 0, false);
  }
  // Index 0 is the starting bag, so extra bags begin at 1. It unlocks without locking others
  // again, and extra has to stay below the number of skins.
  void UnlockBags(int extra) {
    for (int i = 1; i <= extra; ++i) bags->listOfAllSkins[static_cast<size_t>(i)].relatedVar->runtimeValue = true;
  }
};

TEST_F(Controller, StarsByShareOfLootTaken) {
  // The first star comes at half the loot, the third at all of it. The second lies above 0.7 and
  // is reached by 0.75, as 7 of 10 gives one star and 3 of 4 gives two.
  const std::tuple<int, int, int> cases[] = {{10, 0, 0}, {10, 4, 0}, {10, 5, 1}, {10, 7, 1},
                                             {10, 8, 2}, {4, 3, 2},  {10, 9, 2}, {10, 10, 3}};
  for (auto [total, taken, stars] : cases) {
    main->ResetGameVariables();
    Run(total, taken);
    EXPECT_EQ(main->GetStarCount(), stars) << taken << " of " << total;
    EXPECT_FLOAT_EQ(main->GetCompletionRate(), static_cast<float>(taken) / static_cast<float>(total));
  }
}

TEST_F(Controller, MoneyOfARunWithBagBonusAllItemsAndDoubling) {
  // The payout is the loot, plus 10 percent of it per extra bag rounded to a whole number, plus
  // the loot once more when nothing was left behind; doubling applies to that sum. For 45 with one
  // extra bag and all items: 45 + 4 + 45 = 94, doubled 188.
  struct Case {
    int value, extraBags, total, taken;
    bool doubled;
    int money;
  } cases[] = {
      {45, 1, 10, 9, false, 49},     // bonus 4.5 rounds to the even 4
      {45, 1, 10, 10, false, 94},    // plus the whole loot again for taking everything
      {45, 1, 10, 10, true, 188},    //
      {100, 2, 10, 10, false, 220},  //
      {100, 2, 10, 10, true, 440},   //
      {35, 1, 10, 9, false, 39},     // bonus 3.5 rounds to the even 4
      {100, 0, 10, 5, false, 100},   // the starting bag earns no bonus
      {100, 3, 10, 5, false, 130},   //
  };
  for (const Case& c : cases) {
    // UnlockBags does not lock anything, so bags from the previous case are locked again first.
    for (size_t i = 1; i < bags->listOfAllSkins.size(); ++i) bags->listOfAllSkins[i].relatedVar->runtimeValue = false;
    UnlockBags(c.extraBags);
    main->ResetGameVariables();
    Run(c.total, c.taken, c.value);
    EXPECT_EQ(main->CalcTotalValue(c.doubled), c.money)
        << c.value << " with " << c.extraBags << " bags, " << c.taken << "/" << c.total;
  }
  EXPECT_NEAR(main->GetBagMoneyBonus(), 0.3f, 1e-6f);
}

TEST_F(Controller, BagProgressRisesLessWithEveryBagOwned) {
  const std::pair<int, int> cases[] = {{0, 25}, {1, 13}, {2, 12}, {3, 12}};
  for (auto [extra, step] : cases) {
    UnlockBags(extra);
    bagProgress->runtimeValue = 90;
    // Progress may pass 100: 90 + 25 is returned as 115. It falls to 0 when the caller passes
    // true.
    EXPECT_EQ(main->UpdateProgress(false), 90 + step) << extra << " extra bags";
  }
  EXPECT_EQ(main->UpdateProgress(true), 0);
  EXPECT_EQ(bagProgress->runtimeValue, 0);
}

TEST_F(Controller, BossLevelsAreFiveFourteenTwentyThreeWhileSwitchedOn) {
  for (int n = 0; n <= 24; ++n) {
    level->runtimeValue = n;
    bossSwitch->runtimeValue = true;
    EXPECT_EQ(main->IsBossLevel(), n == 5 || n == 14 || n == 23) << n;
    bossSwitch->runtimeValue = false;
    EXPECT_FALSE(main->IsBossLevel()) << n;
  }
}

TEST_F(Controller, LastItemsGlowStartsOncePastNinetyPercent) {
  UseLevels(1, 1, 20);
  level->runtimeValue = 1;
  StartLevelAndWait();
  // 18 of 20 is exactly 0.9, which must not start the glow; the 19th item makes 0.95 and does.
  for (int i = 0; i < 18; ++i) main->Loot(1, false);
  EXPECT_FLOAT_EQ(main->levelCompletionRate, 0.9f);
  EXPECT_FALSE(main->isLastItemShining.isRunning()) << "exactly 0.9 starts no glow";
  main->Loot(1, false);
  EXPECT_TRUE(main->isLastItemShining.isRunning());
  // The handle is copied so that the same routine can still be asked about after the controller
  // has cleared its own field.
  const RoutineHandle glow = main->isLastItemShining;
  main->Loot(1, false);
  EXPECT_EQ(main->isLastItemShining, glow) << "a second glow started";

  // It pulses the ordinary loot copies in grey: up in 0.5 s, then down.
  const MaterialPtr copy = generator->listOfNewMat.at(0);
  world.RunFor(0.25);
  EXPECT_NEAR(copy->GetColor("_EmissionColor").r, 0.5f, 0.05f);
  EXPECT_EQ(copy->GetColor("_EmissionColor").b, copy->GetColor("_EmissionColor").r);
  // Now 0.75 s into the pulse: the peak at 0.5 s is past and the colour is halfway down, at 0.5
  // again.
  world.RunFor(0.5);
  EXPECT_NEAR(copy->GetColor("_EmissionColor").r, 0.5f, 0.05f);

  main->ResetGameVariables();
  EXPECT_FALSE(glow.isRunning());
  EXPECT_FALSE(main->isLastItemShining);
}

TEST_F(Controller, SpecialItemsPulseYellowFromTheLevelStart) {
  generator->levelList = {Template(House("Gems", 4, 1, 1, {"Wood"}, 1))};
  level->runtimeValue = 1;
  StartLevelAndWait();
  const MaterialPtr gem = generator->listOfShinyMat.at(0);
  world.RunFor(0.25);
  const Color c = gem->GetColor("_EmissionColor");
  EXPECT_GT(c.r, 0.2f);
  EXPECT_EQ(c.g, c.r);
  EXPECT_EQ(c.b, 0.0f);
}

TEST_F(Controller, TutorialShowsTheCarHintFromHalfTheLoot) {
  UseLevels(1, 1, 4);
  level->runtimeValue = 0;
  StartLevelAndWait();
  auto* arrow = main->GetPlayer()->GetComponentInChildren<ArrowTutoScript>(true);
  // One of four items is below half, so nothing shows. The second reaches 0.5 and brings up the
  // hint, and the third calls it again.
  main->Loot(10, false);
  EXPECT_EQ(hud->tutoCarCalls, 0);
  EXPECT_FALSE(arrow->transform()->GetChild(0)->gameObject()->activeSelf());
  main->Loot(10, false);
  EXPECT_EQ(hud->tutoCarCalls, 1);
  EXPECT_TRUE(arrow->transform()->GetChild(0)->gameObject()->activeSelf());
  main->Loot(10, false);
  EXPECT_EQ(hud->tutoCarCalls, 2);
}

TEST_F(Controller, LootAndKeysAreBookedWithoutNotifying) {
  level->runtimeValue = 4;
  main->totalItemCount = 5;
  main->Loot(30, true);
  main->Loot(12, false);
  EXPECT_EQ(main->GetCurrentItemCount(), 2);
  EXPECT_EQ(main->GetTmpGoldenMoney(), 30);
  EXPECT_EQ(main->GetTmpNormalMoney(), 12);
  EXPECT_EQ(main->GetTmpMoneyCount(), 42);
  EXPECT_EQ(hud->moneyRefreshes, 2);
  EXPECT_EQ(hud->fillBarCalls, 2);
  // Taking a key also records the level, which keeps the generator from placing another key there
  // when the level is built again.
  main->LootKey();
  EXPECT_EQ(keyCount->runtimeValue, 1);
  EXPECT_EQ(lastKeyLevel->runtimeValue, 4);
  EXPECT_EQ(hud->keyRefreshes, 1);
}

// The departure takes 1.5 s; then the share of loot decides the screen.
TEST_F(Controller, DepartureEndsInTheResultTheLootEarned) {
  // Below half the loot the run is lost; from half on it is won. Three keys send a won run to the
  // chest screen and are used up, while two are kept.
  struct Case {
    int taken, keys;
    Holder_UIScene* opened;
    int keysAfter;
  } cases[] = {{4, 0, gameOverScene, 0}, {5, 0, endGameScene, 0}, {5, 2, endGameScene, 2}, {10, 3, chestGameScene, 0}};
  UseLevels(1, 1, 10);
  level->runtimeValue = 1;
  for (const Case& c : cases) {
    StartLevelAndWait();
    for (int i = 0; i < c.taken; ++i) main->Loot(5, false);
    keyCount->runtimeValue = c.keys;
    const int before = c.opened->openCount;
    GameObject* thief = main->GetPlayer();
    auto* car = main->GetPlayerCar()->GetComponent<Animator>();
    // Cleared after the looting, so the history holds just the two pulses of the departure.
    Haptics::ClearHistory();
    main->StartRoutine(main->CarDepartureRoutine());
    EXPECT_FALSE(thief->activeSelf());
    EXPECT_EQ(hud->endTextCalls, 1);
    EXPECT_FALSE(hud->endTextBusted);
    EXPECT_EQ(engine::Instance<CameraScript>()->transformToGo, main->cameraTransformBase.get());
    EXPECT_TRUE(car->WasTriggered("Boing"));
    // Checks at 0.45 and 0.55 s bracket the Victory trigger, and those at 1.45 and 1.55 s the
    // opening of the screen.
    world.RunFor(0.45);
    EXPECT_FALSE(car->WasTriggered("Victory"));
    world.RunFor(0.1);
    EXPECT_TRUE(car->WasTriggered("Victory"));
    world.RunFor(0.9);
    EXPECT_EQ(c.opened->openCount, before);
    world.RunFor(0.1);
    EXPECT_EQ(c.opened->openCount, before + 1) << c.taken << " of 10 with " << c.keys << " keys";
    const bool won = c.opened != gameOverScene;
    ASSERT_EQ(Haptics::History().size(), 2u);
    EXPECT_EQ(Haptics::History()[0].type, HapticType::HeavyImpact);
    EXPECT_EQ(Haptics::History()[1].type, won ? HapticType::Success : HapticType::Failure);
    EXPECT_EQ(keyCount->runtimeValue, c.keysAfter);
    if (c.opened == gameOverScene) {
      EXPECT_EQ(gameOver->openings, 1);
      EXPECT_FALSE(gameOver->wasBusted);
    }
    hud->endTextCalls = 0;
  }
}

TEST_F(Controller, EntryPointsPayAndAdvanceAsTheirButtonsSay) {
  UseLevels(3, 1, 10);
  // Five of ten items at 10 each make 50, with no bag bonus and no extra for taking everything.
  // Try Again pays nothing, Play Again pays and stays on the level, Continue pays and moves on,
  // and the boss reward moves on and pays 2 * 50 = 100.
  struct Case {
    const char* button;
    int levelAfter, moneyAfter;
  } cases[] = {{"Try Again", 1, 0}, {"Play Again", 1, 50}, {"Continue", 2, 50}, {"Boss reward", 2, 100}};
  auto press = [&](const std::string& button) {
    if (button == "Try Again") main->RetryFunction();
    if (button == "Play Again") main->PlayAgainFunction();
    if (button == "Continue") main->EndLevelFunction();
    if (button == "Boss reward") main->EndLevelBossRewardFunction();
  };
  for (const Case& c : cases) {
    level->runtimeValue = 1;
    money->runtimeValue = 0;
    StartLevelAndWait();
    for (int i = 0; i < 5; ++i) main->Loot(10, false);
    const int mainOpens = mainGameScene->openCount;
    press(c.button);
    EXPECT_EQ(level->runtimeValue, c.levelAfter) << c.button;
    EXPECT_EQ(money->runtimeValue, c.moneyAfter);
    EXPECT_EQ(main->GetCurrentItemCount(), 0) << "the run is reset";
    EXPECT_FALSE(canMove->runtimeValue);
    EXPECT_EQ(mainGameScene->openCount, mainOpens + 1);
    ASSERT_TRUE(world.StepUntil([&] { return canMove->runtimeValue; }, 600));
  }
  EXPECT_TRUE(Prefs::HasKey("STO")) << "the boss reward saves";
}

// Saved values can sit at the int32 limits (an edited save): every sum holds there, never wraps
// to a negative that would then be saved.
TEST_F(Controller, LevelsMoneyAndKeysAtTheLimitSaturateRatherThanWrap) {
  UseLevels(3, 1, 10);
  const std::pair<const char*, std::function<void()>> buttons[] = {
      {"Play Again", [&] { main->PlayAgainFunction(); }},
      {"Continue", [&] { main->EndLevelFunction(); }},
      {"Boss reward", [&] { main->EndLevelBossRewardFunction(); }},
  };
  for (const auto& [button, press] : buttons) {
    level->runtimeValue = INT32_MAX;
    // Leaves room for 5 more, so a plain addition of the payout would overflow.
    money->runtimeValue = INT32_MAX - 5;
    StartLevelAndWait();
    main->Loot(INT32_MAX, false);
    main->Loot(INT32_MAX, true);
    EXPECT_EQ(main->GetTmpMoneyCount(), INT32_MAX) << button;
    EXPECT_EQ(main->CalcTotalValue(true), INT32_MAX) << button;
    press();
    EXPECT_EQ(level->runtimeValue, INT32_MAX) << button;
    EXPECT_EQ(money->runtimeValue, INT32_MAX) << button;
    ASSERT_TRUE(world.StepUntil([&] { return canMove->runtimeValue; }, 600)) << button;
  }
  money->runtimeValue = INT32_MIN + 1;
  main->AddMoney(-10);
  EXPECT_EQ(money->runtimeValue, INT32_MIN);
  main->keyCount->runtimeValue = INT32_MAX;
  main->LootKey();
  EXPECT_EQ(main->keyCount->runtimeValue, INT32_MAX);
  bagProgress->runtimeValue = INT32_MAX - 1;
  EXPECT_EQ(main->UpdateProgress(false), INT32_MAX);
}

TEST_F(Controller, ResetRemovesThiefPoliceAndPoliceCarButKeepsTheCar) {
  generator->levelList = {Template(House("Busy", 5, 3))};
  level->runtimeValue = 7;
  bossSwitch->runtimeValue = false;
  StartLevelAndWait();
  // A Ref turns false when its object is destroyed, so it can still be tested after the step,
  // which a plain pointer would not allow.
  Ref<GameObject> thief = main->GetPlayer();
  Ref<GameObject> car = main->GetPlayerCar();
  Ref<GameObject> policeCar = main->GetPoliceCar();
  ASSERT_FALSE(main->GetPoliceList().empty());
  Ref<GameObject> officer = main->GetPoliceList()[0];
  main->ResetGameVariables();
  world.Step();
  EXPECT_FALSE(thief);
  EXPECT_FALSE(officer);
  EXPECT_FALSE(policeCar);
  // A reset leaves the car standing; CarGeneration replaces it later.
  EXPECT_TRUE(car);
  EXPECT_EQ(hud->resets, 2);   // the level start and this one
  main->ResetGameVariables();  // a second reset finds nothing left to destroy
  world.Step();
}

TEST_F(Controller, TheLevelStartsWithTheSdkNotifiedAndThePlayerFreeToMove) {
  UseLevels(1, 1, 6);
  level->runtimeValue = 1;
  std::vector<int> started;
  Velto::VeltoSDK::onGameStart().AddListener([&](int32_t n) { started.push_back(n); });
  main->InitFunctionOnGameLaunch();
  EXPECT_EQ(started, std::vector<int>{1});
  EXPECT_FALSE(canMove->runtimeValue);
  EXPECT_EQ(mainGameScene->openCount, 1);
  world.RunFor(0.3);
  EXPECT_FALSE(canMove->runtimeValue) << "still building";
  ASSERT_TRUE(world.StepUntil([&] { return canMove->runtimeValue; }, 600));
  EXPECT_NE(main->GetPlayer(), nullptr);
  EXPECT_EQ(main->totalItemCount, 6);
}

TEST_F(Controller, FloatingTextsComeFromThePool) {
  const Color orange(1, 0.5f, 0);
  main->PopUpScore(25, true, {1, 2, 3}, orange);
  GameObject* text = GameObject::Find("ScoreText(Clone)");
  ASSERT_NE(text, nullptr);
  auto* mesh = text->GetComponentInChildren<TextMesh>();
  EXPECT_EQ(text->transform()->position(), Vector3(1, 2, 3));
  EXPECT_EQ(mesh->text, "+ $ 25");
  EXPECT_EQ(mesh->fontSize, 8);
  EXPECT_EQ(mesh->color, orange);
  // The first text is still in use, so the pool has to supply a second copy.
  main->PopUpScore(7, false, {0, 0, 0}, orange);
  ASSERT_EQ(Manager_Storage::TMPObject()->childCount(), 2);
  auto* small = Manager_Storage::TMPObject()->GetChild(1)->gameObject()->GetComponentInChildren<TextMesh>();
  EXPECT_EQ(small->text, "+ $ 7");
  EXPECT_EQ(small->fontSize, 5);

  // Returns the text to the pool without destroying it, so the pointers text and mesh stay valid.
  // The reused copy must have position, text, size and colour all set anew, or it would still show
  // parts of the old score.
  Manager_Storage::NewDestroy(text);
  main->PopUpKeyText({4, 5, 6});
  EXPECT_EQ(text->transform()->position(), Vector3(4, 5, 6)) << "the pooled copy is reused";
  EXPECT_TRUE(text->activeSelf());
  EXPECT_EQ(mesh->text, "KEY!");
  EXPECT_EQ(mesh->fontSize, 8);
  EXPECT_EQ(mesh->color, Color::Cyan());
}

TEST_F(Controller, ABustCallsThePoliceCarUp) {
  UseLevels(1, 1, 4);
  level->runtimeValue = 1;
  StartLevelAndWait();
  auto* siren = main->GetPoliceCar()->GetComponentInChildren<Animator>();
  ASSERT_NE(siren, nullptr);
  main->CallPoliceCar();
  EXPECT_TRUE(siren->WasTriggered("Police"));
  main->CallGameOver(true);
  EXPECT_EQ(gameOverScene->openCount, 1);
  EXPECT_TRUE(gameOver->wasBusted);
}

TEST_F(Controller, RebuildingAfterTheShopReplacesTheThief) {
  UseLevels(1, 1, 4);
  level->runtimeValue = 1;
  StartLevelAndWait();
  Ref<GameObject> thief = main->GetPlayer();
  GameObject* car = main->GetPlayerCar();
  // Rebuilds the thief alone, whereas the intro reset below replaces the car too and brings the
  // thief in after a delay.
  main->CallRefreshPlayer();
  world.Step();
  EXPECT_FALSE(thief);
  EXPECT_NE(main->GetPlayer(), nullptr);
  EXPECT_EQ(main->GetPlayerCar(), car);

  main->CallResetPlayerIntro();
  EXPECT_FALSE(engine::Instance<UI_MainScene>()->buttonsEnabled);
  world.Step();
  EXPECT_NE(main->GetPlayerCar(), car);
  EXPECT_EQ(main->GetPlayer(), nullptr);
  world.RunFor(0.45);
  EXPECT_NE(main->GetPlayer(), nullptr);
}

// A restart before the last start's routines are over: only the new level's run on.
TEST_F(Controller, ARestartWithinTheLootPopUpStopsTheOldLevelsRoutines) {
  UseLevels(1, 1, 4);
  level->runtimeValue = 1;
  main->InitFunctionOnGameLaunch();
  world.RunFor(0.3);
  main->InitFunctionOnGameLaunch();
  auto popped = [&] {
    int n = 0;
    for (const auto& p : generator->totalProps) n += p && p->hasPoppedUp;
    return n;
  };
  // The second start comes 0.3 s after the first. At 0.5 s the old thief, due around 0.4 s, would
  // be out. At 1.0 s the old pop-up of 0.9 s would have run, while the new one is due at 1.2 s and
  // is checked at 1.4 s.
  world.RunFor(0.2);  // past the old start's thief
  EXPECT_EQ(main->GetPlayer(), nullptr) << "the old start's thief came out on the new level";
  EXPECT_FALSE(canMove->runtimeValue);
  world.RunFor(0.5);  // past the old start's pop-up, before the new one's
  EXPECT_EQ(popped(), 0) << "the old start's pop-up ran on the new level";
  world.RunFor(0.4);
  EXPECT_EQ(popped(), 4);
  EXPECT_TRUE(canMove->runtimeValue);
  int thieves = 0;
  for (const engine::Transform* root : world.roots())
    thieves += root->gameObject()->GetComponent<Player_Control>() ? 1 : 0;
  EXPECT_EQ(thieves, 1);
}

// A chest's character prize, then a car tapped in the car shop: one Back rebuilds both.
TEST_F(Controller, OneBackAfterACarAndACharacterChangeKeepsTheCameraRig) {
  UseLevels(1, 1, 4);
  level->runtimeValue = 1;
  StartLevelAndWait();
  world.RunFor(1.0);
  const Ref<CameraScript> rig = engine::Instance<CameraScript>();
  // The rig is a child of the thief, and destroying an object takes its children along, so the rig
  // has to be moved off before the old thief goes.
  ASSERT_TRUE(rig);
  ASSERT_TRUE(rig->transform()->IsChildOf(main->GetPlayer()->transform())) << "the rig rides on the thief";

  *UI_CarShop::hasChangedCar = true;
  *UI_CharShop::hasChangedChar = true;
  // Both change flags are set, so this one press has to rebuild the thief and the car together;
  // the count at the end checks that one thief is left, not two.
  engine::Instance<UI_CarShop>()->relatedShop->OnClickBackButton();
  world.RunFor(2.0);
  ASSERT_TRUE(rig) << "the camera rig went down with a rebuilt thief";
  GameObject* thief = main->GetPlayer();
  ASSERT_NE(thief, nullptr);
  EXPECT_TRUE(rig->transform()->IsChildOf(thief->transform())) << "the rig rides on the new thief";
  int thieves = 0;
  for (const engine::Transform* root : world.roots())
    thieves += root->gameObject()->GetComponent<Player_Control>() ? 1 : 0;
  EXPECT_EQ(thieves, 1);
}

}  // namespace
