#pragma once
// The in-game HUD: level number, bag money, the loot bar with its stars, keys, tutorial hints and
// the judgement at the end of a run.
#include <vector>

#include "platform/animation.h"
#include "platform/component.h"
#include "platform/ui/ui.h"
#include "platform/world.h"

class UI_InGame : public engine::Behaviour {
 public:
  static engine::WorldStatic<engine::Ref<UI_InGame>> instance;

  engine::Ref<engine::Text> endGameText, levelText;
  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::GameObject> psProgress;  // rides the bar's tip: −250 empty, +250 full
  std::vector<engine::Ref<engine::GameObject>> stars;
  engine::Ref<engine::GameObject> keysParent;
  std::vector<engine::Ref<engine::GameObject>> keys;
  engine::Ref<engine::Text> bagGoldText;
  engine::Ref<engine::Animator> bagAnimatorWooble;
  int32_t woobleHash = 0;
  /// 0 the best result, 1 a good one, 2 a miss or a capture.
  std::vector<engine::Color> endTextColors;
  engine::Ref<engine::GameObject> tutoMove, tutoCar, tutoObjectRelease;

  void Awake() override;

  void AdaptUIOnOpen();
  void UpdateTmpMoney();
  void UpdateKey();
  void AdaptKey(bool _bool);
  void ResetProgress();
  void CallFillBarRoutine();
  void CallEndText(bool _isBusted);
  void CallTutoMove();
  void CallTutoRelease();
  void CallDisableTutoRelease();
  void CallTutoCar();

  // Calls received, for diagnostics (the level flow's tests read them).
  int moneyRefreshes = 0, fillBarCalls = 0, tutoCarCalls = 0, keyRefreshes = 0, resets = 0, endTextCalls = 0;
  bool keyShown = false, endTextBusted = false;

 private:
  void UpdateStars();
  engine::Routine FillBarRoutine();
  void PlaceParticle(float _fill);
  engine::RoutineHandle fillBar_;
};
