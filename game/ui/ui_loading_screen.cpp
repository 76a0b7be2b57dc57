/*
 * Shows and hides the loading curtain through static calls, so callers need no reference to it.
 * Each call looks the curtain up, switches its object and its hold on the pointer, and fires an
 * animation trigger where one is wanted. Without a curtain, the calls do nothing.
 */
#include "game/ui/ui_loading_screen.h"

#include "game/state/storage.h"
#include "game/ui/ui_sub_canvas.h"
#include "platform/game_object.h"
#include "platform/ui/canvas.h"

engine::WorldStatic<engine::Ref<UI_LoadingScreen>> UI_LoadingScreen::instance;
engine::WorldStatic<engine::Ref<engine::Animator>> UI_LoadingScreen::loadingScreenAnimator;

namespace {
// Takes Refs by value: they live in the coroutine's frame and can be tested again after the wait,
// when the curtain may be gone.
engine::Routine CloseRoutine(engine::Ref<engine::GameObject> _curtain, engine::Ref<engine::Animator> _animator) {
  if (_animator) _animator->SetTrigger("Close");
  co_await engine::WaitSeconds{1.0f};
  if (_curtain) _curtain->SetActive(false);
}
}  // namespace

UI_LoadingScreen* UI_LoadingScreen::Curtain() {
  // Inactive objects are searched too, because a closed curtain is an inactive one. If the canvas
  // yields nothing, the last known instance is used.
  if (engine::RectTransform* main = UI_SubCanvas::MainRectTransform())
    if (auto* found = main->gameObject()->GetComponentInChildren<UI_LoadingScreen>(true)) *instance = found;
  return instance->get();
}

engine::Animator* UI_LoadingScreen::LoadingScreenAnimator() {
  // A failed search is not remembered, so the next call tries again.
  if (!*loadingScreenAnimator)
    if (UI_LoadingScreen* curtain = Curtain()) *loadingScreenAnimator = curtain->GetComponent<engine::Animator>();
  return loadingScreenAnimator->get();
}

namespace {
// A curtain on its way out lets touches through to the game beneath it.
void CatchPointer(UI_LoadingScreen* _curtain, bool _catch) {
  if (auto* group = _curtain->GetComponent<engine::CanvasGroup>()) group->blocksRaycasts = _catch;
}
}  // namespace

void UI_LoadingScreen::InstantOpenLoading() {
  UI_LoadingScreen* curtain = Curtain();
  if (!curtain) return;
  curtain->gameObject()->SetActive(true);
  CatchPointer(curtain, true);
}

void UI_LoadingScreen::OpenLoading() {
  UI_LoadingScreen* curtain = Curtain();
  if (!curtain) return;
  // Activated before the trigger is set, so that the animator is live when "Open" reaches it.
  curtain->gameObject()->SetActive(true);
  CatchPointer(curtain, true);
  if (engine::Animator* animator = LoadingScreenAnimator()) animator->SetTrigger("Open");
}

void UI_LoadingScreen::CloseLoading() {
  UI_LoadingScreen* curtain = Curtain();
  if (!curtain) return;
  CatchPointer(curtain, false);
  // Run on the holder and not on the curtain, so the wait does not depend on the object it is
  // about to deactivate.
  InGame_CoroutineHolder::Current()->StartRoutine(
      CloseRoutine(engine::Ref<engine::GameObject>(curtain->gameObject()), LoadingScreenAnimator()));
}
