#pragma once
// The level generator: picks the authored template for the level number, makes a working copy
// and brings it to life with loot, police, a key, the car and the thief.
#include <vector>

#include "game/level/global_level.h"
#include "platform/component.h"
#include "platform/material.h"
#include "platform/scene.h"
#include "platform/world.h"

class PropScript;
class WallRoofDisappear;

class Manager_Generator : public engine::Behaviour {
 public:
  static engine::WorldStatic<engine::Ref<Manager_Generator>> instance;

  // Set with the scene.
  engine::Ref<engine::Transform> cameraTransform0;  // its z follows the car spot at each setup
  engine::PrefabRef policeman;
  engine::PrefabRef key;
  std::vector<engine::PrefabRef> levelList;      // regular levels, in play order
  std::vector<engine::PrefabRef> bossLevelList;  // boss levels, in play order
  engine::PrefabRef tutoLevel;
  engine::PrefabRef testLevel;     // carried, not used
  engine::MaterialPtr classicMat;  // carried, not used
  engine::MaterialPtr goldenMat;
  engine::PrefabRef psGolden;
  engine::Color normalColorText, goldenColorText, specialColorText;

  // Kept for the whole run: authored loot materials met so far, and one private copy of each
  // at the same index, so a material several levels share is copied once.
  std::vector<engine::MaterialPtr> listOfMat;
  std::vector<engine::MaterialPtr> listOfNewMat;
  /// Private copies of the special loot materials of the level (kept from the previous level
  /// when this one has no special loot).
  std::vector<engine::MaterialPtr> listOfShinyMat;

  // The current level.
  engine::Ref<engine::GameObject> currentActiveLevel;
  engine::Ref<Global_Level> currentLevel;
  std::vector<engine::Ref<WallRoofDisappear>> animList;
  std::vector<engine::Ref<PropScript>> totalProps;  // ordinary loot first, in child order
  int difficultyState = 0;                          // 1 from level 5 on: more than one policeman may appear
  /// Security cameras in the level: each may alert every policeman.
  size_t cameraCount = 0;

  void Awake() override;

  /// Chooses the template for the controller's `playerLevel` and sets it up.
  void GenerationSetup();
  void GlobalLevelSetup(const engine::PrefabRef& _levelToSetup);
  void KeyGeneration();
  /// Police, then the loot's appearance (not waited for), then the car and, 0.4 s later, the thief.
  engine::Routine ActivateLevel();
  /// Starts ActivateLevel as the current level's activation.
  engine::RoutineHandle StartActivation();
  /// Stops what the last level's activation still had to do (its pop-up, its car and thief).
  void StopActivation();
  engine::Routine ObjectsActivation();
  void PoliceGeneration();
  void CarGeneration();
  void PlayerGeneration();
  void RefreshBag();
  engine::Routine PlayerAndCarGen();
  engine::GameObject* GetCurrentLevel() const { return currentActiveLevel.get(); }

 private:
  /// Makes the level's floor and walls the police's navigation surface.
  void BuildNavigation(const Global_Level& _level);
  /// Gives an item its pickup collider and a private copy of its material.
  PropScript* SetUpProp(engine::GameObject* _item, std::vector<engine::MaterialPtr>& _authored,
                        std::vector<engine::MaterialPtr>& _copies, bool _isSpecial);

  // The current level's activation and the routines it started; a new level stops them all.
  engine::RoutineHandle activation_, objectsActivation_, playerAndCar_;
};
