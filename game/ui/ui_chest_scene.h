#pragma once
// The chest screen: nine chests, three keys (three more per rewarded ad), money prizes and one big
// prize, the next character skin or money.
#include <vector>

#include "game/state/skin_data.h"
#include "platform/component.h"
#include "platform/scene.h"
#include "platform/ui/ui.h"
#include "platform/world.h"

class UI_ChestButton;

class UI_ChestScene : public engine::Behaviour {
 public:
  static engine::WorldStatic<engine::Ref<UI_ChestScene>> instance;

  engine::Ref<engine::Text> goldCount;
  engine::Ref<engine::Transform> prizeTransform;
  std::vector<engine::Ref<engine::GameObject>> keyIcons;
  std::vector<engine::Ref<UI_ChestButton>> chestButt;
  engine::Ref<engine::GameObject> goldSpecialPrize;
  engine::Ref<engine::Button> getKeyButton, noThanksButton, continueButton;
  engine::Ref<engine::GameObject> pickHint;  // says what to do while keys are left
  const Skin_Data* relatedSkinData = nullptr;
  engine::Ref<engine::GameObject> charPrize;
  int32_t specialMoney = 3000;
  int32_t keyCount = 3;
  static constexpr size_t kChestCount = 9;
  std::vector<int32_t> rewardList;  // 0 stands for the big prize
  int32_t totalTry = 0;

  /// Takes the instance over, collects the chests (inactive ones too) and hides them.
  void Awake() override;

  void SetUp();
  /// Opens one chest: the template of the prize model to show (the skin shown above the chests;
  /// null for money), and the money through `_Money` (0 for the skin).
  engine::PrefabRef ButtonFunction(int& _Money);
  bool CanOpenChest() const { return keyCount > 0; }
  void UpdateKeys();
  void UpdateMoney(int _money);
  void ShowKeyReward();
  void GetMoreKeys(bool _rewEnd);
  void ChestRewardCheck(bool _success);
  void OnClickNext();

 private:
  void Reset();
  void SelectNextSkin();
  /// Turns the big prize and every chest's models while the screen is up.
  engine::Routine TurnModels();
  engine::RoutineHandle turning_;
};

class UI_ChestButton : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> modelParent;  // the model goes under its first child
  engine::Ref<engine::GameObject> coinParent;  // its child text shows the amount
  engine::Ref<engine::GameObject> lockParent;
  engine::Ref<engine::Transform> chestMesh;
  engine::Ref<engine::GameObject> modelInst;
  engine::Ref<engine::Button> selfButton;

  void Init();
  void OnClickFunction();
  void Turn(float _degrees);
};
