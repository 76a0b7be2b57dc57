// A player's taps through every screen of the game, headless: start-up behind the curtain, the menu,
// a shop, a won level, a chest visit, a capture and its retry; and closed screens stay switched off.
#include "game/level/in_game_launcher.h"
#include "tests/support/game_scene_test.h"

using namespace engine;
namespace names = heist::screens::names;

namespace {

class ScreenFlow : public GameSceneTest {
 protected:
  ScreenFlow() : GameSceneTest(SceneAds::Fake) {}
  void Launch() {
    GameObject* host = GameObject::Create("Launcher");
    host->SetActive(false);
    auto* launcher = host->AddComponent<InGame_Launcher>();
    launcher->managerSavable = main->savable;
    launcher->startRoutinePhase1.AddListener(main, [this] { main->InitFunctionOnGameLaunch(); });
    host->SetActive(true);
  }
  /// The thief takes every item and drives off; the result screen follows the car.
  void WinLevel(int items, int value) {
    ui.sets.inGame->OpenScene();  // the thief's first move
    main->totalItemCount = items;
    for (int i = 0; i < items; ++i) main->Loot(value, false);
    main->CallCarDeparture();
    world.RunFor(1.6);
    world.RunFor(1.0);  // the result screen's entrance
  }
  std::vector<std::string> OpenScreens() const {
    std::vector<std::string> out;
    for (const auto& s : *UI_SubCanvas::currentlyActiveSub) out.push_back(s->canvasName);
    return out;
  }
  /// Every screen that is not open has its canvas, texts, masks and animators off, and no shop is swiped.
  void ExpectClosedScreensSwitchedOff() {
    for (const auto& [name, sub] : *UI_SubCanvas::globalSubCanvasDict) {
      if (sub->IsOpen() || sub->isSliding) continue;
      SCOPED_TRACE(name);
      if (auto* shop = sub->GetComponent<UI_Shop_Functions>()) {
        EXPECT_FALSE(shop->canMoveShop);
      }
      for (const auto& t : sub->selfTMPros) EXPECT_FALSE(t->enabled());
      for (const auto& m : sub->selfRectMasks) EXPECT_FALSE(m->enabled());
      for (const auto& a : sub->selfAnimators) EXPECT_FALSE(a->enabled());
      for (const UiDrawItem& item : UiDrawList::Items())
        EXPECT_FALSE(item.object && item.object->transform()->IsChildOf(sub->parentCanvas->transform()));
    }
  }
};

TEST_F(ScreenFlow, APlayerTapsThroughEveryScreen) {
  ui.loading->gameObject()->SetActive(false);
  Launch();
  world.Step();
  EXPECT_TRUE(ui.loading->gameObject()->activeSelf()) << "the curtain covers the start-up";
  world.RunFor(1.2);
  EXPECT_FALSE(ui.loading->gameObject()->activeSelf());
  EXPECT_EQ(OpenScreens(), (std::vector<std::string>{names::kMainMenu}));
  EXPECT_FALSE(Find("CharShopButton")) << "no shops on the first level";
  ExpectClosedScreensSwitchedOff();

  // The tutorial level, won with everything.
  WinLevel(4, 10);
  EXPECT_EQ(OpenScreens(), (std::vector<std::string>{names::kEndGame}));
  EXPECT_EQ(TextOf(ui.endGame->totalValue), "+80");
  Tap("ContinueButton");
  EXPECT_EQ(OpenScreens(), (std::vector<std::string>{names::kMainMenu}));
  EXPECT_EQ(level->runtimeValue, 1);
  EXPECT_EQ(money->runtimeValue, 80);
  EXPECT_EQ(TextOf(ui.mainMenu->totalGoldText), "80");
  ExpectClosedScreensSwitchedOff();

  // A look into the bag shop and back.
  Tap("BagShopButton");
  world.RunFor(0.6);
  EXPECT_EQ(OpenScreens(), (std::vector<std::string>{names::kBagShop}));
  Tap("BagShopBack");
  EXPECT_EQ(OpenScreens(), (std::vector<std::string>{names::kMainMenu}));
  world.RunFor(0.6);
  ExpectClosedScreensSwitchedOff();

  // Caught on the second level; the retry plays it again.
  ui.sets.inGame->OpenScene();
  main->CallGameOver(true);
  world.RunFor(1.0);
  EXPECT_EQ(OpenScreens(), (std::vector<std::string>{names::kGameOver}));
  Tap("TryAgainButton");
  EXPECT_EQ(OpenScreens(), (std::vector<std::string>{names::kMainMenu}));
  EXPECT_EQ(level->runtimeValue, 1);

  // Three keys: the chest comes first, then the level's results.
  keyCount->runtimeValue = 3;
  WinLevel(5, 20);
  EXPECT_EQ(OpenScreens(), (std::vector<std::string>{names::kChest}));
  for (int i = 1; i <= 3; ++i) Tap("Chest" + std::to_string(i));
  EXPECT_EQ(ui.chest->totalTry, 3);
  Tap("NoThanksButton");
  EXPECT_EQ(OpenScreens(), (std::vector<std::string>{names::kEndGame}));
  ExpectClosedScreensSwitchedOff();
  world.RunFor(1.0);
  Tap("PlayAgainButton");
  EXPECT_EQ(OpenScreens(), (std::vector<std::string>{names::kMainMenu}));
  EXPECT_EQ(level->runtimeValue, 1) << "played again";
  ExpectClosedScreensSwitchedOff();
  EXPECT_EQ(gameEnds.size(), 3u);
}

}  // namespace
