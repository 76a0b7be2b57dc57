// The main screen: money, the boss badge, the shop buttons, the options with the switches, the
// leaderboard button.
#include "platform/haptics.h"
#include "platform/services/game_service.h"
#include "tests/support/game_scene_test.h"

using namespace engine;

namespace {

class MainMenu : public GameSceneTest {
 protected:
  MainMenu() : GameSceneTest(SceneAds::Fake) {}
  // Read through ui on each call, so the tests hold no pointer of their own to the menu.
  UI_MainScene* menu() { return ui.mainMenu; }
};

TEST_F(MainMenu, ShowsMoneyBossBadgeAndTheShopsFromTheSecondLevel) {
  // The levels count from 0, so the second level is 1, where the shops first show. The badge shows
  // at 5 and 14 but not at 6, so it marks single levels and is no threshold.
  struct Case {
    int level;
    bool boss, shops;
  } cases[] = {{0, false, false}, {1, false, true}, {5, true, true}, {6, false, true}, {14, true, true}};
  money->runtimeValue = 1234;
  for (const Case& c : cases) {
    level->runtimeValue = c.level;
    ui.sets.mainMenu->OpenScene();
    EXPECT_EQ(TextOf(menu()->totalGoldText), "1234");
    EXPECT_EQ(Shown(menu()->bonusLevelObject), c.boss) << c.level;
    EXPECT_EQ(Shown(menu()->bagSkinButton), c.shops) << c.level;
    EXPECT_EQ(Shown(menu()->charSkinButton), c.shops) << c.level;
    EXPECT_TRUE(Find("CarShopButton")) << "the car shop's button is not touched";
  }
  // Level 5 showed the badge in the table above; with the switch off the same level must not,
  // which leaves the switch as the one difference.
  bossSwitch->runtimeValue = false;
  level->runtimeValue = 5;
  ui.sets.mainMenu->OpenScene();
  EXPECT_FALSE(Shown(menu()->bonusLevelObject));
}

TEST_F(MainMenu, ShopButtonsWearANewBadgeOnceTheirShopWasSeenAndSomethingIsAffordable) {
  level->runtimeValue = 1;
  money->runtimeValue = 5000;
  ui.sets.mainMenu->OpenScene();
  EXPECT_FALSE(Shown(ui.bagShop->relatedShop->newIconGO)) << "the shop has not built its pages yet";
  Tap("BagShopButton");
  world.RunFor(0.6);
  Tap("BagShopBack");
  EXPECT_TRUE(Shown(ui.bagShop->relatedShop->newIconGO));
  // One short of the 2000 that a random bag costs here, so the badge must go even though the pages
  // are now built.
  money->runtimeValue = 1999;
  ui.sets.mainMenu->OpenScene();
  EXPECT_FALSE(Shown(ui.bagShop->relatedShop->newIconGO));
}

TEST_F(MainMenu, TheShopButtonsOpenTheirShopsAndBackReturns) {
  level->runtimeValue = 1;
  ui.sets.mainMenu->OpenScene();
  // The list holds plain character pointers; declaring the loop variable as std::string is what
  // makes shop + "Button" a concatenation.
  for (const std::string shop : {"CharShop", "BagShop", "CarShop"}) {
    const std::string button = shop + "Button";
    Tap(button);
    // Checked before time runs, since the set of open screens changes with the tap itself. The 0.6
    // seconds afterwards let the slide end, because a sliding screen takes no input and the next
    // tap would be lost.
    EXPECT_FALSE(IsOpen(heist::screens::names::kMainMenu)) << button;
    world.RunFor(0.6);
    Tap(shop + "Back");
    EXPECT_TRUE(IsOpen(heist::screens::names::kMainMenu)) << button;
    world.RunFor(0.6);
  }
}

TEST_F(MainMenu, TheHapticSwitchSavesAtOnceSwapsItsIconsAndSilencesVibrations) {
  ui.sets.mainMenu->OpenScene();
  EXPECT_TRUE(ui.hapticOn->runtimeValue);
  EXPECT_TRUE(menu()->haptOn->activeSelf());
  EXPECT_FALSE(menu()->haptOff->activeSelf());
  Tap("OptionsButton");
  EXPECT_TRUE(Shown(menu()->optParent));
  EXPECT_FALSE(Shown(menu()->hapticButton)) << "the quick button stays hidden";
  LogCapture log;
  Tap("HapticSwitch");
  EXPECT_FALSE(ui.hapticOn->runtimeValue);
  EXPECT_TRUE(log.Contains("SAVED"));
  EXPECT_NE(Prefs::GetString("STO", "").find(ui.hapticOn->variableName), std::string::npos) << "saved with the game";
  EXPECT_TRUE(Shown(menu()->haptOff));
  EXPECT_FALSE(Shown(menu()->haptOn));
  EXPECT_FALSE(ui.haptics->enabled());
  // Emptied first so that the check below sees only what PlayHaptic adds, not vibrations left by
  // the earlier taps.
  Haptics::ClearHistory();
  Holder_Haptic heavy;
  heavy.typeOfHaptic = 3;
  heavy.PlayHaptic();
  EXPECT_TRUE(Haptics::History().empty());
  Tap("CloseOptions");
  EXPECT_FALSE(Shown(menu()->optParent));
}

TEST_F(MainMenu, TheMusicStartsWithTheMenuAndFollowsItsSavedSwitchAsDoSounds) {
  ui.sets.mainMenu->OpenScene();
  // Asserted because the pointer taken on the next line is dereferenced through the rest of the
  // test.
  ASSERT_TRUE(*Holder_Audio::_musicSource);
  AudioSource* music = Holder_Audio::_musicSource->get();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(music->loop);
  // Half a second of play sets the two outcomes apart: a restarted track would be near 0, a
  // continuing one is past 0.4.
  world.RunFor(0.5);
  ui.sets.mainMenu->OpenScene();
  EXPECT_EQ(Holder_Audio::_musicSource->get(), music) << "one music player for the run";
  EXPECT_GT(music->time(), 0.4f) << "not restarted by the menu";
  Tap("OptionsButton");
  Tap("MusicToggle");
  EXPECT_FALSE(ui.musicOn->runtimeValue);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_NE(Prefs::GetString("STO", "").find(ui.musicOn->variableName), std::string::npos);
  Tap("MusicToggle");
  EXPECT_TRUE(music->isPlaying());
  EXPECT_LT(music->time(), 0.1f) << "from the start (the tap takes a few frames)";
  Tap("SoundToggle");
  EXPECT_FALSE(ui.soundOn->runtimeValue);
  // Counted after the sound switch was tapped, so that a player added by that tap cannot blur the
  // comparison; closing the options must then leave the number as it was.
  const size_t players = Holder_Audio::_listOfSources->size();
  Tap("CloseOptions");
  EXPECT_EQ(Holder_Audio::_listOfSources->size(), players) << "no click sound with sounds off";
}

TEST_F(MainMenu, TheRankingButtonShowsOnceSignedIn) {
  ui.sets.mainMenu->OpenScene();
  EXPECT_FALSE(Shown(ui.gameCenter->rankingButton));
  // Signing in takes a step or two after the start; the button then appears without the menu being
  // opened again.
  world.Steps(2);
  ASSERT_TRUE(GameService::IsAuthenticated());
  EXPECT_TRUE(Shown(ui.gameCenter->rankingButton));
  Tap("RankingButton");
  EXPECT_TRUE(GameService::leaderboardVisible());
  EXPECT_EQ(GameService::leaderboardId(), "heist.best_money");
}

TEST_F(MainMenu, TheControllerDisablesTheButtonsWhileItRebuildsTheThief) {
  // The pair is called directly, with no rebuild of the thief. Both directions are checked on the
  // whole list, so a button left out of either call fails the test.
  menu()->DisableButtons();
  for (const auto& b : menu()->menuButtons) EXPECT_FALSE(b->interactable);
  menu()->EnableButtons();
  for (const auto& b : menu()->menuButtons) EXPECT_TRUE(b->interactable);
}

}  // namespace
