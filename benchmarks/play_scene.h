#pragma once
// A level in play for the benchmarks: the level flow (controller, generator, HUD, shops) with the
// real actor templates and the authored levels, as the game scene wires them, and a finger that
// keeps the thief walking. Built inside the caller's World.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/actor_templates.h"
#include "content/level_template.h"
#include "content/level_validator.h"
#include "content/skin_catalogue.h"
#include "game/actors/camera_script.h"
#include "game/actors/manager_player_input.h"
#include "game/actors/player_control.h"
#include "game/actors/policeman.h"
#include "game/level/manager_generator.h"
#include "game/level/manager_main.h"
#include "game/state/manager_abtest.h"
#include "game/state/manager_skin.h"
#include "game/state/savable.h"
#include "game/ui/ui_game_over.h"
#include "game/ui/ui_in_game.h"
#include "game/ui/ui_main_scene.h"
#include "game/ui/ui_shops.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/text3d.h"

namespace bench {

/// The authored content, read once per process.
inline const CheckedContent& AuthoredContent() {
  static const CheckedContent content = LoadCheckedContent(ContentDirectory());
  return content;
}

/// `level` repeated `times` times side by side along x: the same house, `times` times the police,
/// loot, walls and cameras, on one floor.
inline LevelData Tiled(const LevelData& level, int times) {
  LevelData out = level;
  if (times <= 1) return out;
  out.name += " x" + std::to_string(times);
  const float step = level.floor.size.x + 2.0f;
  out.floor.size.x = step * static_cast<float>(times);
  out.floor.center.x = level.floor.center.x + step * static_cast<float>(times - 1) / 2;
  for (int i = 1; i < times; ++i) {
    const float dx = step * static_cast<float>(i);
    const engine::Vector3 d3{dx, 0, 0};
    const engine::Vector2 d2{dx, 0};
    for (LevelRoom r : level.rooms)
      out.rooms.push_back({r.name + std::to_string(i), r.min + d2, r.max + d2, r.floorMaterial});
    for (LevelWall w : level.walls) {
      w.from += d2;
      w.to += d2;
      out.walls.push_back(w);
    }
    for (LevelPiece p : level.roofAndWalls) {
      p.position += d3;
      out.roofAndWalls.push_back(p);
    }
    for (LevelPiece p : level.loot) {
      p.position += d3;
      out.loot.push_back(p);
    }
    for (LevelPath p : level.policePaths) {
      for (engine::Vector3& v : p.points) v += d3;
      out.policePaths.push_back(p);
    }
    for (LevelKeySpot k : level.keySpots) {
      k.position += d3;
      out.keySpots.push_back(k);
    }
    for (LevelCamera c : level.cameras) {
      c.position += d3;
      out.cameras.push_back(c);
    }
  }
  return out;
}

/// The authored level with the most content (loot + patrol paths + walls + cameras).
inline const LevelData& LargestLevel() {
  const LevelData* best = nullptr;
  size_t bestSize = 0;
  for (const LevelData& l : AuthoredContent().levels) {
    const size_t size = l.loot.size() + l.policePaths.size() + l.walls.size() + l.cameras.size();
    if (!best || size > bestSize) best = &l, bestSize = size;
  }
  return *best;
}

class PlayScene {
 public:
  static constexpr float kCentreX = 540, kCentreY = 960;

  /// Sets up the scene with `level` as the only regular level (and the tutorial), starts it and
  /// runs until the thief can move. `ok()` is false when it never started.
  explicit PlayScene(const LevelData& level) {
    const CheckedContent& content = AuthoredContent();
    materials = content.materials;
    canMove = Var<Variable_Bool>("PlayerCanMove", false);
    Variable_Int* playerLevel = Var<Variable_Int>("PlayerLevel", 0);
    characters = Catalogue("Characters", {"Thief", "Ninja"}, true);
    Manager_Skin* bags = Catalogue("Bags", {"Sack", "Duffel", "Case", "Chest"}, false);
    cars = Catalogue("Cars", {"Van", "Coupe"}, false);

    engine::GameObject* managers = engine::GameObject::Create("Managers");
    managers->SetActive(false);
    auto* ab = managers->AddComponent<Manager_ABTest>();
    ab->enableKeySystemVar = Var<Variable_Bool>("EnableKeys", true);
    ab->enableBagSystemVar = Var<Variable_Bool>("EnableBags", true);
    ab->enableBonusLevelVar = Var<Variable_Bool>("EnableBoss", true);
    managers->AddComponent<UI_InGame>();
    managers->AddComponent<UI_GameOver>();
    managers->AddComponent<UI_MainScene>();
    Shop<UI_CharShop>(managers, characters);
    Shop<UI_BagShop>(managers, bags);
    Shop<UI_CarShop>(managers, cars);

    main = managers->AddComponent<Manager_Main>();
    main->playerCanMove = canMove;
    main->playerLevel = playerLevel;
    main->playerMoney = Var<Variable_Int>("PlayerMoney", 0);
    main->bagProgress = Var<Variable_Int>("BagProgress", 0);
    main->lastKeyLevel = Var<Variable_Int>("LastKeyLevel", -1);
    main->keyCount = Var<Variable_Int>("KeyCount", 0);
    main->isMale = Var<Variable_Bool>("IsMale", true);
    main->savable = engine::Resources::Add("Savable", std::make_unique<Manager_Savable>());
    main->gameOverScene = Holder("GameOver");
    main->inGameScene = Holder("InGame");
    main->mainGameScene = Holder("Main");
    main->endGameScene = Holder("EndGame");
    main->chestGameScene = Holder("Chest");
    main->cameraTransformBase = engine::GameObject::Create("CameraBase")->transform();

    generator = managers->AddComponent<Manager_Generator>();
    generator->cameraTransform0 = engine::GameObject::Create("CameraMount0")->transform();
    generator->cameraTransform0->SetPosition({0, 12, 0});
    engine::GameObject::Create("CameraRig")->AddComponent<CameraScript>();
    managers->SetActive(true);

    InstallActorTemplates(*main, *generator, Var<Variable_Bool>("HapticOn", true));
    SkinCatalogueData data;
    std::vector<ContentFault> faults;
    ReadSkinCatalogues(ContentDirectory() + "/catalogues/skins.json", data, faults);
    const SkinCatalogues authored = InstallSkinCatalogues(data);
    for (Skin_Data& s : characters->listOfAllSkins) {
      s.skin = authored.characters->listOfAllSkins[0].skin;
      s.skinVariant = authored.characters->listOfAllSkins[0].skinVariant;
    }
    for (Skin_Data& s : cars->listOfAllSkins) s.skin = authored.cars->listOfAllSkins[0].skin;
    engine::GameObject::Create("Input")->AddComponent<Manager_PlayerInput>();

    std::vector<LevelData> levels;
    for (const LevelData& l : content.levels)
      if (l.kind == LevelKind::Tutorial) levels.push_back(l);
    LevelData played = level;
    played.kind = LevelKind::Regular;
    played.order = 0;
    levels.push_back(played);
    const LevelTemplates t = BuildLevelTemplates(levels, materials);
    generator->tutoLevel = t.tutorial;
    generator->levelList = t.regular;
    playerLevel->runtimeValue = 1;  // past the tutorial: the first regular level
  }
  ~PlayScene() { engine::InputFeed::Clear(); }

  /// Starts the level and waits until the thief can move; then the finger touches down.
  bool Start(engine::World& world) {
    main->InitFunctionOnGameLaunch();
    if (!world.StepUntil([&] { return canMove->runtimeValue; }, 600)) return false;
    world.RunFor(0.5);  // his entrance
    engine::InputFeed::PointerDown(kCentreX, kCentreY);
    world.Step();
    return true;
  }

  /// One frame of play: the finger turns slowly round its touch-down point, so the thief walks in
  /// wide circles through the rooms.
  void Steer(int frame) {
    const float a = static_cast<float>(frame) * 0.01f;
    const float px = 0.05f * static_cast<float>(engine::Screen::height());
    engine::InputFeed::PointerMove(kCentreX + std::cos(a) * px, kCentreY + std::sin(a) * px);
  }

  /// Puts a policeman on every patrol path that has none (the game picks a random number of them),
  /// so a tiled level really carries its multiple of police. Call after Start.
  void FillAllPatrols() {
    const size_t paths = main->GetSplines().size();
    std::vector<bool> used(paths, false);
    std::vector<engine::GameObject*> list;
    for (const auto& p : main->GetPoliceList()) {
      if (!p) continue;
      list.push_back(p.get());
      if (auto* police = p->GetComponent<Policeman>();
          police && police->splineIndex >= 0 && static_cast<size_t>(police->splineIndex) < paths)
        used[static_cast<size_t>(police->splineIndex)] = true;
    }
    for (size_t i = 0; i < paths; ++i) {
      if (used[i]) continue;
      engine::GameObject* officer = engine::Instantiate(generator->policeman);
      if (auto* police = officer->GetComponent<Policeman>()) police->InitPoliceman(static_cast<int>(i));
      list.push_back(officer);
    }
    main->SetPoliceList(list);
  }

  /// The level is being played: the thief can move, is on foot (not away in the car) and is not
  /// being busted.
  bool InPlay() const {
    if (!canMove->runtimeValue) return false;
    engine::GameObject* thief = main->GetPlayer();
    if (!thief || !thief->activeInHierarchy()) return false;
    const auto* control = thief->GetComponent<Player_Control>();
    return !control || !control->bagExplRunning;
  }
  size_t PoliceCount() const { return main->GetPoliceList().size(); }

  Manager_Main* main = nullptr;
  Manager_Generator* generator = nullptr;

 private:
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
  Manager_Skin* Catalogue(const std::string& kind, const std::vector<std::string>& names, bool thief) {
    auto c = std::make_unique<Manager_Skin>();
    c->playerSkinChoice = Var<Variable_Int>(kind + "Choice", 0);
    c->normalCategoryyBasePrice = 1000;
    c->normalCategoryEndPrice = 5000;
    for (size_t i = 0; i < names.size(); ++i) {
      Skin_Data s;
      s.skin = engine::MakePrefab(names[i], [n = names[i]] { return engine::GameObject::Create(n); });
      if (thief) s.skinVariant = s.skin;
      s.relatedVar = Var<Variable_Bool>(kind + names[i], i == 0);
      c->listOfAllSkins.push_back(s);
    }
    return engine::Resources::Add(kind, std::move(c));
  }
  template <class S>
  static void Shop(engine::GameObject* host, Manager_Skin* catalogue) {
    auto* functions = host->AddComponent<UI_Shop_Functions>();
    functions->selfSkinManager = catalogue;
    host->AddComponent<S>()->relatedShop = functions;
  }

  MaterialLibrary materials;
  Variable_Bool* canMove = nullptr;
  Manager_Skin* characters = nullptr;
  Manager_Skin* cars = nullptr;
};

}  // namespace bench
