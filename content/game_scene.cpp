#include <memory>

#include "content/actor_templates.h"
#include "content/authored.h"
#include "content/scenes.h"
#include "game/actors/manager_player_input.h"
#include "game/level/in_game_launcher.h"
#include "game/level/manager_generator.h"
#include "game/level/manager_main.h"
#include "game/state/cohort_feature_switches.h"
#include "game/state/manager_abtest.h"
#include "game/ui/holder_ui_scene.h"
#include "game/ui/ui_game_over.h"
#include "game/ui/ui_in_game.h"
#include "game/ui/ui_main_scene.h"
#include "game/ui/ui_shops.h"
#include "platform/engine.h"

namespace heist::content {
namespace {

using engine::GameObject;
using engine::Vector3;

GameObject* Node(const char* name, const Vector3& position, const Vector3& eulerDegrees, GameObject* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
  go->transform()->localPosition = position;
  go->transform()->localRotation = engine::Euler(eulerDegrees);
  return go;
}

Holder_UIScene* ScreenSet(const std::string& name) {
  auto set = std::make_unique<Holder_UIScene>();
  set->sceneName = name;
  return engine::Resources::Add("ScreenSet_" + name, std::move(set));
}

template <class S>
void Shop(GameObject* host, Manager_Skin* catalogue) {
  auto* functions = host->AddComponent<UI_Shop_Functions>();
  functions->selfSkinManager = catalogue;
  host->AddComponent<S>()->relatedShop = functions;
}

}  // namespace

void BuildGameScene() {
  InstalledContent& c = Installed();
  const GameState& s = c.state;
  SetUpActorLayers();

  GameObject* managers = GameObject::Create("Managers");
  auto* abTest = managers->AddComponent<Manager_ABTest>();
  abTest->enableKeySystemVar = s.enableKeySystem;
  abTest->enableBonusLevelVar = s.enableBonusLevel;
  abTest->enableBagSystemVar = s.enableBagSystem;
  // The cohort sets the switches once it is known; until then they keep their assets' values.
  AddCohortFeatureSwitches(managers, *abTest);

  // Screens: the in-game HUD, game over, main menu and the three shops that lead to the catalogues.
  GameObject* screens = GameObject::Create("Screens");
  screens->AddComponent<UI_InGame>();
  screens->AddComponent<UI_GameOver>();
  screens->AddComponent<UI_MainScene>();
  Shop<UI_CharShop>(screens, c.skins.characters);
  Shop<UI_BagShop>(screens, c.skins.bags);
  Shop<UI_CarShop>(screens, c.skins.cars);

  GameObject* cameraBase = Node("CameraBase", {0, 20, -14}, {60, 0, 0});
  GameObject* cameraMount = Node("CameraMount0", {0, 14, 0}, {55, 0, 0});

  auto* main = managers->AddComponent<Manager_Main>();
  main->playerCanMove = s.playerCanMove;
  main->playerLevel = s.playerLevel;
  main->playerMoney = s.playerMoney;
  main->bagProgress = s.bagProgress;
  main->lastKeyLevel = s.lastKeyLevel;
  main->keyCount = s.keyCount;
  main->isMale = s.isMale;
  main->savable = s.savable;
  main->gameOverScene = ScreenSet("GameOver");
  main->inGameScene = ScreenSet("InGame");
  main->mainGameScene = ScreenSet("MainGame");
  main->endGameScene = ScreenSet("EndGame");
  main->chestGameScene = ScreenSet("Chest");
  main->cameraTransformBase = cameraBase->transform();

  auto* generator = managers->AddComponent<Manager_Generator>();
  generator->cameraTransform0 = cameraMount->transform();
  generator->tutoLevel = c.levels.tutorial;
  generator->levelList = c.levels.regular;
  generator->bossLevelList = c.levels.boss;
  InstallActorTemplates(*main, *generator, s.haptic);

  GameObject::Create("PlayerInput")->AddComponent<Manager_PlayerInput>();
  BuildCameraRig();

  // The launcher loads the save string first; its first start-up event starts the first level.
  auto* launcher = GameObject::Create("Launcher")->AddComponent<InGame_Launcher>();
  launcher->managerSavable = s.savable;
  launcher->startRoutinePhase1.AddListener(main, [main] { main->InitFunctionOnGameLaunch(); });
}

}  // namespace heist::content
