// The start-up of the game scene: curtain, saved game, then the two start-up events a frame apart.
#include "game/level/in_game_launcher.h"

#include <gtest/gtest.h>

#include "game/ui/ui_loading_screen.h"
#include "platform/engine.h"

using namespace engine;

namespace {

TEST(Launcher, LoadsThenRaisesItsEventsAFrameApartAndLiftsTheCurtain) {
  World world;
  Prefs::SetString("STO", "");  // a saved game to load
  LogCapture log;
  GameObject* curtain = GameObject::Create("LoadingScreen");
  curtain->AddComponent<UI_LoadingScreen>();
  // Hidden beforehand, so finding it active after the first step proves that the launcher raised
  // it.
  curtain->SetActive(false);

  std::vector<std::string> events;
  GameObject* host = GameObject::Create("Launcher");
  // Kept inactive until the save manager and listeners are in place, so the launcher cannot start
  // half wired.
  host->SetActive(false);
  auto* launcher = host->AddComponent<InGame_Launcher>();
  launcher->managerSavable = Resources::Add("Savable", std::make_unique<Manager_Savable>());
  launcher->startRoutinePhase1.AddListener(
      [&] { events.push_back("phase1 at " + std::to_string(Time::frameCount())); });
  // Recorded although it is not expected: the exact comparison below fails if phase 2 is raised.
  launcher->startRoutinePhase2.AddListener([&] { events.push_back("phase2"); });
  launcher->startRoutinePhase3.AddListener(
      [&] { events.push_back("phase3 at " + std::to_string(Time::frameCount())); });
  host->SetActive(true);

  world.Step();  // Start: curtain up, save loaded
  EXPECT_TRUE(curtain->activeSelf());
  EXPECT_TRUE(log.Contains("LOADED"));
  EXPECT_TRUE(events.empty());
  // The event frames are counted from here: if this is frame 1, phase 1 comes at 2 and phase 3 at
  // 3. The third step shows that nothing follows at once.
  const int first = Time::frameCount();
  world.Steps(3);
  EXPECT_EQ(events, (std::vector<std::string>{"phase1 at " + std::to_string(first + 1),
                                              "phase3 at " + std::to_string(first + 2)}));
  EXPECT_TRUE(curtain->activeSelf());
  // Slightly over a second, to leave room for frame rounding.
  world.RunFor(1.05);
  EXPECT_FALSE(curtain->activeSelf()) << "the curtain closes a second after the last event";
}

}  // namespace
