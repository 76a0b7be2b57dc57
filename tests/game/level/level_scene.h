/*
 * Assembles a playable level flow in code, so that tests need no authored houses. Member
 * initialisers register the variables and screen sets, then the constructor builds the materials
 * and skin catalogues and wires the managers on one inactive object, which it activates last. A
 * test then picks its content with UseLevels, which turns House data into templates for the
 * generator, and calls StartLevelAndWait to launch and step the world. The raw pointers are
 * borrowed: the resources and the scene own what they point to.
 */
#pragma once
// A small game scene for the level flow: the controller and generator with their variables,
// screen sets, switches, three skin catalogues, and houses built from level data.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/level_template.h"
#include "game/actors/arrow_tuto_script.h"
#include "game/actors/camera_script.h"
#include "game/actors/player_control.h"
#include "game/actors/policeman.h"
#include "game/actors/prop_script.h"
#include "game/actors/wall_roof_disappear.h"
#include "game/level/manager_generator.h"
#include "game/level/manager_main.h"
#include "game/state/manager_abtest.h"
#include "game/state/manager_skin.h"
#include "game/ui/ui_game_over.h"
#include "game/ui/ui_in_game.h"
#include "game/ui/ui_main_scene.h"
#include "game/ui/ui_shops.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/haptics.h"
#include "platform/physics.h"
#include "platform/render_data.h"
#include "platform/text3d.h"

class LevelScene : public testing::Test {
 protected:
  // Has to stay the first member: members are initialised in declaration order, and the
  // initialisers below already register resources. It is also destroyed last.
  engine::World world;

  Variable_Bool* canMove = Var<Variable_Bool>("PlayerCanMove", false);
  Variable_Int* level = Var<Variable_Int>("PlayerLevel", 0);
  Variable_Int* money = Var<Variable_Int>("PlayerMoney", 0);
  Variable_Int* bagProgress = Var<Variable_Int>("BagProgress", 0);
  // -1 lies below the first level number, 0, so no level counts as the last key level yet.
  Variable_Int* lastKeyLevel = Var<Variable_Int>("LastKeyLevel", -1);
  Variable_Int* keyCount = Var<Variable_Int>("KeyCount", 0);
  Variable_Bool* isMale = Var<Variable_Bool>("IsMale", true);
  Variable_Bool* keySwitch = Var<Variable_Bool>("EnableKeys", true);
  Variable_Bool* bagSwitch = Var<Variable_Bool>("EnableBags", true);
  Variable_Bool* bossSwitch = Var<Variable_Bool>("EnableBoss", true);

  Holder_UIScene* gameOverScene = Holder("GameOver");
  Holder_UIScene* inGameScene = Holder("InGame");
  Holder_UIScene* mainGameScene = Holder("Main");
  Holder_UIScene* endGameScene = Holder("EndGame");
  Holder_UIScene* chestGameScene = Holder("Chest");

  MaterialLibrary materials;
  Manager_Skin* characters = nullptr;
  Manager_Skin* bags = nullptr;
  Manager_Skin* cars = nullptr;

  Manager_Main* main = nullptr;
  Manager_Generator* generator = nullptr;
  UI_InGame* hud = nullptr;
  UI_GameOver* gameOver = nullptr;

  LevelScene() {
    // Levels refer to materials by name, so a name used by House or passed as loot material
    // belongs in this list. The shared grey is enough, as only the names differ.
    for (const char* m : {"Wood", "Metal", "Jewel", "Grass", "Wall", "KeyMarker", "Ceramic", "BluePlastic", "Plastic",
                          "Glass", "Paper"})
      materials.Add({m, engine::Color(0.5f, 0.5f, 0.5f)});
    characters = Catalogue("Characters", {"Thief", "Ninja"}, true);
    bags = Catalogue("Bags", {"Sack", "Duffel", "Case", "Chest"}, false);
    cars = Catalogue("Cars", {"Van", "Coupe"}, false);

    engine::GameObject* managers = engine::GameObject::Create("Managers");
    // Inactive while components are added and their fields filled, so that their start-up code
    // runs at the SetActive(true) below and finds the pointers set.
    managers->SetActive(false);
    auto* ab = managers->AddComponent<Manager_ABTest>();
    ab->enableKeySystemVar = keySwitch;
    ab->enableBagSystemVar = bagSwitch;
    ab->enableBonusLevelVar = bossSwitch;
    hud = managers->AddComponent<UI_InGame>();
    gameOver = managers->AddComponent<UI_GameOver>();
    managers->AddComponent<UI_MainScene>();
    Shop<UI_CharShop>(managers, characters);
    Shop<UI_BagShop>(managers, bags);
    Shop<UI_CarShop>(managers, cars);

    main = managers->AddComponent<Manager_Main>();
    main->playerCanMove = canMove;
    main->playerLevel = level;
    main->playerMoney = money;
    main->bagProgress = bagProgress;
    main->lastKeyLevel = lastKeyLevel;
    main->keyCount = keyCount;
    main->isMale = isMale;
    main->savable = engine::Resources::Add("Savable", std::make_unique<Manager_Savable>());
    main->gameOverScene = gameOverScene;
    main->inGameScene = inGameScene;
    main->mainGameScene = mainGameScene;
    main->endGameScene = endGameScene;
    main->chestGameScene = chestGameScene;
    main->cameraTransformBase = engine::GameObject::Create("CameraBase")->transform();
    main->scoreObjectInGame = engine::MakePrefab("ScoreText", [] {
      engine::GameObject* root = engine::GameObject::Create("ScoreText");
      engine::GameObject::Create("Text", root->transform())->AddComponent<engine::TextMesh>();
      return root;
    });

    generator = managers->AddComponent<Manager_Generator>();
    generator->cameraTransform0 = engine::GameObject::Create("CameraMount0")->transform();
    generator->cameraTransform0->SetPosition({0, 12, 0});
    generator->policeman = engine::MakePrefab("Policeman", [] {
      engine::GameObject* p = engine::GameObject::Create("Policeman");
      p->AddComponent<Policeman>();
      return p;
    });
    generator->key = engine::MakePrefab("Key", [] { return engine::GameObject::Create("Key"); });

    // Made before the managers are activated, so the rig is already in the scene when they start.
    engine::GameObject::Create("CameraRig")->AddComponent<CameraScript>();
    managers->SetActive(true);
  }

  // V cannot be deduced and has to be named by the caller; the type of init then follows from it.
  // Only InitValue is filled in, and before the move, since v is null afterwards. Resources takes
  // ownership and the returned pointer is borrowed.
  template <class V>
  static V* Var(const std::string& name, decltype(V::InitValue) init) {
    auto v = std::make_unique<V>();
    v->variableName = name;
    v->InitValue = init;
    return engine::Resources::Add(name, std::move(v));
  }
  static Holder_UIScene* Holder(const std::string& name) {
    auto h = std::make_unique<Holder_UIScene>();
    h->sceneName = name;
    return engine::Resources::Add(name, std::move(h));
  }

  // The first skin is owned from the start. Characters are thieves with a bag mount, the arrow
  // and a female variant named "<name>F".
  Manager_Skin* Catalogue(const std::string& kind, const std::vector<std::string>& names, bool thief) {
    auto c = std::make_unique<Manager_Skin>();
    c->playerSkinChoice = Var<Variable_Int>(kind + "Choice", 0);
    c->normalCategoryyBasePrice = 1000;
    c->normalCategoryEndPrice = 5000;
    for (size_t i = 0; i < names.size(); ++i) {
      Skin_Data s;
      s.skin = Model(names[i], thief);
      if (thief) s.skinVariant = Model(names[i] + "F", thief);
      // For example, CharactersThief starts true and CharactersNinja false.
      s.relatedVar = Var<Variable_Bool>(kind + names[i], i == 0);
      c->listOfAllSkins.push_back(s);
    }
    return engine::Resources::Add(kind, std::move(c));
  }
  static engine::PrefabRef Model(const std::string& name, bool thief) {
    // The builder captures by value, so it does not depend on the arguments of this call when it
    // makes a copy later.
    return engine::MakePrefab(name, [name, thief] {
      engine::GameObject* root = engine::GameObject::Create(name);
      root->AddComponent<engine::Animator>();
      if (thief) {
        auto* control = root->AddComponent<Player_Control>();
        // Starts disabled, so a copy shown merely as a model does not act as the player until
        // something enables it.
        control->SetEnabled(false);
        control->selfBag = engine::GameObject::Create("BagMount", root->transform());
        engine::GameObject* arrow = engine::GameObject::Create("Arrow", root->transform());
        arrow->AddComponent<ArrowTutoScript>();
        engine::GameObject::Create("ArrowModel", arrow->transform())->SetActive(false);
      }
      return root;
    });
  }
  // Called three times on one host, which ends up with three UI_Shop_Functions. Looking one up by
  // type would be ambiguous, so each shop is handed its own through relatedShop. The host must
  // still be inactive, as the fields are set after the components are added.
  template <class S>
  static void Shop(engine::GameObject* host, Manager_Skin* catalogue) {
    auto* functions = host->AddComponent<UI_Shop_Functions>();
    functions->selfSkinManager = catalogue;
    host->AddComponent<S>()->relatedShop = functions;
  }

  /// A small house: `loot` items (materials cycling through `lootMaterials`), optional special
  /// loot, `paths` straight patrol paths and `keySpots` key spots.
  static LevelData House(const std::string& name, int loot, int paths = 1, int keySpots = 2,
                         std::vector<std::string> lootMaterials = {"Wood"}, int special = 0) {
    LevelData d;
    d.file = name + ".json";
    d.name = name;
    d.floor = {{0, 4}, {20, 20}, "Grass"};
    d.walls.push_back({{-6, 0}, {6, 0}, 0.3f, 2.5f, "Wall", {{6, 2}}});
    d.roofAndWalls.push_back({"Roof", "box", {12, 0.2f, 10}, "Wall", {0, 2.7f, 5}, 0, ""});
    d.roofAndWalls.push_back({"Facade", "box", {12, 2.5f, 0.2f}, "Wall", {0, 1.25f, -0.2f}, 0, ""});
    // Items lie in rows of ten, one unit apart: item 12 is at x = -5 + 2 = -3, z = 2 + 1 = 3.
    // Materials repeat in turn, so with two of them item 3 gets the second. The list must not be
    // empty, as its size is the divisor.
    for (int i = 0; i < loot; ++i)
      d.loot.push_back({"Item" + std::to_string(i),
                        "box",
                        {0.5f, 0.5f, 0.5f},
                        lootMaterials[static_cast<size_t>(i) % lootMaterials.size()],
                        {-5.0f + static_cast<float>(i % 10), 0.25f, 2.0f + static_cast<float>(i / 10)},
                        0,
                        ""});
    // With none asked for, the optional stays unset instead of holding an empty list.
    if (special > 0) {
      d.specialLoot.emplace();
      for (int i = 0; i < special; ++i)
        d.specialLoot->push_back({"Gem", "sphere", {0.3f, 0.3f, 0.3f}, "Jewel", {3, 1, 8}, 0, ""});
    }
    // Path i runs from x = -4 to 4 at z = 3 + i, so several paths are parallel and one unit apart.
    for (int i = 0; i < paths; ++i)
      d.policePaths.push_back({{{-4, 0, 3.0f + static_cast<float>(i)}, {4, 0, 3.0f + static_cast<float>(i)}}, false});
    // Spots are three units apart from x = -3, so the default two stand at -3 and 0.
    for (int i = 0; i < keySpots; ++i)
      d.keySpots.push_back({{-3.0f + 3.0f * static_cast<float>(i), 0.5f, 8}, "KeyMarker"});
    d.policeVehicle = {{8, 0, -5}, 90};
    d.carSpot = {{0, 0, -3}, 0};
    return d;
  }
  engine::PrefabRef Template(const LevelData& d) const { return BuildLevelTemplate(d, materials); }

  /// The usual content: a tutorial, `regular` and `boss` levels named R0.., B0...
  void UseLevels(int regular, int boss, int loot = 10) {
    // The tutorial gets no patrol paths and no key spots; the other houses take the defaults of
    // one path and two spots.
    generator->tutoLevel = Template(House("Tutorial", loot, 0, 0));
    generator->levelList.clear();
    generator->bossLevelList.clear();
    for (int i = 0; i < regular; ++i) generator->levelList.push_back(Template(House("R" + std::to_string(i), loot)));
    for (int i = 0; i < boss; ++i) generator->bossLevelList.push_back(Template(House("B" + std::to_string(i), loot)));
  }

  /// Starts the current level as the launcher does and runs until the thief can move.
  void StartLevelAndWait() {
    main->InitFunctionOnGameLaunch();
    // The limit makes a level that never starts fail instead of hanging. A failed ASSERT returns
    // only from this helper, so the calling test goes on unless it checks for a fatal failure.
    ASSERT_TRUE(world.StepUntil([&] { return canMove->runtimeValue; }, 600));
  }
  std::string CurrentLevelName() const {
    return generator->GetCurrentLevel() ? generator->GetCurrentLevel()->name : std::string();
  }
};
