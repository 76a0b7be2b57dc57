#pragma once
// The loading curtain over the start-up.
// Thin first version: shows and hides the curtain object; its closing animation comes with the
// screen framework.
#include "platform/component.h"
#include "platform/world.h"

class UI_LoadingScreen : public engine::Behaviour {
 public:
  void Awake() override { *instance = this; }

  /// Shows the curtain at once.
  static void InstantOpenLoading();
  /// Hides the curtain after its closing time (1 s), on the always-active routine host.
  static void CloseLoading();

  static engine::WorldStatic<engine::Ref<UI_LoadingScreen>> instance;
};
