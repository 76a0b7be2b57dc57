// The level generator: which house a level number plays, what the working copy is given, and
// the order in which a level comes to life.
#include <set>

#include "platform/navigation.h"
#include "tests/support/game_scene_test.h"

using namespace engine;

namespace {

// Runs the level generator in a prepared scene and checks what each call leaves behind. A test
// fills the level list and the saved variables, calls GenerationSetup to build a working copy of
// the level, then reads the generator, the controller or the HUD. Police, car, thief and loot
// pop-up work on that copy and are started by calls of their own. Destroyed objects disappear with
// a world step, so checks on replaced objects come after one.
class Generator : public GameSceneTest {};

// Ordinary houses go round by (level - 1) % 7, so level 8 is back at R0. With bosses on, levels 5,
// 14 and 23 take the boss list in turn: (23 - 5) / 9 = 2, and 2 % 2 gives B0. Boss levels do not
// shift the ordinary cycle, as level 6 still plays R5.
TEST_F(Generator, ChoosesTheTemplateByLevelNumber) {
  UseLevels(7, 2);
  struct Case {
    int level;
    bool boss;
    const char* played;
  } cases[] = {
      {0, true, "Tutorial(Clone)"}, {1, false, "R0(Clone)"}, {7, false, "R6(Clone)"}, {8, false, "R0(Clone)"},
      {5, false, "R4(Clone)"},      {5, true, "B0(Clone)"},  {14, true, "B1(Clone)"}, {23, true, "B0(Clone)"},
      {6, true, "R5(Clone)"},       {4, true, "R3(Clone)"},  {15, true, "R0(Clone)"},
  };
  for (const Case& c : cases) {
    level->runtimeValue = c.level;
    bossSwitch->runtimeValue = c.boss;
    generator->GenerationSetup();
    EXPECT_EQ(CurrentLevelName(), c.played) << "level " << c.level << (c.boss ? " with" : " without") << " bosses";
    world.Step();
  }
}

// The cases share one generator and their order matters. Level 0 comes once after level 4 and once
// after level 9; it leaves the state as it finds it, so the same level gives 0 the first time and
// 1 the second.
TEST_F(Generator, DifficultyRisesAtLevelFiveAndTheTutorialKeepsIt) {
  UseLevels(7, 2);
  bossSwitch->runtimeValue = false;
  const std::pair<int, int> cases[] = {{1, 0}, {4, 0}, {0, 0}, {5, 1}, {9, 1}, {0, 1}};
  for (auto [n, expected] : cases) {
    level->runtimeValue = n;
    generator->GenerationSetup();
    EXPECT_EQ(generator->difficultyState, expected) << "level " << n;
  }
}

TEST_F(Generator, SetupHandsTheLevelToTheController) {
  // The house has 6 ordinary and 2 special items, hence 8 in all. Special ones follow the ordinary
  // ones in totalProps, which puts the boundary between index 5 and 6.
  LevelData house = House("Shop", 6, 2, 2, {"Wood"}, 2);
  house.carSpot.position = {1, 0, -4};
  generator->levelList = {Template(house)};
  level->runtimeValue = 1;
  generator->GenerationSetup();

  EXPECT_EQ(main->totalItemCount, 8);  // ordinary and special
  ASSERT_EQ(generator->totalProps.size(), 8u);
  EXPECT_FALSE(generator->totalProps[5]->isSpecial);
  EXPECT_TRUE(generator->totalProps[6]->isSpecial);
  EXPECT_EQ(main->currentSplines.size(), 2u);
  EXPECT_EQ(main->currentSplines, generator->currentLevel->policeSplines);
  EXPECT_EQ(main->policeCar.get(), generator->currentLevel->policeVehicle);
  EXPECT_TRUE(generator->currentLevel->roofAndWallsParents->activeSelf());
  EXPECT_EQ(generator->animList.size(), 2u);
  EXPECT_FLOAT_EQ(generator->cameraTransform0->position().z, -14.0f);
  EXPECT_FLOAT_EQ(generator->cameraTransform0->position().y, 14.0f) << "the mount keeps the height the scene gave it";

  // The police walk the level's own floor, kept clear of its walls.
  ASSERT_NE(NavSurface::Active(), nullptr);
  EXPECT_TRUE(NavSurface::Active()->IsOnSurface({0, 0, 3}));
  EXPECT_FALSE(NavSurface::Active()->IsOnSurface({-3, 0, 0}));
  EXPECT_TRUE(NavSurface::Active()->Connected({0, 0, -3}, {0, 0, 3})) << "through the door";

  // Every item gets a pickup trigger 3 units larger than its mesh.
  auto* collider = generator->totalProps[0]->GetComponent<BoxCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->size(), Vector3(3.5f, 3.5f, 3.5f));
}

TEST_F(Generator, ItemsOfOneMaterialShareOnePrivateCopyAcrossLevels) {
  generator->levelList = {Template(House("A", 4, 1, 1, {"Wood", "Metal"})), Template(House("B", 3, 1, 1, {"Wood"}))};
  level->runtimeValue = 1;
  generator->GenerationSetup();
  auto material = [&](size_t i) { return generator->totalProps[i]->GetComponent<MeshRenderer>()->sharedMaterial(); };
  EXPECT_EQ(material(0), material(2));
  EXPECT_NE(material(0), material(1));
  EXPECT_NE(material(0), LevelMaterial(materials, "Wood"));
  ASSERT_EQ(generator->listOfMat.size(), 2u);
  // Original and copy sit at the same index of the two lists, so an original's position leads to
  // its copy.
  EXPECT_EQ(generator->listOfMat[0], LevelMaterial(materials, "Wood"));
  EXPECT_EQ(generator->listOfNewMat[0], material(0));
  // Emission is switched on with a black colour, so the copy looks unlit until a glow routine
  // changes the colour alone.
  EXPECT_TRUE(material(0)->IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(material(0)->GetColor("_EmissionColor"), Color::Black());
  const MaterialPtr woodCopy = material(0);

  world.Step();
  level->runtimeValue = 2;
  generator->GenerationSetup();
  EXPECT_EQ(CurrentLevelName(), "B(Clone)");
  EXPECT_EQ(material(0), woodCopy);
  EXPECT_EQ(generator->listOfMat.size(), 2u);
}

TEST_F(Generator, SpecialMaterialsAreCopiedPerLevelAndKeptWithoutSpecialLoot) {
  generator->levelList = {Template(House("A", 2, 1, 1, {"Wood"}, 2)), Template(House("B", 2, 1, 1, {"Wood"}, 0))};
  level->runtimeValue = 1;
  generator->GenerationSetup();
  ASSERT_EQ(generator->listOfShinyMat.size(), 1u);  // two gems, one material
  const MaterialPtr shiny = generator->listOfShinyMat[0];
  world.Step();
  // The same level is built again. Unlike the ordinary copies, the special one is not reused, and
  // the new copy takes its place in the list instead of making it 2 long.
  level->runtimeValue = 1;
  generator->GenerationSetup();
  ASSERT_EQ(generator->listOfShinyMat.size(), 1u);
  EXPECT_NE(generator->listOfShinyMat[0], shiny);  // a new copy for the new level copy
  world.Step();
  level->runtimeValue = 2;
  generator->GenerationSetup();
  EXPECT_EQ(generator->listOfShinyMat.size(), 1u);  // no special loot: the list stays
}

TEST_F(Generator, PoliceCountFollowsDifficultyAndNoTwoShareAPath) {
  generator->levelList = {Template(House("ThreePaths", 5, 3))};
  bossSwitch->runtimeValue = false;
  std::set<size_t> countsFromFive;
  // Level 4 must give one officer for each seed, while level 5 draws a random number; the thirty
  // seeds together have to produce 1, 2 and 3 and nothing else.
  for (int seed = 0; seed < 30; ++seed) {
    Random::InitState(static_cast<uint64_t>(seed));
    for (int n : {4, 5}) {
      level->runtimeValue = n;
      generator->GenerationSetup();
      generator->PoliceGeneration();
      const auto& police = main->GetPoliceList();
      std::set<int> paths;
      for (const auto& p : police) paths.insert(p->GetComponent<Policeman>()->splineIndex);
      EXPECT_EQ(paths.size(), police.size()) << "two policemen on one path";
      if (n == 4)
        EXPECT_EQ(police.size(), 1u);
      else
        countsFromFive.insert(police.size());
      for (const auto& p : police) Destroy(p.get());
      world.Step();
    }
  }
  EXPECT_EQ(countsFromFive, (std::set<size_t>{1, 2, 3}));
}

TEST_F(Generator, ALevelWithoutPathsHasNoPolice) {
  generator->levelList = {Template(House("Empty", 3, 0))};
  // Level 7 is past the difficulty step at 5, and still no officer appears, because each needs a
  // path of its own.
  level->runtimeValue = 7;
  generator->GenerationSetup();
  generator->PoliceGeneration();
  EXPECT_TRUE(main->GetPoliceList().empty());
}

TEST_F(Generator, KeysLieOnEveryThirdLevelUnlessTakenOrSwitchedOff) {
  generator->levelList = {Template(House("Keyed", 3, 1, 3))};
  bossSwitch->runtimeValue = false;
  // A key is due when level % 3 is 2, the key switch is on and the last key was not taken on this
  // very level: 5 with last key 2 gets one, 2 with last key 2 does not. The -1 matches no level.
  struct Case {
    int level, lastKey;
    bool keySwitch, placed;
  } cases[] = {{2, -1, true, true},   {5, 2, true, true},   {2, 2, true, false},
               {2, -1, false, false}, {3, -1, true, false}, {1, -1, true, false}};
  for (const Case& c : cases) {
    level->runtimeValue = c.level;
    lastKeyLevel->runtimeValue = c.lastKey;
    keySwitch->runtimeValue = c.keySwitch;
    // Starts from the opposite of the expected value, so the check below fails if setup leaves the
    // flag untouched.
    hud->keyShown = !c.placed;
    generator->GenerationSetup();
    int keys = 0;
    for (Transform* spot : generator->currentLevel->keyTransform) {
      EXPECT_FALSE(spot->gameObject()->GetComponent<SpriteRenderer>()->enabled()) << "marker still shown";
      keys += spot->childCount();
    }
    EXPECT_EQ(keys, c.placed ? 1 : 0) << "level " << c.level;
    EXPECT_EQ(hud->keyShown, c.placed) << "level " << c.level;
    world.Step();
  }
}

// Eight items come out as 1, 4, 7 and 8: one in the first frame, three in each of the next two,
// and the one that is left in the last.
TEST_F(Generator, ActivationPopsTheLootUpOneThenThreeAFrame) {
  generator->levelList = {Template(House("Pop", 8))};
  level->runtimeValue = 1;
  generator->GenerationSetup();
  generator->StartRoutine(generator->ActivateLevel());
  auto popped = [&] {
    int n = 0;
    for (const auto& p : generator->totalProps) n += p->hasPoppedUp;
    return n;
  };
  const float start = Time::time();
  ASSERT_TRUE(world.StepUntil([&] { return popped() > 0; }, 200));
  // The first item is due 0.9 s after the start; the margin of one and a half frames at 60 a
  // second allows for waits that end on whole frames.
  EXPECT_NEAR(Time::time() - start, 0.9f, 1.5f / 60);
  EXPECT_EQ(popped(), 1);
  EXPECT_GT(generator->animList[0]->transform()->localScale().x, 1.0f);  // the roof swells away from 0.6 s on
  world.Step();
  EXPECT_EQ(popped(), 4);
  world.Step();
  EXPECT_EQ(popped(), 7);
  world.Step();
  EXPECT_EQ(popped(), 8);
}

TEST_F(Generator, CarThenThiefInTheWornSkinsWithTheBag) {
  generator->levelList = {Template(House("Drive", 3))};
  level->runtimeValue = 1;
  cars->playerSkinChoice->runtimeValue = 1;
  bags->playerSkinChoice->runtimeValue = 2;
  isMale->runtimeValue = false;
  generator->GenerationSetup();
  generator->StartRoutine(generator->PlayerAndCarGen());

  // StartRoutine runs up to the first wait at once, so the car is there before a single frame has
  // passed, while the thief is not.
  Ref<GameObject> car = main->GetPlayerCar();
  ASSERT_TRUE(car);
  EXPECT_EQ(car->name, "Coupe(Clone)");
  EXPECT_EQ(car->transform()->parent(), generator->currentLevel->playerCarInitPosition);
  EXPECT_EQ(car->transform()->localPosition(), Vector3(0));
  EXPECT_EQ(main->GetPlayer(), nullptr);

  world.RunFor(0.35);
  EXPECT_EQ(main->GetPlayer(), nullptr);
  world.RunFor(0.1);
  GameObject* thief = main->GetPlayer();
  ASSERT_NE(thief, nullptr);
  EXPECT_EQ(thief->name, "ThiefF(Clone)");  // the female variant
  auto* control = thief->GetComponent<Player_Control>();
  EXPECT_TRUE(control->enabled());
  EXPECT_EQ(control->initPos, Vector3(0, 0, -3));
  ASSERT_EQ(control->selfBag->transform()->childCount(), 1);
  EXPECT_EQ(control->selfBag->transform()->GetChild(0)->gameObject()->name, "Case(Clone)");

  // A second car replaces the first.
  generator->CarGeneration();
  // The Ref turns false once its object is destroyed, which takes effect with this step.
  world.Step();
  EXPECT_FALSE(car);
}

TEST_F(Generator, RefreshingTheBagReplacesTheOldOne) {
  generator->levelList = {Template(House("Bag", 3))};
  level->runtimeValue = 1;
  generator->GenerationSetup();
  generator->PlayerGeneration();
  bags->playerSkinChoice->runtimeValue = 3;
  // Reads the bag choice again. After the step the mount must hold one bag, which shows that the
  // old one was removed and not just covered.
  generator->RefreshBag();
  world.Step();
  Transform* mount = main->GetPlayer()->GetComponent<Player_Control>()->selfBag->transform();
  ASSERT_EQ(mount->childCount(), 1);
  EXPECT_EQ(mount->GetChild(0)->gameObject()->name, "Chest(Clone)");
}

}  // namespace
