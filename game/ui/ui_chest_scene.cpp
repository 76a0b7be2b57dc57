/*
 * Runs the chest screen from set-up to the move to the end-game screens. SetUp resets the last
 * visit, picks the big prize, fills the reward list and starts the turning routine. A click on a
 * chest asks the screen for a reward, which costs a key and is credited at once; the chest then
 * shows coins or a model. UpdateKeys derives the icons and buttons from the key count and the
 * number of chests opened, so it must follow a change to either.
 */
#include "game/ui/ui_chest_scene.h"

#include <string>

#include "game/level/manager_main.h"
#include "game/ui/ui_shops.h"
#include "game/ui/ui_sub_canvas.h"
#include "platform/animation.h"
#include "platform/frame_loop.h"
#include "platform/random.h"
#include "sdk/core/velto_sdk.h"

engine::WorldStatic<engine::Ref<UI_ChestScene>> UI_ChestScene::instance;

namespace {

void SetActive(const engine::Ref<engine::GameObject>& _go, bool _active) {
  if (_go) _go->SetActive(_active);
}
void Show(const engine::Ref<engine::Button>& _button, bool _active) {
  if (_button) _button->gameObject()->SetActive(_active);
}

// The local pose is zeroed so that the copy sits exactly where its parent is, whatever pose the
// template had. Returns null when nothing was instantiated, which both callers check.
engine::GameObject* PlaceCopy(const engine::PrefabRef& _model, engine::Transform* _parent) {
  engine::GameObject* copy = engine::Instantiate(_model, _parent);
  if (!copy) return nullptr;
  copy->transform()->SetLocalPosition({0, 0, 0});
  copy->transform()->SetLocalRotation(engine::IdentityRotation());
  copy->transform()->SetLocalScale({1, 1, 1});
  return copy;
}

}  // namespace

void UI_ChestScene::Awake() {
  if (UI_ChestScene* old = instance->get(); old && old != this) engine::Destroy(old);
  *instance = this;
  chestButt.clear();
  for (UI_ChestButton* b : gameObject()->GetComponentsInChildren<UI_ChestButton>(true)) chestButt.emplace_back(b);
  for (const auto& b : chestButt) b->gameObject()->SetActive(false);
}

void UI_ChestScene::SetUp() {
  // Reset has to run before SelectNextSkin: it destroys the old prize model and hides the money
  // prize, and would undo the new choice if it came later.
  Reset();
  SelectNextSkin();
  for (int i = 0; i < keyCount && i < static_cast<int>(keyIcons.size()); ++i)
    SetActive(keyIcons[static_cast<size_t>(i)], true);
  for (const auto& b : chestButt)
    if (b) b->Init();
  // One entry per chest, so the count must match kChestCount. The eight money prizes add up to
  // 3850; the 0 becomes the skin or specialMoney.
  rewardList = {0, 250, 250, 250, 500, 500, 500, 800, 800};
  Show(getKeyButton, false);
  Show(noThanksButton, false);
  Show(continueButton, false);
  SetActive(pickHint, true);
  // The answer may come after the screen is gone, so the callback holds a Ref and does nothing
  // once that is null.
  Velto::VeltoSDK::NotifyRewardedOpportunity([self = engine::Ref<UI_ChestScene>(this)](bool _success) {
    if (self) self->ChestRewardCheck(_success);
  });
  // A second routine running beside the first would turn the models at double speed.
  if (turning_) StopRoutine(turning_);
  turning_ = StartRoutine(TurnModels());
}

void UI_ChestScene::Reset() {
  // Adds nothing; it is called to refresh the money shown.
  UpdateMoney(0);
  if (goldSpecialPrize) {
    if (auto* text = goldSpecialPrize->GetComponentInChildren<engine::Text>(true))
      text->text = std::to_string(specialMoney);
    goldSpecialPrize->SetActive(false);
  }
  totalTry = 0;
  keyCount = 3;
  if (charPrize) engine::Destroy(charPrize.get());
  charPrize = nullptr;
  for (size_t i = 0; i < 3 && i < keyIcons.size(); ++i) SetActive(keyIcons[i], false);
  for (const auto& b : chestButt)
    if (b) b->gameObject()->SetActive(true);
  // The button stays unclickable until ChestRewardCheck hears that a rewarded ad is available.
  if (getKeyButton) getKeyButton->interactable = false;
}

void UI_ChestScene::SelectNextSkin() {
  UI_CharShop* chars = engine::Instance<UI_CharShop>();
  // Null, when there is no shop or no skin to offer, also tells ButtonFunction to pay the big
  // prize in money.
  relatedSkinData = chars ? chars->GetNextSkin() : nullptr;
  if (!relatedSkinData) {
    SetActive(goldSpecialPrize, true);
    return;
  }
  engine::GameObject* copy = PlaceCopy(relatedSkinData->Skin(), prizeTransform.get());
  if (!copy) return;
  if (auto* animator = copy->GetComponent<engine::Animator>()) animator->SetEnabled(false);
  engine::SetLayerRecursively(copy, prizeTransform ? prizeTransform->gameObject()->layer() : engine::kUiModelLayer);
  charPrize = copy;
}

// Takes a key without checking that there is one, so the caller must ask CanOpenChest first.
engine::PrefabRef UI_ChestScene::ButtonFunction(int& _Money) {
  keyCount -= 1;
  totalTry += 1;
  UpdateKeys();
  _Money = 0;
  if (rewardList.empty()) return {};
  // The drawn entry is erased, so each reward is paid at most once. The big prize has a chance of
  // 1 in 9 on the first chest, 1 in 8 on the second if still there, and so on.
  const int index = engine::Random::Range(0, static_cast<int>(rewardList.size()));
  int amount = rewardList[static_cast<size_t>(index)];
  rewardList.erase(rewardList.begin() + index);
  // _Money stays 0 on this path, which is how OnClickFunction knows to show a model instead of
  // coins.
  if (amount == 0 && relatedSkinData) {
    if (relatedSkinData->relatedVar) relatedSkinData->relatedVar->runtimeValue = true;
    if (UI_CharShop* chars = engine::Instance<UI_CharShop>(); chars && chars->relatedShop)
      chars->relatedShop->SelectSkin(relatedSkinData, false);
    return relatedSkinData->Skin();
  }
  if (amount == 0) amount = specialMoney;
  _Money = amount;
  UpdateMoney(amount);
  return {};
}

void UI_ChestScene::UpdateMoney(int _money) {
  Manager_Main* main = engine::Instance<Manager_Main>();
  if (main) main->AddMoney(_money);
  if (goldCount && main && main->playerMoney) goldCount->text = std::to_string(main->playerMoney->runtimeValue);
}

void UI_ChestScene::UpdateKeys() {
  for (size_t i = 0; i < keyIcons.size(); ++i) SetActive(keyIcons[i], static_cast<int>(i) < keyCount);
  SetActive(pickHint, keyCount > 0 && totalTry < static_cast<int>(kChestCount));
  // Every chest open: on to the next level, even with keys to spare (a key reward that came late,
  // or twice, would otherwise leave the screen without a button).
  if (totalTry >= static_cast<int>(kChestCount)) {
    Show(noThanksButton, false);
    Show(getKeyButton, false);
    Show(continueButton, true);
    return;
  }
  if (keyCount <= 0) {
    Show(noThanksButton, true);
    Show(getKeyButton, true);
  }
  // Refills happen at 0 keys and bring the count to 3, so this hides the offer again. At 1 or 2
  // keys the buttons are left as they are, already hidden.
  if (keyCount == 3) {
    Show(noThanksButton, false);
    Show(getKeyButton, false);
  }
}

void UI_ChestScene::ShowKeyReward() {
  Velto::VeltoSDK::ShowRewarded([self = engine::Ref<UI_ChestScene>(this)](bool _rewEnd) {
    if (self) self->GetMoreKeys(_rewEnd);
  });
}

void UI_ChestScene::GetMoreKeys(bool _rewEnd) {
  // Keys only while chests are left to open and none is in hand: the screen offers them then.
  if (!_rewEnd || keyCount > 0 || totalTry >= static_cast<int>(kChestCount)) return;
  // The count goes from 0 to 3. Opening all nine chests therefore takes two refills: 3 + 3 + 3.
  keyCount += 3;
  UpdateKeys();
}

void UI_ChestScene::ChestRewardCheck(bool _success) {
  if (_success && getKeyButton) getKeyButton->interactable = true;
}

void UI_ChestScene::OnClickNext() {
  if (charPrize) engine::Destroy(charPrize.get());
  charPrize = nullptr;
  for (const auto& b : chestButt)
    if (b) b->gameObject()->SetActive(false);
  if (turning_) StopRoutine(turning_);
  turning_ = {};
  Manager_Main* main = engine::Instance<Manager_Main>();
  if (main && main->endGameScene) main->endGameScene->OpenScene();
}

engine::Routine UI_ChestScene::TurnModels() {
  // Without a UI_SubCanvas on this object the routine has no end of its own and runs until it is
  // stopped.
  auto* screen = GetComponent<UI_SubCanvas>();
  for (;;) {
    co_await engine::NextFrame{};
    // Ends with the screen, however it was closed.
    if (screen && !screen->IsOpen()) co_return;
    // One full turn takes six seconds at any frame rate; a frame of 0.05 s turns the models by 3
    // degrees.
    const float degrees = 60 * engine::Time::deltaTime();
    if (charPrize) charPrize->transform()->Rotate({0, degrees, 0});
    for (const auto& b : chestButt)
      if (b && b->gameObject()->activeInHierarchy()) b->Turn(degrees);
  }
}

// --- UI_ChestButton ---

void UI_ChestButton::Init() {
  // Puts the chest back to closed and clickable, and removes the model won on an earlier visit.
  if (selfButton) selfButton->interactable = true;
  if (modelParent) modelParent->gameObject()->SetActive(false);
  SetActive(coinParent, false);
  SetActive(lockParent, true);
  if (modelInst) engine::Destroy(modelInst.get());
  modelInst = nullptr;
}

void UI_ChestButton::OnClickFunction() {
  UI_ChestScene* screen = engine::Instance<UI_ChestScene>();
  if (!screen || !screen->CanOpenChest()) return;
  int amount = 0;
  const engine::PrefabRef prize = screen->ButtonFunction(amount);
  // A chest opens once; it becomes clickable again in Init.
  if (selfButton) selfButton->interactable = false;
  SetActive(lockParent, false);
  if (amount != 0) {
    SetActive(coinParent, true);
    if (coinParent)
      if (auto* text = coinParent->GetComponentInChildren<engine::Text>(true)) text->text = std::to_string(amount);
    if (modelParent) modelParent->gameObject()->SetActive(false);
    return;
  }
  if (!modelParent) return;
  modelParent->gameObject()->SetActive(true);
  // Falls back to modelParent itself when it has no child to hold the model.
  engine::Transform* holder = modelParent->childCount() > 0 ? modelParent->GetChild(0) : modelParent.get();
  if (engine::GameObject* copy = PlaceCopy(prize, holder)) {
    if (auto* animator = copy->GetComponent<engine::Animator>()) animator->SetEnabled(false);
    engine::SetLayerRecursively(copy, holder->gameObject()->layer());
    modelInst = copy;
  }
}

void UI_ChestButton::Turn(float _degrees) {
  if (chestMesh) chestMesh->Rotate({0, _degrees, 0});
  if (modelInst) modelInst->transform()->Rotate({0, _degrees, 0});
}
