// The game scene as the program builds it: the curtain lifts on the main menu, the first touch
// brings up the HUD, and a capture leads through the game-over screen back to the menu.
#include <gtest/gtest.h>

#include "content/content.h"
#include "content/scenes.h"
#include "content/screens/game_ui.h"
#include "game/level/manager_main.h"
#include "platform/engine.h"
#include "platform/input.h"

using namespace engine;
namespace names = heist::screens::names;

namespace {

std::vector<std::string> OpenScreens() {
  std::vector<std::string> out;
  for (const auto& s : *UI_SubCanvas::currentlyActiveSub) out.push_back(s->canvasName);
  return out;
}

void TapObject(World& world, const std::string& name) {
  GameObject* go = GameObject::Find(name);
  ASSERT_NE(go, nullptr) << name;
  const Vector2 at = RectTransform::Of(go)->GetScreenRect().center();
  InputFeed::PointerDown(at.x, at.y);
  world.Step();
  InputFeed::PointerUp(at.x, at.y);
  world.Steps(2);
}

TEST(GameSceneScreens, FromTheCurtainToTheMenuTheHudAndBackAfterACapture) {
  World world;
  heist::content::RegisterAll();
  SceneManager::LoadSceneImmediate(heist::content::kGameScene);
  world.Step();
  GameObject* curtain = GameObject::Find(UI_SubCanvas::loadingScreenName);
  ASSERT_NE(curtain, nullptr);
  EXPECT_EQ(UI_SubCanvas::globalSubCanvasDict->size(), 8u);
  ASSERT_TRUE(world.StepUntil([&] { return !curtain->activeSelf(); }, 300)) << "the curtain lifts";
  EXPECT_EQ(OpenScreens(), (std::vector<std::string>{names::kMainMenu}));
  Manager_Main* main = engine::Instance<Manager_Main>();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(world.StepUntil([&] { return main->playerCanMove->runtimeValue; }, 600));
  world.RunFor(1.0);

  // A finger on the floor (away from the menu's buttons) starts the run.
  InputFeed::PointerDown(540, 900);
  world.Steps(3);
  InputFeed::PointerUp(540, 900);
  world.Steps(2);
  EXPECT_EQ(OpenScreens(), (std::vector<std::string>{names::kInGame}));
  EXPECT_EQ(engine::Instance<UI_InGame>()->levelText->text, "LEVEL 1");

  main->CallGameOver(true);
  world.RunFor(1.0);
  EXPECT_EQ(OpenScreens(), (std::vector<std::string>{names::kGameOver}));
  EXPECT_EQ(engine::Instance<UI_GameOver>()->gameOverText->text, "You got caught!");
  TapObject(world, "TryAgainButton");
  EXPECT_EQ(OpenScreens(), (std::vector<std::string>{names::kMainMenu}));
}

}  // namespace
