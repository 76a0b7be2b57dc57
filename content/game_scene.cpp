#include <memory>

#include "content/game_scene.h"

#include "content/actor_templates.h"
#include "content/authored.h"
#include "content/scenes.h"
#include "game/actors/actor_sounds.h"
#include "game/actors/house_framing.h"
#include "game/actors/manager_player_input.h"
#include "game/level/in_game_launcher.h"
#include "game/level/manager_generator.h"
#include "game/level/manager_main.h"
#include "game/state/cohort_feature_switches.h"
#include "game/state/manager_ab_test.h"
#include "platform/engine.h"

namespace heist::content {
namespace {

using engine::GameObject;
using engine::Vector3;

GameObject* Node(const char* name, const Vector3& position, const Vector3& eulerDegrees, GameObject* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
  go->transform()->SetLocalPosition(position);
  go->transform()->SetLocalRotation(engine::Euler(eulerDegrees));
  return go;
}

// The actors' moments of play, each with its sound.
void BindActorSounds(const screens::GameSounds& sounds) {
  const screens::GameSounds s = sounds;
  // A reloaded scene binds afresh rather than twice.
  ActorSounds::onLoot->RemoveAllListeners();
  ActorSounds::onKey->RemoveAllListeners();
  ActorSounds::onCarDeparture->RemoveAllListeners();
  ActorSounds::onBust->RemoveAllListeners();
  ActorSounds::onSpotted->RemoveAllListeners();
  ActorSounds::onLoot->AddListener([s](bool golden) {
    if (Holder_Audio* clip = golden && s.goldenPickup ? s.goldenPickup : s.pickup) clip->PlayClip();
  });
  ActorSounds::onKey->AddListener([s] {
    if (s.key) s.key->PlayClip();
  });
  ActorSounds::onCarDeparture->AddListener([s] {
    if (s.car) s.car->PlayClip();
  });
  ActorSounds::onBust->AddListener([s] {
    if (s.bust) s.bust->PlayClip();
  });
  ActorSounds::onSpotted->AddListener([s] {
    if (s.spotted) s.spotted->PlayClip();
  });
}

}  // namespace

void BuildGameScene() { BuildGameSceneParts(); }

GameSceneParts BuildGameSceneParts(bool launch) {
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

  // The interface: main canvas, curtain, every screen, the screen sets, sounds and haptics.
  screens::GameUiConfig uiConfig;
  uiConfig.characters = c.skins.characters;
  uiConfig.bags = c.skins.bags;
  uiConfig.cars = c.skins.cars;
  uiConfig.soundOn = s.sound;
  uiConfig.musicOn = s.music;
  uiConfig.hapticOn = s.haptic;
  uiConfig.playerInfo = s.playerInfo;
  const screens::GameUi ui = screens::BuildGameUi(uiConfig);
  BindActorSounds(ui.sounds);

  // Mounts are unturned: the rig keeps its own view angle, and its pull-back on tall screens, given
  // in world axes, then runs along that view. The overview puts the house (about 4 units in front
  // of the car's street) in the middle of the screen.
  GameObject* cameraBase = Node("CameraBase", {0, 18, -8.6f}, {0, 0, 0});
  GameObject* cameraMount = Node("CameraMount0", {0, 14, 0}, {0, 0, 0});

  auto* main = managers->AddComponent<Manager_Main>();
  main->playerCanMove = s.playerCanMove;
  main->playerLevel = s.playerLevel;
  main->playerMoney = s.playerMoney;
  main->bagProgress = s.bagProgress;
  main->lastKeyLevel = s.lastKeyLevel;
  main->keyCount = s.keyCount;
  main->isMale = s.isMale;
  main->savable = s.savable;
  main->gameOverScene = ui.sets.gameOver;
  main->inGameScene = ui.sets.inGame;
  main->mainGameScene = ui.sets.mainMenu;
  main->endGameScene = ui.sets.endGame;
  main->chestGameScene = ui.sets.chest;
  main->eventSyst = ui.eventSystem;
  main->cameraTransformBase = cameraBase->transform();

  auto* generator = managers->AddComponent<Manager_Generator>();
  generator->cameraTransform0 = cameraMount->transform();
  generator->tutoLevel = c.levels.tutorial;
  generator->levelList = c.levels.regular;
  generator->bossLevelList = c.levels.boss;
  InstallActorTemplates(*main, *generator, s.haptic);

  GameObject::Create("PlayerInput")->AddComponent<Manager_PlayerInput>();
  BuildCameraRig();
  // The mounts stand where each house, whatever the screen, fills the picture.
  cameraBase->AddComponent<HouseFraming>()->overviewMount = cameraBase->transform();

  GameSceneParts parts{main, generator, ui, nullptr};
  if (!launch) return parts;
  // The launcher loads the save string first; its first start-up event starts the first level.
  auto* launcher = GameObject::Create("Launcher")->AddComponent<InGame_Launcher>();
  launcher->managerSavable = s.savable;
  launcher->startRoutinePhase1.AddListener(main, [main] { main->InitFunctionOnGameLaunch(); });
  parts.launcher = launcher;
  return parts;
}

}  // namespace heist::content
