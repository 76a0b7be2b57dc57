// The climaxes as a player sees them in the real game scene: the getaway car drives off the
// screen soon after the thief jumps in, and a bust brings the police car, which stood nowhere in
// the garden before.
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "app/game_hooks.h"
#include "app/runner.h"
#include "game/actors/policeman.h"
#include "game/actors/policeman_cone_script.h"
#include "game/actors/sight_fan.h"
#include "game/level/manager_generator.h"
#include "game/level/manager_main.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/services/services.h"

using namespace engine;

namespace {

// Whether any corner of the object's drawn bounds is inside the camera's picture.
bool OnScreen(GameObject* go) {
  const Camera* camera = Camera::main();
  if (!go || !camera || !go->activeInHierarchy()) return false;
  bool any = false;
  Bounds all;
  for (MeshRenderer* r : go->GetComponentsInChildren<MeshRenderer>()) {
    if (!any) all = r->bounds();
    all.Encapsulate(r->bounds());
    any = true;
  }
  if (!any || all.extents.x + all.extents.y + all.extents.z < 1e-3f) return false;
  for (int i = 0; i < 8; ++i) {
    const Vector3 corner = all.center + all.extents * Vector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    const Vector3 v = camera->WorldToViewportPoint(corner);
    if (v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1) return true;
  }
  return false;
}

// Plays the game headless at a house with police (the second level) and hands the world over
// once the thief may move.
void PlayLevel(const std::function<void(World&)>& play) {
  const auto dataDir = std::filesystem::temp_directory_path() / ("heist-climax-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  heist::app::Options options;
  options.headless = true;
  options.dataDir = dataDir.string();
  heist::app::RunHooks hooks;
  hooks.configureWorld = [](WorldOptions& wo) {
    wo.screenWidth = 540;
    wo.screenHeight = 960;
  };
  hooks.runFrames = [&](World& world) {
    Outbox::SetDirectory("");
    for (int frame = 0; frame < 60 * 15; ++frame) {
      Manager_Main* main = Manager_Main::instance->get();
      if (main && main->GetPlayer() && main->playerCanMove->runtimeValue) break;
      world.Step();
    }
    Manager_Main* main = Manager_Main::instance->get();
    if (!main || !main->GetPlayer()) {
      ADD_FAILURE() << "the level never let the thief move";
      return 0;
    }
    // The second level, where the police patrol: the tutorial's is won by walking into the car.
    main->playerLevel->runtimeValue = 1;
    main->RetryFunction();
    for (int frame = 0; frame < 60 * 15; ++frame) {
      if (main->GetPlayer() && main->playerCanMove->runtimeValue) break;
      world.Step();
    }
    for (int frame = 0; frame < 60; ++frame) world.Step();  // the entrance and the rig's glide
    play(world);
    InputFeed::Clear();
    return 0;
  };
  EXPECT_EQ(heist::app::RunHeadless(options, hooks), 0);
  std::filesystem::remove_all(dataDir);
}

double Now() { return Time::timeAsDouble(); }

TEST(WorldClimax, TheCarDrivesOffTheScreenSoonAfterTheThiefJumpsIn) {
  PlayLevel([](World& world) {
    Manager_Main* main = Manager_Main::instance->get();
    // Nobody watches; half the loot is in the bag.
    for (const auto& o : main->GetPoliceList())
      if (auto* cone = o ? o->GetComponentInChildren<Policeman_ConeScript>() : nullptr)
        cone->GetComponent<Collider>()->SetEnabled(false);
    const int half = (main->totalItemCount + 1) / 2;
    for (int i = 0; i < half; ++i) main->Loot(1, false);
    GameObject* car = main->GetPlayerCar();
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(OnScreen(car)) << "the car waits in view";
    GameObject* thief = main->GetPlayer();
    InputFeed::PointerDown(270, 400);
    world.Step();
    // Out of the car's reach first: walking back into it is what makes him leave.
    thief->transform()->SetPosition(car->transform()->position() + Vector3(0, 0, 6));
    for (int frame = 0; frame < 5; ++frame) world.Step();
    thief->transform()->SetPosition(car->transform()->position());
    double jumpedIn = -1;
    for (int frame = 0; frame < 60 * 5 && jumpedIn < 0; ++frame) {
      world.Step();
      if (!thief->activeInHierarchy()) jumpedIn = Now();
    }
    ASSERT_GE(jumpedIn, 0) << "the thief never got into his car";
    InputFeed::PointerUp(270, 400);
    double gone = -1;
    while (Now() - jumpedIn < 6 && gone < 0) {
      world.Step();
      if (!OnScreen(car)) gone = Now();
    }
    ASSERT_GE(gone, 0) << "the car was still on the screen 6 s after the thief got in";
    EXPECT_LT(gone - jumpedIn, 3.0) << "it hops, backs out and drives off within a few seconds";
    EXPECT_GT(gone - jumpedIn, 0.5) << "after its hop, not at once";
  });
}

TEST(WorldClimax, ABustBringsThePoliceCarThatWasNotThereBefore) {
  PlayLevel([](World& world) {
    Manager_Main* main = Manager_Main::instance->get();
    GameObject* vehicle = main->GetPoliceCar();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_FALSE(OnScreen(vehicle)) << "no police car in the garden while the level is played";
    const Vector3 spot = vehicle->transform()->position();
    // Out in the open in the middle of a policeman's view, finger down.
    ASSERT_FALSE(main->GetPoliceList().empty());
    Policeman* officer = main->GetPoliceList().front()->GetComponent<Policeman>();
    const StripRenderer* strip = officer->GetComponentInChildren<SightFan>()->strip();
    ASSERT_GE(strip->a.size(), 2u);
    size_t widest = 0;
    for (size_t k = 0; k < strip->a.size(); ++k)
      if (glm::distance(strip->a[k], strip->b[k]) > glm::distance(strip->a[widest], strip->b[widest])) widest = k;
    InputFeed::PointerDown(270, 400);
    world.Step();
    main->GetPlayer()->transform()->SetPosition(glm::mix(strip->a[widest], strip->b[widest], 0.5f));
    double busted = -1;
    for (int frame = 0; frame < 60 * 10 && busted < 0; ++frame) {
      world.Step();
      if (*Policeman::isBusted) busted = Now();
    }
    ASSERT_GE(busted, 0) << "the policeman never caught the thief";
    bool cameUp = false;
    while (Now() - busted < 1.4) {
      world.Step();
      cameUp = cameUp || OnScreen(vehicle);
    }
    EXPECT_TRUE(cameUp) << "the police car drove up into the picture";
    EXPECT_TRUE(OnScreen(vehicle));
    EXPECT_LT(glm::distance(vehicle->transform()->position(), spot), 0.3f) << "and stopped at its spot";
    InputFeed::PointerUp(270, 400);
  });
}

}  // namespace
