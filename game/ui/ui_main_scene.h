#pragma once
// The main screen between levels: money, the boss-level badge, the shop buttons and the options
// panel with the haptic switch; and the game service's sign-in and leaderboard button.
#include <string>
#include <vector>

#include "game/state/variables.h"
#include "platform/component.h"
#include "platform/ui/ui.h"
#include "platform/world.h"

class UI_MainScene : public engine::Behaviour {
 public:
  static engine::WorldStatic<engine::Ref<UI_MainScene>> instance;

  engine::Ref<engine::Text> totalGoldText;
  engine::Ref<engine::GameObject> bonusLevelObject;
  engine::Ref<engine::GameObject> moveTutoObject;
  std::vector<engine::Ref<engine::Button>> menuButtons;
  engine::Ref<engine::GameObject> bagSkinButton, charSkinButton;
  Variable_Bool* hapticVar = nullptr;
  engine::Ref<engine::GameObject> mainParent;
  engine::Ref<engine::GameObject> optParent;
  engine::Ref<engine::GameObject> hapticButton, haptOn, haptOff;

  void Awake() override;

  void OnCanvaOpen();
  void RefreshUI();
  void DisplayShopsButton();
  void OnOptionMenu();
  void OnMainMenu();
  void InverseHaptic();
  void RefreshHaptic();
  void CallTutoMove();
  void DisableButtons();
  void EnableButtons();

  /// Whether the menu buttons take taps (last DisableButtons/EnableButtons).
  bool buttonsEnabled = true;
  /// Calls received, for diagnostics (the actors' tests read it).
  int tutoMoveCalls = 0;
};

class GameCenterScript : public engine::Behaviour {
 public:
  /// The leaderboard of the platform's game service.
  static engine::WorldStatic<std::string> rankingID;
  engine::Ref<engine::GameObject> rankingButton;

  void OnOpenCanvas();
  void ShowLeaderboard();
  void ShowRankingButton(bool _shouldShow);
};
