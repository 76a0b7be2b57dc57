/*
 * Turns the current level number into a playable scene. The setup chooses and copies a template,
 * then prepares its navigation surface, loot, key and camera at once; a timed activation later
 * adds the police, the loot's pop-up, the car and the thief. The setup must come first, because
 * the activation reads the level copy, prop list and camera count it fills in. What is made is
 * handed to the game controller, which holds the police, car, thief and item total. The
 * activation's routines are kept in handles, so that a new setup can stop those of the level
 * before it.
 */
#include "game/level/manager_generator.h"

#include <algorithm>
#include <cassert>

#include "game/actors/player_control.h"
#include "game/actors/police_camera_script.h"
#include "game/actors/policeman.h"
#include "game/actors/prop_script.h"
#include "game/actors/wall_roof_disappear.h"
#include "game/level/level_rules.h"
#include "game/level/manager_main.h"
#include "game/state/manager_ab_test.h"
#include "game/ui/ui_in_game.h"
#include "game/ui/ui_shops.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/render_data.h"

using engine::GameObject;
using engine::MaterialPtr;

engine::WorldStatic<engine::Ref<Manager_Generator>> Manager_Generator::instance;

namespace {

// Callers use the result without a null check, so a controller must be in the scene before a level
// is generated.
Manager_Main& Main() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  assert(main && "the level generator needs the game controller in the scene");
  return *main;
}

// The model of the worn skin of a catalogue, or null when the shop is missing.
engine::PrefabRef WornSkin(Manager_Skin* _catalogue) {
  // An empty catalogue counts as a missing one, so the worn skin is never asked of a list without
  // entries.
  if (!_catalogue || _catalogue->listOfAllSkins.empty()) return nullptr;
  return _catalogue->GetPlayerSkin().Skin();
}

}  // namespace

void Manager_Generator::Awake() {
  // The newest generator wins: an older one still alive is destroyed before this one takes its
  // place.
  if (Manager_Generator* old = instance->get(); old && old != this) engine::Destroy(old);
  *instance = this;
}

void Manager_Generator::GenerationSetup() {
  Manager_Main& main = Main();
  const int level = main.playerLevel->runtimeValue;
  // Level 0 is tested first as its template stands outside both lists; the regular rule would give
  // it the last entry, since -1 wraps round.
  if (level == 0) {
    GlobalLevelSetup(tutoLevel);
    return;
  }
  // Validated content always has both lists; an empty one here is a broken build.
  if (main.IsBossLevel()) {
    assert(!bossLevelList.empty());
    if (bossLevelList.empty()) return;
    // Level 5 plays entry 0, 14 entry 1 and 23 entry 2; with only two bosses, 23 wraps back to
    // entry 0.
    GlobalLevelSetup(
        bossLevelList[static_cast<size_t>(BossTemplateIndex(level, static_cast<int>(bossLevelList.size())))]);
  } else {
    assert(!levelList.empty());
    if (levelList.empty()) return;
    // With ten entries, level 6 plays entry 5 and level 11 starts again at entry 0.
    GlobalLevelSetup(levelList[static_cast<size_t>(RegularTemplateIndex(level, static_cast<int>(levelList.size())))]);
  }
  // Setting this after the setup is early enough, as only the police generation reads it, during
  // the activation.
  difficultyState = level >= 5 ? 1 : 0;
}

// `_authored` and `_copies` run in parallel: the copy of a material stands at the index of its
// original, so both must grow together.
PropScript* Manager_Generator::SetUpProp(GameObject* _item, std::vector<MaterialPtr>& _authored,
                                         std::vector<MaterialPtr>& _copies, bool _isSpecial) {
  auto* prop = _item->AddComponent<PropScript>();
  auto* collider = _item->AddComponent<engine::BoxCollider>();
  // The fit comes before the enlargement, which adds to the fitted size: a 2 x 1 x 4 item gets a 5
  // x 4 x 7 collider.
  collider->FitToMesh();
  collider->SetSize(collider->size() + engine::Vector3(3, 3, 3));

  if (auto* renderer = _item->GetComponent<engine::MeshRenderer>(); renderer && renderer->sharedMaterial()) {
    const MaterialPtr authored = renderer->sharedMaterial();
    const auto at = std::find(_authored.begin(), _authored.end(), authored);
    if (at != _authored.end()) {
      renderer->SetSharedMaterial(_copies[static_cast<size_t>(at - _authored.begin())]);
    } else {
      _authored.push_back(authored);
      // The glows write to the material, so they need a copy that leaves the authored one alone.
      // Items with the same material share one copy, and a single colour change lights them all.
      _copies.push_back(engine::Material::Copy(*authored));
      renderer->SetSharedMaterial(_copies.back());
    }
  }
  prop->InitFunction(_isSpecial);
  return prop;
}

void Manager_Generator::GlobalLevelSetup(const engine::PrefabRef& _levelToSetup) {
  // A restart within the last activation: its pop-up would run on the new level's pieces, and
  // its thief come out on the new level.
  StopActivation();
  if (currentActiveLevel) engine::Destroy(currentActiveLevel.get());
  GameObject* copy = engine::Instantiate(_levelToSetup);
  currentActiveLevel = copy;
  currentLevel = copy ? copy->GetComponent<Global_Level>() : nullptr;
  // Counted now because the controller and the police generation both use it to reserve room for
  // alert routines.
  cameraCount = copy ? copy->GetComponentsInChildren<PoliceCameraScript>(true).size() : 0;
  // The copy stays the current level object, so the next setup still destroys it; the later
  // generation steps find no `currentLevel` and make nothing.
  if (!currentLevel) {
    engine::Log::Error("Level template without Global_Level");
    return;
  }
  Global_Level& level = *currentLevel;
  if (level.roofAndWallsParents) level.roofAndWallsParents->SetActive(true);
  BuildNavigation(level);

  // The order of filling matters to the pop-up, which goes through this list from the front; its
  // final size becomes the level's item total.
  totalProps.clear();
  if (level.propsParents)
    for (engine::Transform* child : std::vector<engine::Transform*>(level.propsParents->transform()->children()))
      totalProps.emplace_back(SetUpProp(child->gameObject(), listOfMat, listOfNewMat, false));

  if (level.specialPropsParents) {
    listOfShinyMat.clear();
    // A fresh list for each level, paired with the cleared `listOfShinyMat`, so the indices of
    // both start at 0 together.
    std::vector<MaterialPtr> authoredHere;
    for (engine::Transform* child : std::vector<engine::Transform*>(level.specialPropsParents->transform()->children()))
      totalProps.emplace_back(SetUpProp(child->gameObject(), authoredHere, listOfShinyMat, true));
  }

  // Ordinary copies outlive the level, and a glow stopped halfway leaves its colour on them; black
  // puts every copy back to no glow.
  for (const auto* list : {&listOfNewMat, &listOfShinyMat})
    for (const MaterialPtr& m : *list) {
      m->EnableKeyword("_EMISSION");
      m->SetColor("_EmissionColor", engine::Color::Black());
    }

  animList.clear();
  for (WallRoofDisappear* piece : copy->GetComponentsInChildren<WallRoofDisappear>()) animList.emplace_back(piece);

  KeyGeneration();

  Manager_Main& main = Main();
  // The controller's reset zeroes the item total and destroys its police car, so it must be done
  // before these are written.
  main.currentSplines = level.policeSplines;
  main.totalItemCount = static_cast<int>(totalProps.size());
  main.policeCar = level.policeVehicle;

  if (cameraTransform0 && level.playerCarInitPosition) {
    const engine::Vector3 p = cameraTransform0->position();
    // Only z changes: with the car spot at z 40 the camera transform goes to z 30, keeping its x
    // and y.
    cameraTransform0->SetPosition({p.x, p.y, level.playerCarInitPosition->position().z - 10});
  }
}

void Manager_Generator::BuildNavigation(const Global_Level& _level) {
  // The geometry is authored in the template's space; the copy may stand elsewhere.
  const engine::Transform* root = _level.transform();
  // Working copies, so the authored rectangles and boxes in the level component stay in template
  // space.
  std::vector<engine::NavFloorRect> floors = _level.navFloors;
  std::vector<engine::NavObstacle> obstacles = _level.navObstacles;
  // A floor can only turn about the vertical axis, so it takes just the root's yaw: 30 degrees
  // under a root at 90 becomes 120. Obstacles below take the full rotation.
  const float yaw = root->eulerAngles().y;
  for (auto& f : floors) {
    f.center = root->TransformPoint(f.center);
    f.yawDegrees += yaw;
  }
  for (auto& o : obstacles) {
    o.center = root->TransformPoint(o.center);
    o.rotation = root->rotation() * o.rotation;
  }
  engine::NavSurface::SetActive(engine::NavSurface::Build(floors, obstacles));
}

void Manager_Generator::KeyGeneration() {
  Global_Level* level = currentLevel.get();
  if (!level) return;
  // The markers are hidden on every level, whether a key appears or not.
  for (engine::Transform* spot : level->keyTransform)
    if (auto* marker = spot ? spot->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr)
      marker->SetEnabled(false);

  Manager_Main& main = Main();
  const int n = main.playerLevel->runtimeValue;
  bool placed = false;
  // `lastKeyLevel` is written when a key is picked up, so replaying that level gives no second
  // key, while a key left behind is offered again.
  if (IsKeyLevelNumber(n) && main.lastKeyLevel->runtimeValue != n && Manager_ABTest::KeySystemOn()) {
    // Validated content has spots on every key level; without one there is simply no key.
    if (!level->keyTransform.empty()) {
      const int spot = engine::Random::Range(0, static_cast<int>(level->keyTransform.size()));
      placed = engine::Instantiate(key, level->keyTransform[static_cast<size_t>(spot)]) != nullptr;
    }
  }
  // The display is told of a missing key too, so it does not keep the state of the level before.
  if (UI_InGame* hud = engine::Instance<UI_InGame>()) hud->AdaptKey(placed);
}

// Ends when the thief is out, which is what the controller waits for; the loot's pop-up may still
// be running then.
engine::Routine Manager_Generator::ActivateLevel() {
  PoliceGeneration();
  StopRoutine(objectsActivation_);
  objectsActivation_ = StartRoutine(ObjectsActivation());
  // Started apart (not awaited inline) so that a restart can stop it too.
  StopRoutine(playerAndCar_);
  playerAndCar_ = StartRoutine(PlayerAndCarGen());
  // The wait uses a local copy of the handle, because StopActivation clears the member.
  const engine::RoutineHandle playerAndCar = playerAndCar_;
  if (playerAndCar.isRunning()) co_await playerAndCar;
}

engine::RoutineHandle Manager_Generator::StartActivation() {
  StopRoutine(activation_);
  activation_ = StartRoutine(ActivateLevel());
  return activation_;
}

// The pop-up and the car and thief run as routines of their own, so stopping the outer one would
// not end them.
void Manager_Generator::StopActivation() {
  for (engine::RoutineHandle* h : {&activation_, &objectsActivation_, &playerAndCar_}) {
    StopRoutine(*h);
    *h = {};
  }
}

// Walls and roof start to go at 0.6 s, the loot starts to appear at 0.9 s.
engine::Routine Manager_Generator::ObjectsActivation() {
  co_await engine::WaitSeconds{0.6f};
  // Pieces may have been destroyed during the wait, so each reference is tested again.
  for (const auto& piece : animList)
    if (piece) piece->CallDisappear();
  co_await engine::WaitSeconds{0.3f};
  for (size_t i = 0; i < totalProps.size(); ++i) {
    if (totalProps[i]) totalProps[i]->CallScaleUpRoutine();
    // Spreads the work over frames: item 0 in the first, items 1 to 3 in the next, 4 to 6 in the
    // one after.
    if (i % 3 == 0) co_await engine::NextFrame{};
  }
}

void Manager_Generator::PoliceGeneration() {
  Manager_Main& main = Main();
  std::vector<GameObject*> police;
  Global_Level* level = currentLevel.get();
  const int paths = level ? static_cast<int>(level->policeSplines.size()) : 0;
  // Below level 5 one policeman at most; from there on up to one for each path. Without paths the
  // limit is 0.
  const int max = difficultyState == 1 ? paths : std::min(paths, 1);
  std::vector<int> free;
  for (int i = 0; i < paths; ++i) {
    level->policeSplines[static_cast<size_t>(i)]->ComputePoints(0.001f, 1.0f);
    free.push_back(i);
  }
  // The upper bound is exclusive: four paths at difficulty 1 give 1 to 4 policemen, and a limit of
  // 1 gives exactly one.
  const int count = paths == 0 ? 0 : engine::Random::Range(1, max + 1);
  for (int k = 0; k < count; ++k) {
    // Draws without repeats, so no two policemen share a path: from {0, 1, 2}, pick 1 takes path 1
    // and leaves {0, 2}.
    const int pick = engine::Random::Range(0, static_cast<int>(free.size()));
    const int index = free[static_cast<size_t>(pick)];
    GameObject* officer = engine::Instantiate(policeman);
    if (!officer) break;
    if (auto* script = officer->GetComponent<Policeman>()) script->InitPoliceman(index);
    police.push_back(officer);
    free.erase(free.begin() + pick);
  }
  // Every patrol may be manned: room for all their routines now, not at a first wait or alert in play.
  if (!police.empty())
    if (auto* script = police.front()->GetComponent<Policeman>())
      script->ReserveRoutineFrames(static_cast<size_t>(paths), Policeman::AlertsIn(cameraCount));
  main.SetPoliceList(police);
}

void Manager_Generator::CarGeneration() {
  Global_Level* level = currentLevel.get();
  const engine::PrefabRef car = WornSkin(UI_CarShop::Catalogue());
  if (!level || !car || !level->playerCarInitPosition) return;
  GameObject* copy = engine::Instantiate(car, level->playerCarInitPosition);
  // Clears the local pose, so the car stands exactly on its spot whatever offset the prefab
  // carries.
  copy->transform()->SetLocalPositionAndRotation({0, 0, 0}, engine::IdentityRotation());
  Main().SetPlayerCar(copy);
}

void Manager_Generator::PlayerGeneration() {
  Global_Level* level = currentLevel.get();
  const engine::PrefabRef thief = WornSkin(UI_CharShop::Catalogue());
  if (!level || !thief || !level->playerCarInitPosition) return;
  GameObject* copy = engine::Instantiate(thief);
  if (auto* control = copy->GetComponent<Player_Control>()) {
    control->SetEnabled(true);
    control->InitFunction(level->playerCarInitPosition->position());
  }
  Main().SetPlayer(copy);
  // Must follow SetPlayer, because the thief who gets the bag is read back from the controller.
  RefreshBag();
}

void Manager_Generator::RefreshBag() {
  GameObject* thief = Main().GetPlayer();
  Player_Control* control = thief ? thief->GetComponent<Player_Control>() : nullptr;
  const engine::PrefabRef bag = WornSkin(UI_BagShop::Catalogue());
  if (!control || !control->selfBag || !bag) return;
  GameObject* copy = engine::Instantiate(bag);
  engine::Transform* mount = control->selfBag->transform();
  // Done before the new bag is attached: on an empty mount the reverse order would take the new
  // bag for the old one and destroy it.
  if (mount->childCount() > 0) engine::Destroy(mount->GetChild(0)->gameObject());
  copy->transform()->SetParent(mount, false);
}

// Also started by the controller alone, to replay the entrance without a new level.
engine::Routine Manager_Generator::PlayerAndCarGen() {
  CarGeneration();
  co_await engine::WaitSeconds{0.4f};
  PlayerGeneration();
}
