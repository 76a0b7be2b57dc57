/*
 * Keeps the in-game display in step with the run by reading Manager_Main at each refresh and
 * copying its figures into texts, icons and the loot bar. AdaptUIOnOpen sets up the texts, hints
 * and keys, and later calls refresh one part each. The bar alone moves over time, through a single
 * routine whose handle is kept so that it can be stopped or replaced. Widgets may be unassigned,
 * and the call counters rise before those checks.
 */
#include "game/ui/ui_in_game.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "game/level/manager_main.h"
#include "platform/frame_loop.h"
#include "platform/object.h"

engine::WorldStatic<engine::Ref<UI_InGame>> UI_InGame::instance;

namespace {

// Shows the first _count objects and hides the rest: a count of 2 shows indices 0 and 1. The
// comparison is signed, so a negative count shows none, and one beyond the list shows all.
void ShowFirst(const std::vector<engine::Ref<engine::GameObject>>& _objects, int _count) {
  for (size_t i = 0; i < _objects.size(); ++i)
    if (_objects[i]) _objects[i]->SetActive(static_cast<int>(i) < _count);
}

}  // namespace

void UI_InGame::Awake() {
  if (UI_InGame* old = instance->get(); old && old != this) engine::Destroy(old);
  *instance = this;
  // Hashed once here, since UpdateTmpMoney fires this trigger at every refresh.
  woobleHash = engine::Animator::StringToHash("Wooble");
}

void UI_InGame::AdaptUIOnOpen() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  if (levelText && main && main->playerLevel)
    levelText->text = "LEVEL " + std::to_string(int64_t{main->playerLevel->runtimeValue} + 1);
  UpdateTmpMoney();
  if (endGameText) endGameText->gameObject()->SetActive(false);
  if (tutoCar) tutoCar->SetActive(false);
  if (tutoObjectRelease) tutoObjectRelease->SetActive(false);
  // Stored level 1, shown as "LEVEL 2", is the release tutorial. Movement stays locked until
  // CallDisableTutoRelease. This must follow the hiding of the hints above, or the hint would
  // vanish at once.
  if (main && main->playerLevel && main->playerLevel->runtimeValue == 1) {
    if (main->playerCanMove) main->playerCanMove->runtimeValue = false;
    CallTutoRelease();
  }
  UpdateKey();
}

void UI_InGame::UpdateTmpMoney() {
  ++moneyRefreshes;
  if (bagGoldText)
    if (Manager_Main* main = engine::Instance<Manager_Main>())
      bagGoldText->text = std::to_string(main->GetTmpMoneyCount());
  if (bagAnimatorWooble) bagAnimatorWooble->SetTrigger(woobleHash);
}

void UI_InGame::UpdateKey() {
  ++keyRefreshes;
  Manager_Main* main = engine::Instance<Manager_Main>();
  ShowFirst(keys, main && main->keyCount ? main->keyCount->runtimeValue : 0);
}

void UI_InGame::AdaptKey(bool _bool) {
  keyShown = _bool;
  if (keysParent) keysParent->SetActive(_bool);
}

void UI_InGame::UpdateStars() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  ShowFirst(stars, main ? main->GetStarCount() : 0);
}

void UI_InGame::PlaceParticle(float _fill) {
  if (!psProgress) return;
  engine::Vector3 p = psProgress->transform()->localPosition();
  // Maps the fill to the bar's width, centred on 0: 0.75 gives 125.
  p.x = _fill * 500 - 250;
  psProgress->transform()->SetLocalPosition(p);
  if (auto* rect = psProgress->GetComponent<engine::RectTransform>()) rect->anchoredPosition.x = p.x;
}

void UI_InGame::ResetProgress() {
  ++resets;
  // Stopped first, as a running fill would write its old values back on the next frame.
  if (fillBar_) StopRoutine(fillBar_);
  fillBar_ = {};
  if (psProgress) psProgress->SetActive(false);
  PlaceParticle(0);
  if (fillImage) fillImage->SetFillAmount(0);
  UpdateStars();
}

void UI_InGame::CallFillBarRoutine() {
  ++fillBarCalls;
  // The new fill starts from what the bar shows at that moment, so picking up loot in quick
  // succession does not make it jump.
  if (fillBar_) StopRoutine(fillBar_);
  fillBar_ = StartRoutine(FillBarRoutine());
}

engine::Routine UI_InGame::FillBarRoutine() {
  if (psProgress && !psProgress->activeSelf()) psProgress->SetActive(true);
  const float start = fillImage ? fillImage->fillAmount() : 0;
  Manager_Main* main = engine::Instance<Manager_Main>();
  // Read once per routine; a later change of the rate needs another CallFillBarRoutine.
  const float target = main ? main->GetCompletionRate() : 0;
  constexpr float kDuration = 0.3f;
  for (float elapsed = 0; elapsed < kDuration; co_await engine::NextFrame{}) {
    elapsed += engine::Time::deltaTime();
    // From 0.2 to 0.6, an elapsed 0.15 s gives 0.4. The min ends the bar exactly on the target,
    // even after a long frame.
    const float fill = start + (target - start) * std::min(elapsed / kDuration, 1.0f);
    if (fillImage) fillImage->SetFillAmount(fill);
    UpdateStars();
    PlaceParticle(fillImage ? fillImage->fillAmount() : fill);
  }
}

void UI_InGame::CallEndText(bool _isBusted) {
  ++endTextCalls;
  endTextBusted = _isBusted;
  if (!endGameText) return;
  const int s = engine::Instance<Manager_Main>() ? engine::Instance<Manager_Main>()->GetStarCount() : 0;
  // A capture overrides the stars. One or two stars take colour 1, three take colour 0, and none
  // or a capture takes colour 2.
  const char* text = _isBusted ? "BUSTED!" : s == 0 ? "MISS!" : s == 1 ? "NICE!" : s == 2 ? "AWESOME!" : "PERFECT!";
  const size_t colour = _isBusted || s == 0 ? 2 : s == 3 ? 0 : 1;
  endGameText->text = text;
  if (colour < endTextColors.size()) endGameText->color = endTextColors[colour];
  endGameText->gameObject()->SetActive(true);
  if (auto* animator = endGameText->GetComponent<engine::Animator>()) animator->Rebind();
}

void UI_InGame::CallTutoMove() {
  if (tutoMove) tutoMove->SetActive(true);
}

void UI_InGame::CallTutoRelease() {
  if (tutoObjectRelease) tutoObjectRelease->SetActive(true);
}

void UI_InGame::CallDisableTutoRelease() {
  if (tutoObjectRelease) tutoObjectRelease->SetActive(false);
  // Lifts the lock set in AdaptUIOnOpen, even when there is no hint object, so the player is not
  // left unable to move.
  if (Manager_Main* main = engine::Instance<Manager_Main>(); main && main->playerCanMove)
    main->playerCanMove->runtimeValue = true;
}

void UI_InGame::CallTutoCar() {
  ++tutoCarCalls;
  if (tutoCar && !tutoCar->activeInHierarchy()) tutoCar->SetActive(true);
}
