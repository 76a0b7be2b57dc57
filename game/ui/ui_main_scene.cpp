/*
 * Runs the main menu and the game service's leaderboard button. Opening the menu closes the
 * options panel, then rereads money, boss level and haptic setting, and decides whether the shops
 * are offered. The haptic switch changes a shared variable, from which RefreshHaptic sets both the
 * service and the icons. Sign-in is asynchronous, and its answer shows or hides the ranking
 * button.
 */
#include "game/ui/ui_main_scene.h"

#include <string>

#include "game/level/manager_main.h"
#include "game/ui/holder_audio.h"
#include "platform/services/game_service.h"

engine::WorldStatic<engine::Ref<UI_MainScene>> UI_MainScene::instance;
engine::WorldStatic<std::string> GameCenterScript::rankingID;

namespace {
void SetActive(const engine::Ref<engine::GameObject>& _go, bool _active) {
  if (_go) _go->SetActive(_active);
}
}  // namespace

void UI_MainScene::Awake() {
  // The newest screen wins: an older instance is destroyed before this one takes its place.
  if (UI_MainScene* old = instance->get(); old && old != this) engine::Destroy(old);
  *instance = this;
}

void UI_MainScene::OnCanvaOpen() {
  OnMainMenu();
  RefreshUI();
  DisplayShopsButton();
}

void UI_MainScene::RefreshUI() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  if (totalGoldText && main && main->playerMoney) totalGoldText->text = std::to_string(main->playerMoney->runtimeValue);
  SetActive(optParent, false);
  SetActive(bonusLevelObject, main && main->IsBossLevel());
  RefreshHaptic();
  SetActive(hapticButton, false);
}

void UI_MainScene::DisplayShopsButton() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  // The stored level starts at 0, so the shop buttons stay hidden on the first level and appear
  // from value 1 on.
  const bool show = main && main->playerLevel && main->playerLevel->runtimeValue > 0;
  SetActive(bagSkinButton, show);
  SetActive(charSkinButton, show);
}

void UI_MainScene::OnOptionMenu() { SetActive(optParent, true); }
void UI_MainScene::OnMainMenu() { SetActive(optParent, false); }

void UI_MainScene::InverseHaptic() {
  if (hapticVar) hapticVar->runtimeValue = !hapticVar->runtimeValue;
  // The flip must come first, as RefreshHaptic reads the variable; the save then keeps the new
  // choice.
  RefreshHaptic();
  if (Manager_Main* main = engine::Instance<Manager_Main>(); main && main->savable) main->savable->Save();
}

void UI_MainScene::RefreshHaptic() {
  // A missing variable counts as off, for the service as well as for the icons.
  const bool on = hapticVar && hapticVar->runtimeValue;
  HapticFeedbackService::Current()->SetEnabled(on);
  SetActive(haptOn, on);
  SetActive(haptOff, !on);
}

void UI_MainScene::CallTutoMove() {
  ++tutoMoveCalls;
  SetActive(moveTutoObject, true);
}

void UI_MainScene::DisableButtons() {
  // Recorded even when the list is empty or holds unset buttons, so the flag tells the last
  // request.
  buttonsEnabled = false;
  for (const auto& b : menuButtons)
    if (b) b->interactable = false;
}

void UI_MainScene::EnableButtons() {
  buttonsEnabled = true;
  for (const auto& b : menuButtons)
    if (b) b->interactable = true;
}

// --- GameCenterScript ---

void GameCenterScript::OnOpenCanvas() {
  // A player already signed in is not asked again, and the ranking button keeps its state.
  if (engine::GameService::IsAuthenticated()) return;
  engine::GameService::Authenticate([self = engine::Ref<GameCenterScript>(this)](bool _ok) {
    if (self) self->ShowRankingButton(_ok);
  });
}

void GameCenterScript::ShowLeaderboard() {
  // Does nothing while signed out; it does not start a sign-in.
  if (engine::GameService::IsAuthenticated()) engine::GameService::ShowLeaderboard(*rankingID);
}

void GameCenterScript::ShowRankingButton(bool _shouldShow) { SetActive(rankingButton, _shouldShow); }
