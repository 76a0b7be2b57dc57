#pragma once
// The in-game HUD.
// Thin first version: only the operations the level flow calls, recording what they were told;
// the widgets (money text, fill bar, key icons, end texts, car hint) come with the HUD's own work.
#include "platform/component.h"
#include "platform/world.h"

class UI_InGame : public engine::Behaviour {
 public:
  static engine::WorldStatic<engine::Ref<UI_InGame>> instance;
  void Awake() override;

  void UpdateTmpMoney() { ++moneyRefreshes; }
  void CallFillBarRoutine() { ++fillBarCalls; }
  void CallTutoCar() { ++tutoCarCalls; }
  void UpdateKey() { ++keyRefreshes; }
  void ResetProgress() { ++resets; }
  void CallEndText(bool _isBusted) {
    ++endTextCalls;
    endTextBusted = _isBusted;
  }
  void AdaptKey(bool _present) { keyShown = _present; }

  // What the thin version was told.
  int moneyRefreshes = 0, fillBarCalls = 0, tutoCarCalls = 0, keyRefreshes = 0, resets = 0, endTextCalls = 0;
  bool keyShown = false, endTextBusted = false;
};
