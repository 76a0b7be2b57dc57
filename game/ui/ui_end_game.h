#pragma once
// The end-of-level screen after a won run, and the game-over screen after a capture or too little
// loot. Both report the end of the game to the SDK and offer rewarded ads.
#include <vector>

#include "platform/component.h"
#include "platform/ui/ui.h"
#include "platform/world.h"

class UI_EndGame : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> levelText, successText;
  std::vector<engine::Ref<engine::GameObject>> colorBands;  // perfect, otherwise
  std::vector<engine::Ref<engine::GameObject>> stars;
  engine::Ref<engine::Image> fillImage;  // its parent is the whole bag-progress widget
  engine::Ref<engine::Text> fillText;
  engine::Ref<engine::Text> lootValue, perfectValue, bonusValue, totalValue;
  engine::Ref<engine::GameObject> buttonParents;
  engine::Ref<engine::GameObject> rewardParent;
  engine::Ref<engine::Transform> bagParent;
  engine::Ref<engine::Button> rewardedButton, rewardedBossButton;
  engine::Ref<engine::GameObject> rewardConfirmParent;
  engine::Ref<engine::GameObject> buttonNormalParent, buttonBossParent;
  engine::Ref<engine::Transform> coinObjectToScale;

  void Awake() override;

  void UpdateInterfaceOnOpen();
  void UpdateInterface();
  void OnContinue();
  void PlayAgain();
  void ShowReward();
  void ShowRewardBoss();
  void CloseRewardMenu();

 private:
  void BagRewardCheck(bool _rewardAvail);
  void BossRewardCheck(bool _rewardAvail);
  void OnBagRewardedEnd(bool _state);
  void OnBossRewardedEnd(bool _state);
  void UnlockBag();
  /// The money lines from the controller's figures of now (a bag won here raises the bonus).
  void UpdateMoneyLines();
  void GetBossReward();
  engine::Routine BossRewardRoutine();
};

class UI_GameOver : public engine::Behaviour {
 public:
  static engine::WorldStatic<engine::Ref<UI_GameOver>> instance;

  engine::Ref<engine::Text> gameOverText;
  engine::Ref<engine::Text> continueButtonText;
  engine::Ref<engine::Button> continueButton;

  void Awake() override;

  void UpdateInterfaceOnOpen(bool _isBusted);
  void ShowReward();
  void OnRewardedEnd(bool _state);
  void TryAgain();
  void CheckResetKey();

  // Calls received, for diagnostics (the level flow's tests read them).
  int openings = 0;
  bool wasBusted = false;

 private:
  void UpdateTexts(bool _isBusted);
  void GameOverRewardCheck(bool _rewardAvail);
  void SkipLevel();
};
