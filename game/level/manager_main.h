/*
 * Keeps two kinds of state apart: variable objects set with the scene, which last from level to
 * level, and plain fields for the current run, which each start resets or fills anew. The
 * generator writes the item total, patrol paths and police car, and hands over the thief, the
 * player's car and the policemen through the setters. Pick-ups then feed the counters, from which
 * stars and payout are worked out on request. Launch, next level, replay and retry all pass
 * through the private StartLevel, so none of them can skip the reset.
 */
#pragma once
// The game controller: owns the life of a level from its start to its result, the run's loot
// account, money, stars and bag progress, the loot glows and the car's departure.
#include <memory>
#include <string>
#include <vector>

#include "game/state/savable.h"
#include "game/state/variables.h"
#include "game/ui/holder_ui_scene.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/path.h"
#include "platform/scene.h"
#include "platform/world.h"

class Manager_Main : public engine::Behaviour {
 public:
  // The controller of the current world; Awake sets it and removes an earlier one.
  static engine::WorldStatic<engine::Ref<Manager_Main>> instance;

  // Set with the scene.
  Variable_Bool* playerCanMove = nullptr;
  Variable_Int* playerLevel = nullptr;  // from 0; level 0 is the tutorial
  Variable_Int* playerMoney = nullptr;
  Variable_Int* bagProgress = nullptr;  // percent; may pass 100
  // Level on which a key was last picked up; that level places no further key.
  Variable_Int* lastKeyLevel = nullptr;
  // Keys in hand; at three they are exchanged for the chest screen and the count returns to 0.
  Variable_Int* keyCount = nullptr;
  Variable_Bool* isMale = nullptr;
  Manager_Savable* savable = nullptr;
  // A screen left null is passed over when the flow would open it.
  Holder_UIScene* gameOverScene = nullptr;
  Holder_UIScene* inGameScene = nullptr;
  Holder_UIScene* mainGameScene = nullptr;
  Holder_UIScene* endGameScene = nullptr;
  Holder_UIScene* chestGameScene = nullptr;
  engine::Ref<engine::GameObject> eventSyst;
  engine::Ref<engine::Transform> cameraTransformBase;
  engine::PrefabRef scoreObjectInGame;
  engine::Ref<engine::Transform> scoreObjParent;

  // Found at creation.
  int screenSizeX = 0, screenSizeY = 0;

  // The run.
  float levelCompletionRate = 0;
  // Ordinary and special loot together; the completion rate divides by it.
  int totalItemCount = 0;
  int tmpItemCount = 0;
  // Loot of this run, not yet part of `playerMoney` until a finishing function pays it out.
  int tmpMoneyCount = 0;
  int tmpNormalMoney = 0, tmpGoldenMoney = 0;
  engine::Ref<engine::GameObject> playerInstance;
  engine::Ref<engine::GameObject> playerCar;
  // A policeman is given his path by index, so the order must match the level's own list.
  std::vector<std::shared_ptr<engine::Path>> currentSplines;
  std::vector<engine::Ref<engine::GameObject>> policeList;
  engine::Ref<engine::GameObject> policeCar;
  // Also tells Loot whether the glow of the last items is already running.
  engine::RoutineHandle isLastItemShining;

  void Awake() override;
  void Start() override;

  // Level flow.
  void InitFunctionOnGameLaunch();
  // Expects the generator's setup to be done, as it reads the camera count and the paths.
  void CallGameStart();
  void EndLevelFunction();
  void PlayAgainFunction();
  void RetryFunction();
  void EndLevelBossRewardFunction();
  bool IsBossLevel() const;
  void CallCarDeparture();
  engine::Routine CarDepartureRoutine();
  void CallPoliceCar();
  void CallGameOver(bool _isBusted);
  void CallEndGameOrChest();
  void CallResetPlayerIntro();
  void CallRefreshPlayer();
  void CheckTutorial();
  void ResetGameVariables();

  // Accounting.
  void Loot(int _itemValue, bool _isGold);
  void LootKey();
  void PopUpScore(int _itemValue, bool _bigText, const engine::Vector3& _pos, const engine::Color& _textColor);
  void PopUpKeyText(const engine::Vector3& _pos);
  void AddMoney(int _money);

  // Results.
  int GetStarCount() const;
  float GetCompletionRate() const;
  float GetBagMoneyBonus() const;
  // Changes nothing, so it can be called for display before the payout.
  int CalcTotalValue(bool _doubleReward) const;
  // Returns the new progress; with `_reset` it goes back to 0 instead of rising.
  int UpdateProgress(bool _reset);

  // Fields by operation.
  void SetTotalLoot(int _count) { totalItemCount = _count; }
  /// Destroys the thief held before, if any.
  void SetPlayer(engine::GameObject* _player);
  /// Destroys the car held before, if any.
  void SetPlayerCar(engine::GameObject* _plCar);
  void SetSplines(std::vector<std::shared_ptr<engine::Path>> _splines) { currentSplines = std::move(_splines); }
  void SetPoliceList(const std::vector<engine::GameObject*>& _polList);
  void SetPoliceCar(engine::GameObject* _polCar) { policeCar = _polCar; }
  engine::GameObject* GetPlayer() const { return playerInstance.get(); }
  engine::GameObject* GetPlayerCar() const { return playerCar.get(); }
  const std::vector<std::shared_ptr<engine::Path>>& GetSplines() const { return currentSplines; }
  engine::GameObject* GetPoliceCar() const { return policeCar.get(); }
  const std::vector<engine::Ref<engine::GameObject>>& GetPoliceList() const { return policeList; }
  int GetCurrentItemCount() const { return tmpItemCount; }
  int GetTmpMoneyCount() const { return tmpMoneyCount; }
  int GetTmpNormalMoney() const { return tmpNormalMoney; }
  int GetTmpGoldenMoney() const { return tmpGoldenMoney; }
  int ScreenSizeX() const { return screenSizeX; }
  int ScreenSizeY() const { return screenSizeY; }

 private:
  void StartLevel();
  engine::Routine LevelGenerationRoutine();
  engine::Routine LastItemsGlow();
  engine::Routine SpecialItemGlow();
  // Share of the items taken so far, 0.5 for 5 of 10; pieces count alike whatever their value.
  float Rate() const;
  /// Destroys the current thief, taking the camera rig off him first.
  void DestroyPlayer();

  engine::RoutineHandle specialItemShining_;
  // Kept so that a restart can stop a generation still waiting for the thief.
  engine::RoutineHandle levelGeneration_;
};
