#pragma once
// The loading curtain over the start-up.
#include "platform/animation.h"
#include "platform/component.h"
#include "platform/world.h"

class UI_LoadingScreen : public engine::Behaviour {
 public:
  void Awake() override { *instance = this; }

  /// Shows the curtain at once, without its animation.
  static void InstantOpenLoading();
  /// Triggers "Close" and hides the curtain a second later, on the always-active routine host;
  /// meanwhile it no longer catches the pointer.
  static void CloseLoading();
  /// Shows the curtain and triggers "Open".
  static void OpenLoading();
  /// The curtain's animator (null when it has none); found among the main canvas's descendants,
  /// inactive ones included, on first use.
  static engine::Animator* LoadingScreenAnimator();

  static engine::WorldStatic<engine::Ref<engine::Animator>> loadingScreenAnimator;
  /// The curtain found last (the one woken last when no main canvas holds one).
  static engine::WorldStatic<engine::Ref<UI_LoadingScreen>> instance;

 private:
  static UI_LoadingScreen* Curtain();
};
