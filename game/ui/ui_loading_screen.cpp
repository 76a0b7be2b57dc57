#include "game/ui/ui_loading_screen.h"

#include "game/state/storage.h"
#include "platform/game_object.h"

engine::WorldStatic<engine::Ref<UI_LoadingScreen>> UI_LoadingScreen::instance;

namespace {
engine::Routine CloseRoutine(engine::Ref<engine::GameObject> curtain) {
  co_await engine::WaitSeconds{1.0f};
  if (curtain) curtain->SetActive(false);
}
}  // namespace

void UI_LoadingScreen::InstantOpenLoading() {
  if (UI_LoadingScreen* curtain = instance->get()) curtain->gameObject()->SetActive(true);
}

void UI_LoadingScreen::CloseLoading() {
  UI_LoadingScreen* curtain = instance->get();
  if (!curtain) return;
  InGame_CoroutineHolder::Current()->StartRoutine(CloseRoutine(engine::Ref<engine::GameObject>(curtain->gameObject())));
}
