/*
 * Fills and drives the two screens that close a level. Opening a screen copies the current figures
 * of Manager_Main into its widgets, reports the game's end, and keeps the ad button disabled until
 * the SDK says an ad is available. Plain buttons pass straight on to Manager_Main; ad buttons ask
 * for an ad and act later, in its callback. Those callbacks hold a Ref to the screen and test it
 * first, because the screen may be gone when the answer comes.
 */
#include "game/ui/ui_end_game.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/level/level_rules.h"
#include "game/level/manager_main.h"
#include "game/state/manager_ab_test.h"
#include "game/ui/ui_shops.h"
#include "game/ui/ui_sub_canvas.h"
#include "platform/animation.h"
#include "platform/frame_loop.h"
#include "platform/render_data.h"
#include "sdk/core/velto_sdk.h"

engine::WorldStatic<engine::Ref<UI_GameOver>> UI_GameOver::instance;

namespace {

void SetActive(const engine::Ref<engine::GameObject>& _go, bool _active) {
  if (_go) _go->SetActive(_active);
}

void SetText(const engine::Ref<engine::Text>& _text, const std::string& _value) {
  if (_text) _text->text = _value;
}

// Counts from 0, and is 0 too when the manager or its variable is missing. The SDK gets this raw
// value, while the screen shows it plus one.
int Level() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  return main && main->playerLevel ? main->playerLevel->runtimeValue : 0;
}

void Save() {
  if (Manager_Main* main = engine::Instance<Manager_Main>(); main && main->savable) main->savable->Save();
}

// An ad's result arrives seconds after it was asked for; by then the player may have left the
// screen by another button. The screen acts on it only while it is still showing.
bool Showing(engine::Behaviour* _screen) {
  // A screen without a UI_SubCanvas counts as showing, so its ad results still get through.
  auto* sub = _screen->GetComponent<UI_SubCanvas>();
  return !sub || sub->IsOpen();
}

}  // namespace

// --- UI_EndGame ---

void UI_EndGame::Awake() { SetActive(rewardParent, false); }

void UI_EndGame::UpdateInterfaceOnOpen() {
  // Restarts the animator so that a reopened screen plays its entrance again; UpdateInterface
  // alone refreshes without that.
  if (auto* animator = GetComponent<engine::Animator>()) animator->Rebind();
  UpdateInterface();
}

void UI_EndGame::UpdateInterface() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  if (!main) return;
  const int s = main->GetStarCount();
  const bool boss = main->IsBossLevel();
  SetActive(buttonNormalParent, !boss);
  SetActive(buttonBossParent, boss);
  // An earlier opening may have left a reward panel up. Everything returns to the plain button
  // layout here, and only a full bag bar below swaps the buttons for the reward.
  SetActive(rewardParent, false);
  SetActive(rewardConfirmParent, false);
  SetActive(buttonParents, true);

  UI_BagShop* bagShop = engine::Instance<UI_BagShop>();
  const Skin_Data* nextBag = bagShop ? bagShop->GetNextBag() : nullptr;
  engine::GameObject* progressWidget =
      fillImage && fillImage->transform()->parent() ? fillImage->transform()->parent()->gameObject() : nullptr;
  if (nextBag && Manager_ABTest::BagSystemOn()) {
    if (progressWidget) progressWidget->SetActive(true);
    const int p = main->UpdateProgress(false);
    // Disabled before the question is put: an answer that came at once would otherwise be
    // overwritten. The boss button below follows the same order.
    if (rewardedButton) rewardedButton->interactable = false;
    Velto::VeltoSDK::NotifyRewardedOpportunity([self = engine::Ref<UI_EndGame>(this)](bool _avail) {
      if (self) self->BagRewardCheck(_avail);
    });
    // p is a percentage: 45 fills 0.45 of the image and reads "45%". The text is capped, so 130
    // still reads "100%".
    if (fillImage) fillImage->SetFillAmount(static_cast<float>(p) / 100.0f);
    SetText(fillText, std::to_string(std::min(p, 100)) + "%");
    if (p >= 100) {
      // Removes the model left by an earlier opening, so that two bags do not stand in the same
      // place.
      if (bagParent && bagParent->childCount() > 0) engine::Destroy(bagParent->GetChild(0)->gameObject());
      const engine::PrefabRef model = nextBag->Skin();
      if (engine::GameObject* copy = engine::Instantiate(model, bagParent.get())) {
        copy->transform()->SetLocalPosition({0, 0, 0});
        // The layer is set on each renderer's own object, inactive ones included, so that the
        // whole model is on the UI model layer and not just its root.
        for (auto* r : copy->GetComponentsInChildren<engine::MeshRenderer>(true))
          r->gameObject()->SetLayer(engine::kUiModelLayer);
      }
      SetActive(rewardParent, true);
      SetActive(buttonParents, false);
    }
  } else if (progressWidget) {
    progressWidget->SetActive(false);
  }

  if (rewardedBossButton) rewardedBossButton->interactable = false;
  Velto::VeltoSDK::NotifyRewardedOpportunity([self = engine::Ref<UI_EndGame>(this)](bool _avail) {
    if (self) self->BossRewardCheck(_avail);
  });

  // Widened to 64 bits before adding one, so the largest int level cannot overflow.
  SetText(levelText, "LEVEL " + std::to_string(int64_t{Level()} + 1));
  const bool perfect = s > 2;
  SetText(successText, perfect ? "PERFECT!" : "COMPLETE!");
  if (colorBands.size() >= 2) {
    SetActive(colorBands[0], perfect);
    SetActive(colorBands[1], !perfect);
  }
  // With s = 2, stars 0 and 1 are shown and the rest hidden.
  for (size_t i = 0; i < stars.size(); ++i) SetActive(stars[i], static_cast<int>(i) < s);

  UpdateMoneyLines();
  // Sent on each call of UpdateInterface. Code that only needs fresh money figures should call
  // UpdateMoneyLines, which reports nothing.
  Velto::VeltoSDK::NotifyGameEnd(main->CalcTotalValue(false), true, Level());
}

void UI_EndGame::UpdateMoneyLines() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  if (!main) return;
  const int bag = main->GetTmpMoneyCount();
  SetText(lootValue, "+" + std::to_string(bag));
  SetText(perfectValue, "+" + std::to_string(main->GetStarCount() > 2 ? bag : 0));
  // Rounded to the nearest whole, halves to even by default: a bag of 120 with a bonus of 0.25
  // gives "+30", and 2.5 becomes 2. With three stars the perfect line repeats the bag, "+120".
  const int bonus = static_cast<int>(std::nearbyint(main->GetBagMoneyBonus() * static_cast<float>(bag)));
  SetText(bonusValue, "+" + std::to_string(bonus));
  SetText(totalValue, "+" + std::to_string(main->CalcTotalValue(false)));
}

// Only ever enables; on a false answer the button stays disabled as UpdateInterface left it.
void UI_EndGame::BagRewardCheck(bool _rewardAvail) {
  if (_rewardAvail && rewardedButton) rewardedButton->interactable = true;
}

void UI_EndGame::BossRewardCheck(bool _rewardAvail) {
  if (_rewardAvail && rewardedBossButton) rewardedBossButton->interactable = true;
}

void UI_EndGame::OnContinue() {
  if (Manager_Main* main = engine::Instance<Manager_Main>()) main->EndLevelFunction();
  // Saved last, so that what EndLevelFunction changed is in the save.
  Save();
}

void UI_EndGame::PlayAgain() {
  if (Manager_Main* main = engine::Instance<Manager_Main>()) main->PlayAgainFunction();
  Save();
}

void UI_EndGame::ShowReward() {
  Velto::VeltoSDK::ShowRewarded([self = engine::Ref<UI_EndGame>(this)](bool _state) {
    if (!self) return;
    if (Showing(self.get()))
      self->OnBagRewardedEnd(_state);
    else if (_state)
      self->UnlockBag();  // watched to the end: the bag is his, whatever screen he is on now
  });
}

void UI_EndGame::ShowRewardBoss() {
  // The doubled money starts the next level: never from a screen the player has left.
  Velto::VeltoSDK::ShowRewarded([self = engine::Ref<UI_EndGame>(this)](bool _state) {
    if (self && Showing(self.get())) self->OnBossRewardedEnd(_state);
  });
}

// Reached from OnBagRewardedEnd with either result, so the normal buttons come back whether or not
// the bag was won.
void UI_EndGame::CloseRewardMenu() {
  if (Manager_Main* main = engine::Instance<Manager_Main>()) main->UpdateProgress(true);
  SetActive(rewardParent, false);
  SetActive(buttonParents, true);
}

void UI_EndGame::OnBagRewardedEnd(bool _state) {
  if (_state) {
    // The unlock has to come first, because UpdateMoneyLines reads the bonus and the total afresh.
    UnlockBag();
    UpdateMoneyLines();  // Continue pays the new bag's bonus too
    CloseRewardMenu();
    SetActive(rewardConfirmParent, true);
  } else {
    CloseRewardMenu();
  }
}

void UI_EndGame::OnBossRewardedEnd(bool _state) {
  if (_state) GetBossReward();
  // Disabled after either result; the next UpdateInterface asks the SDK again.
  if (rewardedBossButton) rewardedBossButton->interactable = false;
}

void UI_EndGame::UnlockBag() {
  UI_BagShop* bagShop = engine::Instance<UI_BagShop>();
  // The bag is not remembered from the opening but asked for again, and nothing happens when none
  // is left.
  const Skin_Data* bag = bagShop ? bagShop->GetNextBag() : nullptr;
  if (!bag) return;
  if (bagShop->relatedShop) bagShop->relatedShop->SelectSkin(bag, false);
  if (bag->relatedVar) bag->relatedVar->runtimeValue = true;
}

void UI_EndGame::GetBossReward() {
  // The buttons go first, so that no other one can end the level during the routine's wait of
  // about 0.74 s.
  SetActive(buttonParents, false);
  StartRoutine(BossRewardRoutine());
}

engine::Routine UI_EndGame::BossRewardRoutine() {
  if (Manager_Main* main = engine::Instance<Manager_Main>())
    SetText(totalValue, "+" + std::to_string(main->CalcTotalValue(true)));
  // The coin grows from 1 to 1.2: at e = 0.08 the scale is 1.1. The min makes the last step land
  // on exactly 1.2 however long the frame was. The wait sits in the loop's increment, so the first
  // step is taken without delay.
  for (float e = 0; e < 0.16f; co_await engine::NextFrame{}) {
    e += engine::Time::deltaTime();
    if (coinObjectToScale) coinObjectToScale->SetLocalScale(engine::Vector3(1 + 0.2f * std::min(e / 0.16f, 1.0f)));
  }
  for (float e = 0; e < 0.08f; co_await engine::NextFrame{}) {
    e += engine::Time::deltaTime();
    if (coinObjectToScale) coinObjectToScale->SetLocalScale(engine::Vector3(1.2f - 0.2f * std::min(e / 0.08f, 1.0f)));
  }
  co_await engine::WaitSeconds{0.5f};
  // Looked up again rather than kept across the waits, during which the manager may have gone.
  if (Manager_Main* main = engine::Instance<Manager_Main>()) main->EndLevelBossRewardFunction();
}

// --- UI_GameOver ---

void UI_GameOver::Awake() {
  if (UI_GameOver* old = instance->get(); old && old != this) engine::Destroy(old);
  *instance = this;
}

void UI_GameOver::UpdateInterfaceOnOpen(bool _isBusted) {
  // ShowReward captures this number to tell one opening from the next.
  ++openings;
  wasBusted = _isBusted;
  if (continueButton) continueButton->interactable = false;
  UpdateTexts(_isBusted);
  Manager_Main* main = engine::Instance<Manager_Main>();
  Velto::VeltoSDK::NotifyGameEnd(main ? main->GetTmpMoneyCount() : 0, false, Level());
  Velto::VeltoSDK::NotifyRewardedOpportunity([self = engine::Ref<UI_GameOver>(this)](bool _avail) {
    if (self) self->GameOverRewardCheck(_avail);
  });
}

void UI_GameOver::UpdateTexts(bool _isBusted) {
  SetText(gameOverText, _isBusted ? "You got caught!" : "You need to get more loot!");
  Manager_Main* main = engine::Instance<Manager_Main>();
  int money = main ? main->GetTmpMoneyCount() : 0;
  // A full completion rate doubles the offer: 150 in the bag reads "GET 300$", and below 1.0 it
  // stays 150.
  if (main && main->GetCompletionRate() >= 1.0f) money *= 2;
  SetText(continueButtonText, "SKIP\n& GET " + std::to_string(money) + "$");
}

void UI_GameOver::GameOverRewardCheck(bool _rewardAvail) {
  if (_rewardAvail && continueButton) continueButton->interactable = true;
}

void UI_GameOver::ShowReward() {
  // Either result starts a level: only for this opening of the screen, while it still shows.
  Velto::VeltoSDK::ShowRewarded([self = engine::Ref<UI_GameOver>(this), opening = openings](bool _state) {
    // An ad asked for in opening 3 is ignored if the screen has since been closed and reopened as
    // opening 4, although it is showing again.
    if (self && self->openings == opening && Showing(self.get())) self->OnRewardedEnd(_state);
  });
}

// An ad closed early counts as choosing to try again.
void UI_GameOver::OnRewardedEnd(bool _state) {
  if (_state)
    SkipLevel();
  else
    TryAgain();
}

void UI_GameOver::SkipLevel() {
  if (Manager_Main* main = engine::Instance<Manager_Main>()) main->CallEndGameOrChest();
}

void UI_GameOver::TryAgain() {
  // Must run before RetryFunction, while the level variables still describe the failed run.
  CheckResetKey();
  if (Manager_Main* main = engine::Instance<Manager_Main>()) main->RetryFunction();
}

void UI_GameOver::CheckResetKey() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  if (!main || !main->lastKeyLevel || !main->keyCount || !main->playerLevel) return;
  // Takes back a key gained on the level being retried. With both levels at 7 and 2 keys,
  // lastKeyLevel becomes 6 and keyCount 1; as 6 no longer equals 7, a second call takes nothing
  // more.
  if (main->lastKeyLevel->runtimeValue == main->playerLevel->runtimeValue) {
    main->lastKeyLevel->runtimeValue = SaturatingAdd(main->lastKeyLevel->runtimeValue, -1);
    main->keyCount->runtimeValue = SaturatingAdd(main->keyCount->runtimeValue, -1);
  }
}
