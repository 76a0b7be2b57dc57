#pragma once
// The game's interface as the content builds it, with the controller and its variables, three
// catalogues and an SDK stand-in whose ad availability and outcome each test sets.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/screens/game_ui.h"
#include "game/level/manager_main.h"
#include "game/state/manager_abtest.h"
#include "game/ui/ui_sub_canvas.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render_data.h"
#include "sdk/core/velto_sdk.h"

/// An ads policy behind the SDK facade whose availability and outcomes the test sets.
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

class GameScreens : public testing::Test {
 protected:
  engine::World world;

  Variable_Bool* canMove = Var<Variable_Bool>("PlayerCanMove", false);
  Variable_Int* level = Var<Variable_Int>("PlayerLevel", 0);
  Variable_Int* money = Var<Variable_Int>("PlayerMoney", 0);
  Variable_Int* bagProgress = Var<Variable_Int>("BagProgress", 0);
  Variable_Int* lastKeyLevel = Var<Variable_Int>("LastKeyLevel", -1);
  Variable_Int* keyCount = Var<Variable_Int>("KeyCount", 0);
  Variable_Bool* isMale = Var<Variable_Bool>("IsMale", true);
  Variable_Bool* keySwitch = Var<Variable_Bool>("EnableKeys", true);
  Variable_Bool* bagSwitch = Var<Variable_Bool>("EnableBags", true);
  Variable_Bool* bossSwitch = Var<Variable_Bool>("EnableBoss", true);

  Manager_Skin* characters = nullptr;
  Manager_Skin* bags = nullptr;
  Manager_Skin* cars = nullptr;
  Manager_Main* main = nullptr;
  heist::screens::GameUi ui;

  // The SDK: a fake ads policy behind the facade, and the game ends it reports.
  FakeAdsManager* ads = engine::GameObject::Create("VeltoAdsManager")->AddComponent<FakeAdsManager>();
  bool& adAvailable = ads->available;
  std::deque<bool>& adOutcomes = ads->outcomes;
  struct GameEnd {
    int score;
    bool success;
    int level;
  };
  std::vector<GameEnd> gameEnds;

  GameScreens() {
    characters = Catalogue("Characters", {"Thief", "Ninja", "Clown", "Star"}, true);
    characters->listOfAllSkins.back().cantBuyWithMoney = true;  // the social-media skin
    bags = Catalogue("Bags", {"Sack", "Duffel", "Case", "Chest"}, false);
    cars = Catalogue("Cars", {"Van", "Coupe", "Truck"}, false);
    cars->listOfAllSkins[2].currentCategory = SkinCategory::rare;

    Velto::VeltoSDK::onGameEnd().Add([this](int s, bool ok, int l) { gameEnds.push_back({s, ok, l}); });

    engine::BuildHierarchy([&] {
      engine::GameObject* managers = engine::GameObject::Create("Managers");
      auto* ab = managers->AddComponent<Manager_ABTest>();
      ab->enableKeySystemVar = keySwitch;
      ab->enableBagSystemVar = bagSwitch;
      ab->enableBonusLevelVar = bossSwitch;
      auto* info = engine::Resources::Add("PlayerInfo", std::make_unique<Manager_PlayerInfo>());
      info->managerName = "PlayerInfo";
      info->varToSave = {level, money, bagProgress};
      auto* savable = engine::Resources::Add("Savable", std::make_unique<Manager_Savable>());
      savable->listOfSavedManagers = {info};

      heist::screens::GameUiConfig config;
      config.characters = characters;
      config.bags = bags;
      config.cars = cars;
      config.playerInfo = info;
      ui = heist::screens::BuildGameUi(config);

      main = managers->AddComponent<Manager_Main>();
      main->playerCanMove = canMove;
      main->playerLevel = level;
      main->playerMoney = money;
      main->bagProgress = bagProgress;
      main->lastKeyLevel = lastKeyLevel;
      main->keyCount = keyCount;
      main->isMale = isMale;
      main->savable = savable;
      main->gameOverScene = ui.sets.gameOver;
      main->inGameScene = ui.sets.inGame;
      main->mainGameScene = ui.sets.mainMenu;
      main->endGameScene = ui.sets.endGame;
      main->chestGameScene = ui.sets.chest;
      main->cameraTransformBase = engine::GameObject::Create("CameraBase")->transform();
    });
    world.Step();                                // the screens register and close
    ui.loading->gameObject()->SetActive(false);  // the launcher lifts the curtain in the game
  }

  template <class V>
  static V* Var(const std::string& name, decltype(V::InitValue) init) {
    auto v = std::make_unique<V>();
    v->variableName = name;
    v->InitValue = init;
    return engine::Resources::Add(name, std::move(v));
  }
  /// The first skin is owned from the start; thieves have a female variant "<name>F".
  Manager_Skin* Catalogue(const std::string& kind, const std::vector<std::string>& names, bool variants) {
    auto c = std::make_unique<Manager_Skin>();
    c->playerSkinChoice = Var<Variable_Int>(kind + "Choice", 0);
    c->normalCategoryyBasePrice = 1000;
    c->normalCategoryEndPrice = 5000;
    for (size_t i = 0; i < names.size(); ++i) {
      Skin_Data s;
      s.skin = Model(names[i]);
      if (variants) s.skinVariant = Model(names[i] + "F");
      s.relatedVar = Var<Variable_Bool>(kind + names[i], i == 0);
      c->listOfAllSkins.push_back(s);
    }
    return engine::Resources::Add(kind, std::move(c));
  }
  static engine::PrefabRef Model(const std::string& name) {
    return engine::MakePrefab(name, [name] {
      engine::GameObject* root = engine::GameObject::Create(name);
      engine::GameObject::Create("Body", root->transform())->AddComponent<engine::MeshRenderer>();
      return root;
    });
  }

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
};
