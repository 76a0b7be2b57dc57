#pragma once
// A test on the game's own scene (tests/support/game_scene_fixture.h): its variables by role,
// its controller, generator and screens, catalogues of the test's own (so that names and prices
// stay fixed whatever the authored catalogue holds), small houses, and a finger for the screens.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/level_template.h"
#include "content/screens/game_ui.h"
#include "game/actors/arrow_tuto_script.h"
#include "game/actors/camera_script.h"
#include "game/actors/player_control.h"
#include "game/actors/policeman.h"
#include "game/actors/prop_script.h"
#include "game/actors/wall_roof_disappear.h"
#include "game/level/manager_generator.h"
#include "game/level/manager_main.h"
#include "game/state/manager_ab_test.h"
#include "game/state/manager_skin.h"
#include "game/ui/ui_game_over.h"
#include "game/ui/ui_in_game.h"
#include "game/ui/ui_main_scene.h"
#include "game/ui/ui_shops.h"
#include "game/ui/ui_sub_canvas.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/haptics.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render_data.h"
#include "platform/text3d.h"
#include "sdk/core/manager_hooks.h"
#include "sdk/core/velto_sdk.h"
#include "tests/support/game_scene_fixture.h"

/// An ads policy behind the SDK facade whose availability and outcomes the test sets, in place of
/// the SDK's ad manager (whose network answers on a worker thread).
class FakeAdsManager : public VeltoInternal::AdsManagerHooks {
 public:
  bool available = false;
  std::deque<bool> outcomes;  // each shown ad ends with the next outcome; none queued: no ad shows
  int shown = 0;
  void Awake() override { RegisterAsCurrent(); }
  void OnDestroy() override { ReleaseCurrent(); }
  void Initialize() override {}
  void UpdateAdNetworkPrivacySettings() override {}
  void ShowBanner() override {}
  void HideBanner() override {}
  void NotifyInterstitialOpportunity() override {}
  void NotifyRewardedOpportunity(std::function<void(bool)> answer) override { answer(available); }
  void ShowRewarded(std::function<void(bool)> end) override {
    if (!available || outcomes.empty()) return;
    ++shown;
    const bool outcome = outcomes.front();
    outcomes.pop_front();
    end(outcome);
  }
  void ShowMediationTestSuite() override {}
  void RegisterAsCurrent() { AdsManagerHooks::RegisterAsCurrent(); }
};

/// Which ads the scene runs with.
enum class SceneAds {
  Sdk,   // the SDK bootstrap and its managers, as the program starts them (their stand-ins
         // answer on a worker thread, so frames differ from run to run)
  Fake,  // no SDK managers; a FakeAdsManager answers the facade, the same way every run
};

class GameSceneTest : public testing::Test {
 protected:
  explicit GameSceneTest(SceneAds ads = SceneAds::Fake, bool loadingCurtain = false)
      : scene(world, Options(ads, authoredThief, authoredCar)), ui(scene.ui) {
    if (ads == SceneAds::Fake) {
      fakeAds = engine::GameObject::Create("VeltoAdsManager")->AddComponent<FakeAdsManager>();
      Velto::VeltoSDK::onGameEnd().AddListener([this](int s, bool ok, int l) { gameEnds.push_back({s, ok, l}); });
    }
    // The launcher lifts the curtain in the game.
    if (!loadingCurtain && ui.loading) ui.loading->gameObject()->SetActive(false);
  }

  // The authored catalogues' first thief and car, before the test's catalogues replaced them.
  Skin_Data authoredThief, authoredCar;
  engine::World world;
  heist::fixture::GameScene scene;
  const heist::screens::GameUi& ui;

  Variable_Bool* canMove = scene.state.playerCanMove;
  Variable_Int* level = scene.state.playerLevel;
  Variable_Int* money = scene.state.playerMoney;
  Variable_Int* bagProgress = scene.state.bagProgress;
  Variable_Int* lastKeyLevel = scene.state.lastKeyLevel;
  Variable_Int* keyCount = scene.state.keyCount;
  Variable_Bool* isMale = scene.state.isMale;
  Variable_Bool* keySwitch = scene.state.enableKeySystem;
  Variable_Bool* bagSwitch = scene.state.enableBagSystem;
  Variable_Bool* bossSwitch = scene.state.enableBonusLevel;
  Variable_Bool* hapticSwitch = scene.state.haptic;

  Manager_Skin* characters = scene.content.skins.characters;
  Manager_Skin* bags = scene.content.skins.bags;
  Manager_Skin* cars = scene.content.skins.cars;
  Manager_Main* main = scene.main;
  Manager_Generator* generator = scene.generator;
  UI_InGame* hud = ui.hud;
  UI_GameOver* gameOver = ui.gameOver;
  Holder_UIScene* gameOverScene = ui.sets.gameOver;
  Holder_UIScene* inGameScene = ui.sets.inGame;
  Holder_UIScene* mainGameScene = ui.sets.mainMenu;
  Holder_UIScene* endGameScene = ui.sets.endGame;
  Holder_UIScene* chestGameScene = ui.sets.chest;
  const MaterialLibrary& materials = heist::content::Authored().levels.materials;

  // With SceneAds::Fake: the ads policy, and the game ends the facade reported.
  FakeAdsManager* fakeAds = nullptr;
  struct GameEnd {
    int score;
    bool success;
    int level;
  };
  std::vector<GameEnd> gameEnds;

  template <class V>
  static V* Var(const std::string& name, decltype(V::InitValue) init) {
    auto v = std::make_unique<V>();
    v->variableName = name;
    v->InitValue = init;
    return engine::Resources::Add(name, std::move(v));
  }

  /// A small house: `loot` items (materials cycling through `lootMaterials`), optional special
  /// loot, `paths` straight patrol paths and `keySpots` key spots.
  static LevelData House(const std::string& name, int loot, int paths = 1, int keySpots = 2,
                         std::vector<std::string> lootMaterials = {"Wood"}, int special = 0) {
    LevelData d;
    d.file = name + ".json";
    d.name = name;
    d.floor = {{0, 4}, {20, 20}, "Grass"};
    d.walls.push_back({{-6, 0}, {6, 0}, 0.3f, 2.5f, "WallPlaster", {{6, 2}}});
    d.roofAndWalls.push_back({"Roof", "box", {12, 0.2f, 10}, "WallPlaster", {0, 2.7f, 5}, 0, ""});
    d.roofAndWalls.push_back({"Facade", "box", {12, 2.5f, 0.2f}, "WallPlaster", {0, 1.25f, -0.2f}, 0, ""});
    for (int i = 0; i < loot; ++i)
      d.loot.push_back({"Item" + std::to_string(i),
                        "box",
                        {0.5f, 0.5f, 0.5f},
                        lootMaterials[static_cast<size_t>(i) % lootMaterials.size()],
                        {-5.0f + static_cast<float>(i % 10), 0.25f, 2.0f + static_cast<float>(i / 10)},
                        0,
                        ""});
    if (special > 0) {
      d.specialLoot.emplace();
      for (int i = 0; i < special; ++i)
        d.specialLoot->push_back({"Gem", "sphere", {0.3f, 0.3f, 0.3f}, "Jewel", {3, 1, 8}, 0, ""});
    }
    for (int i = 0; i < paths; ++i)
      d.policePaths.push_back({{{-4, 0, 3.0f + static_cast<float>(i)}, {4, 0, 3.0f + static_cast<float>(i)}}, false});
    for (int i = 0; i < keySpots; ++i)
      d.keySpots.push_back({{-3.0f + 3.0f * static_cast<float>(i), 0.5f, 8}, "KeyMarker"});
    d.policeVehicle = {{8, 0, -5}, 90};
    d.carSpot = {{0, 0, -3}, 0};
    return d;
  }
  engine::PrefabRef Template(const LevelData& d) const { return BuildLevelTemplate(d, materials); }

  /// The usual content: a tutorial, `regular` and `boss` houses named R0.., B0...
  void UseLevels(int regular, int boss, int loot = 10) {
    generator->tutoLevel = Template(House("Tutorial", loot, 0, 0));
    generator->levelList.clear();
    generator->bossLevelList.clear();
    for (int i = 0; i < regular; ++i) generator->levelList.push_back(Template(House("R" + std::to_string(i), loot)));
    for (int i = 0; i < boss; ++i) generator->bossLevelList.push_back(Template(House("B" + std::to_string(i), loot)));
  }

  /// Starts the current level as the launcher does and runs until the thief can move.
  void StartLevelAndWait() { ASSERT_TRUE(scene.StartLevel()); }
  std::string CurrentLevelName() const { return scene.CurrentLevelName(); }

  /// A run of `total` loot items of which `taken` were collected, worth `value` each.
  void Run(int total, int taken, int value) {
    main->ResetGameVariables();
    Velto::VeltoSDK::NotifyGameStart(level->runtimeValue);
    main->totalItemCount = total;
    for (int i = 0; i < taken; ++i) main->Loot(value, false);
  }
  static bool IsOpen(const std::string& name) {
    for (const auto& s : *UI_SubCanvas::currentlyActiveSub)
      if (s && s->canvasName == name) return true;
    return false;
  }
  static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }
  static std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text : "<none>"; }
  /// Taps the centre of the named widget the way a finger does, and lets the frames run.
  void Tap(const std::string& name) {
    engine::GameObject* go = Find(name);
    ASSERT_NE(go, nullptr) << name;
    const engine::Vector2 at = engine::RectTransform::Of(go)->GetScreenRect().center();
    engine::InputFeed::PointerDown(at.x, at.y);
    world.Step();
    engine::InputFeed::PointerUp(at.x, at.y);
    world.Steps(2);
  }
  /// An active object by name under the main canvas, on a screen that is showing.
  engine::GameObject* Find(const std::string& name) const { return FindUnder(ui.mainCanvas->transform(), name); }
  static engine::GameObject* FindUnder(engine::Transform* t, const std::string& name) {
    if (!t->gameObject()->activeInHierarchy()) return nullptr;
    if (auto* canvas = t->gameObject()->GetComponent<engine::Canvas>(); canvas && !canvas->enabled()) return nullptr;
    if (t->gameObject()->name == name) return t->gameObject();
    for (engine::Transform* c : t->children())
      if (engine::GameObject* found = FindUnder(c, name)) return found;
    return nullptr;
  }

 private:
  static heist::fixture::GameSceneOptions Options(SceneAds ads, Skin_Data& thief, Skin_Data& car) {
    heist::fixture::GameSceneOptions o;
    o.sdk = ads == SceneAds::Sdk;
    o.prepare = [&thief, &car](heist::content::InstalledContent& c) {
      thief = c.skins.characters->listOfAllSkins.at(0);
      car = c.skins.cars->listOfAllSkins.at(0);
      Catalogue(c.skins.characters, "Characters", {"Thief", "Ninja", "Clown", "Star"}, true);
      c.skins.characters->listOfAllSkins.back().cantBuyWithMoney = true;  // the social-media skin
      Catalogue(c.skins.bags, "Bags", {"Sack", "Duffel", "Case", "Chest"}, false);
      Catalogue(c.skins.cars, "Cars", {"Van", "Coupe", "Truck"}, false);
      c.skins.cars->listOfAllSkins[2].currentCategory = SkinCategory::rare;
    };
    return o;
  }
  /// The first skin is owned from the start. Thieves carry a bag mount and the arrow, and have a
  /// female variant named "<name>F"; every model has a body and an animator.
  static void Catalogue(Manager_Skin* c, const std::string& kind, const std::vector<std::string>& names, bool thief) {
    c->normalCategoryyBasePrice = 1000;
    c->normalCategoryEndPrice = 5000;
    c->playerSkinChoice->runtimeValue = 0;
    c->listOfAllSkins.clear();
    for (size_t i = 0; i < names.size(); ++i) {
      Skin_Data s;
      s.skin = Model(names[i], thief);
      if (thief) s.skinVariant = Model(names[i] + "F", thief);
      s.relatedVar = Var<Variable_Bool>(kind + "Test" + names[i], i == 0);
      c->listOfAllSkins.push_back(s);
    }
  }
  static engine::PrefabRef Model(const std::string& name, bool thief) {
    return engine::MakePrefab(name, [name, thief] {
      engine::GameObject* root = engine::GameObject::Create(name);
      engine::GameObject::Create("Body", root->transform())->AddComponent<engine::MeshRenderer>();
      root->AddComponent<engine::Animator>();
      if (thief) {
        auto* control = root->AddComponent<Player_Control>();
        control->SetEnabled(false);
        control->selfBag = engine::GameObject::Create("BagMount", root->transform());
        control->cameraTransform = engine::GameObject::Create("CameraMount", root->transform())->transform();
        engine::GameObject* arrow = engine::GameObject::Create("Arrow", root->transform());
        arrow->AddComponent<ArrowTutoScript>();
        engine::GameObject::Create("ArrowModel", arrow->transform())->SetActive(false);
      }
      return root;
    });
  }
};
