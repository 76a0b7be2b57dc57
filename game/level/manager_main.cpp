/*
 * Carries a level from its start to its result and pays out what was looted. A start clears the
 * last run, lets the generator set up the scene, opens the main screen and begins a generation
 * routine, at whose end the thief may move. Pick-ups raise the run's counters, and the car's
 * departure compares them with the item total to choose between success and game over. The
 * functions that finish a level pay from these counters before they restart, since the restart
 * zeroes them. Level, money, keys and bag progress sit in variable objects outside the run and so
 * carry over.
 */
#include "game/level/manager_main.h"

#include <cmath>

#include "game/actors/arrow_tuto_script.h"
#include "game/actors/camera_script.h"
#include "game/actors/policeman.h"
#include "game/level/level_links.h"
#include "game/level/level_rules.h"
#include "game/level/manager_generator.h"
#include "game/state/manager_ab_test.h"
#include "game/state/storage.h"
#include "game/ui/holder_audio.h"
#include "game/ui/ui_game_over.h"
#include "game/ui/ui_in_game.h"
#include "game/ui/ui_main_scene.h"
#include "game/ui/ui_shops.h"
#include "platform/frame_loop.h"
#include "platform/haptics.h"
#include "platform/material.h"
#include "platform/world.h"

using engine::GameObject;

engine::WorldStatic<engine::Ref<Manager_Main>> Manager_Main::instance;

namespace {

void SendCameraTo(engine::Transform* _mount) {
  if (CameraScript* rig = engine::Instance<CameraScript>()) rig->SetTargetTransform(_mount);
}

// The rig keeps its place in the world when it loses its parent, so the view does not jump.
void DetachCamera() {
  if (CameraScript* rig = engine::Instance<CameraScript>()) rig->transform()->SetParent(nullptr, true);
}

UI_InGame* InGame() { return engine::Instance<UI_InGame>(); }

}  // namespace

void Manager_Main::Awake() {
  // As with the generator, a later controller replaces and destroys an earlier one.
  if (Manager_Main* old = instance->get(); old && old != this) engine::Destroy(old);
  *instance = this;
  engine::Time::SetTargetFrameRate(60);
  screenSizeX = engine::World::Current().screenWidth();
  screenSizeY = engine::World::Current().screenHeight();
}

void Manager_Main::Start() { SendCameraTo(cameraTransformBase.get()); }

// --- Level flow ---

void Manager_Main::StartLevel() {
  // A restart before the last start's thief came out: its generation must not finish on the
  // new level (a second thief, moving before his entrance). The generator stops its own part.
  StopRoutine(levelGeneration_);
  levelGeneration_ = {};
  // The reset must precede the setup: done afterwards it would zero the new item total and destroy
  // the new level's police car.
  ResetGameVariables();
  if (Manager_Generator* generator = engine::Instance<Manager_Generator>()) generator->GenerationSetup();
  if (mainGameScene) mainGameScene->OpenScene();
  // Comes after the setup, whose camera count and patrol paths decide how many routines to
  // reserve.
  CallGameStart();
}

void Manager_Main::InitFunctionOnGameLaunch() { StartLevel(); }

void Manager_Main::CallGameStart() {
  // The floating texts and sparkles of pick-ups come from pools; filled now, not in play.
  constexpr size_t kPickUpEffects = 12;  // a quick hand lifts several within a text's float
  Manager_Storage::Prewarm(scoreObjectInGame, kPickUpEffects);
  Manager_Generator* generator = engine::Instance<Manager_Generator>();
  if (generator) Manager_Storage::Prewarm(generator->psGolden, kPickUpEffects);
  engine::Haptics::ReserveHistory();  // a pick-up's feedback is recorded
  Holder_Audio::FillPool();           // pick-ups, steps and alarms may all sound at once
  // Chases, fades and pick-ups start routines; on top, those of every patrol manned and alerted.
  const size_t alerts = Policeman::AlertsIn(generator ? generator->cameraCount : 0);
  engine::World::Current().ReserveRoutines(64 + currentSplines.size() * Policeman::RoutinesAtOnce(alerts));
  LevelLinks::NotifyGameStart(playerLevel->runtimeValue);
  levelGeneration_ = StartRoutine(LevelGenerationRoutine());
}

// Holds back the special glow and the thief's freedom to move until the activation is over.
// Without a generator it goes straight on.
engine::Routine Manager_Main::LevelGenerationRoutine() {
  if (Manager_Generator* generator = engine::Instance<Manager_Generator>()) {
    const engine::RoutineHandle activation = generator->StartActivation();
    if (activation.isRunning()) co_await activation;
  }
  // The handle is kept so that the next reset can end this glow, which never ends by itself once
  // running.
  specialItemShining_ = StartRoutine(SpecialItemGlow());
  CheckTutorial();
}

// Pays before StartLevel, whose reset clears the loot: 100 in hand and 40 looted, with no bonus,
// leave 140. At the int32 limit both sums simply stay there.
void Manager_Main::EndLevelFunction() {
  playerLevel->runtimeValue = SaturatingAdd(playerLevel->runtimeValue, 1);
  playerMoney->runtimeValue = SaturatingAdd(playerMoney->runtimeValue, CalcTotalValue(false));
  StartLevel();
}

// The loot is paid but the level number stays, so the same level is played again.
void Manager_Main::PlayAgainFunction() {
  playerMoney->runtimeValue = SaturatingAdd(playerMoney->runtimeValue, CalcTotalValue(false));
  StartLevel();
}

// Neither pays nor advances: the loot of the failed run is dropped by the reset.
void Manager_Main::RetryFunction() { StartLevel(); }

// Pays the doubled total and saves at once, before the new level starts.
void Manager_Main::EndLevelBossRewardFunction() {
  playerLevel->runtimeValue = SaturatingAdd(playerLevel->runtimeValue, 1);
  playerMoney->runtimeValue = SaturatingAdd(playerMoney->runtimeValue, CalcTotalValue(true));
  if (savable) savable->Save();
  StartLevel();
}

bool Manager_Main::IsBossLevel() const {
  return IsBossLevelNumber(playerLevel->runtimeValue, Manager_ABTest::BonusLevelOn());
}

void Manager_Main::CallCarDeparture() { StartRoutine(CarDepartureRoutine()); }

// The result is decided 1.5 s after the departure begins, once both car animations have been
// triggered.
engine::Routine Manager_Main::CarDepartureRoutine() {
  LevelLinks::PlayHaptic(LevelHaptic::HeavyImpact);
  if (UI_InGame* hud = InGame()) hud->CallEndText(false);
  SendCameraTo(cameraTransformBase.get());
  // Hidden, not destroyed: the reference stays valid until a reset or a new thief removes him.
  if (playerInstance) playerInstance->SetActive(false);
  LevelLinks::SetAnimatorTrigger(playerCar.get(), "Boing", false);
  co_await engine::WaitSeconds{0.5f};
  LevelLinks::SetAnimatorTrigger(playerCar.get(), "Victory", false);
  co_await engine::WaitSeconds{1.0f};
  // The pass mark is also the limit of the first star: 5 of 10 items succeed, 4 of 10 fail. The
  // failing branch leaves the interstitial notice to CallGameOver, so each outcome gives it once.
  if (Rate() >= 0.5f) {
    LevelLinks::PlayHaptic(LevelHaptic::Success);
    LevelLinks::NotifyInterstitialOpportunity();
    CallEndGameOrChest();
  } else {
    LevelLinks::PlayHaptic(LevelHaptic::Failure);
    CallGameOver(false);
  }
}

void Manager_Main::CallPoliceCar() { LevelLinks::SetAnimatorTrigger(policeCar.get(), "Police", true); }

// `_isBusted` is false when the thief drove off with less than half the loot.
void Manager_Main::CallGameOver(bool _isBusted) {
  LevelLinks::NotifyInterstitialOpportunity();
  if (gameOverScene) gameOverScene->OpenScene();
  if (UI_GameOver* screen = engine::Instance<UI_GameOver>()) screen->UpdateInterfaceOnOpen(_isBusted);
}

void Manager_Main::CallEndGameOrChest() {
  // Three keys are spent on the chest screen, which then takes the place of the usual end screen.
  if (keyCount->runtimeValue == 3) {
    keyCount->runtimeValue = 0;
    if (chestGameScene) chestGameScene->OpenScene();
  } else if (endGameScene) {
    endGameScene->OpenScene();
  }
}

// Replays the entrance with a new car and, 0.4 s later, a new thief; the level, its loot and its
// police stay as they are.
void Manager_Main::CallResetPlayerIntro() {
  if (UI_MainScene* menu = engine::Instance<UI_MainScene>()) menu->DisableButtons();
  DetachCamera();
  DestroyPlayer();
  if (Manager_Generator* generator = engine::Instance<Manager_Generator>())
    generator->StartRoutine(generator->PlayerAndCarGen());
}

// Replaces only the thief, at once and without the car, so there is no entrance delay.
void Manager_Main::CallRefreshPlayer() {
  DetachCamera();
  DestroyPlayer();
  if (Manager_Generator* generator = engine::Instance<Manager_Generator>()) generator->PlayerGeneration();
}

void Manager_Main::DestroyPlayer() {
  if (!playerInstance) return;
  // The rig rides on the thief once his entrance is over; it must outlive every thief (Back
  // after a car and a character change rebuilds him twice, the second time with the rig on).
  if (CameraScript* rig = engine::Instance<CameraScript>();
      rig && rig->transform()->IsChildOf(playerInstance->transform()))
    rig->transform()->SetParent(nullptr, true);
  engine::Destroy(playerInstance.get());
}

// Lifts the lock that ResetGameVariables sets, as the last step of a level's generation.
void Manager_Main::CheckTutorial() { playerCanMove->runtimeValue = true; }

// Puts the run back to nothing looted and removes its actors. The lasting variables, such as money
// and level, are left alone.
void Manager_Main::ResetGameVariables() {
  playerCanMove->runtimeValue = false;
  tmpGoldenMoney = tmpMoneyCount = tmpNormalMoney = totalItemCount = tmpItemCount = 0;
  DestroyPlayer();
  for (const auto& policeman : policeList)
    if (policeman) engine::Destroy(policeman.get());
  if (policeCar) engine::Destroy(policeCar.get());
  if (UI_InGame* hud = InGame()) hud->ResetProgress();
  // Stopped before the generator blackens the shared loot materials; a glow still running would
  // light them again on the new level.
  if (isLastItemShining) {
    StopRoutine(isLastItemShining);
    isLastItemShining = {};
  }
  StopRoutine(specialItemShining_);
  specialItemShining_ = {};
}

// --- Accounting ---

float Manager_Main::Rate() const { return static_cast<float>(tmpItemCount) / static_cast<float>(totalItemCount); }

// Each amount goes into the total and into one of the two kinds, so normal and golden money add up
// to the total short of saturation.
void Manager_Main::Loot(int _itemValue, bool _isGold) {
  tmpItemCount = SaturatingAdd(tmpItemCount, 1);
  int& kind = _isGold ? tmpGoldenMoney : tmpNormalMoney;
  kind = SaturatingAdd(kind, _itemValue);
  tmpMoneyCount = SaturatingAdd(tmpMoneyCount, _itemValue);
  if (UI_InGame* hud = InGame()) hud->UpdateTmpMoney();
  // Taken after the item is counted, so the tests below already include it.
  levelCompletionRate = Rate();
  // The limit is exclusive: of 20 items the glow starts with the 19th, of 10 only with the last.
  // The running test keeps later pick-ups from starting a second glow.
  if (levelCompletionRate > 0.9f && !isLastItemShining.isRunning()) isLastItemShining = StartRoutine(LastItemsGlow());
  if (UI_InGame* hud = InGame()) hud->CallFillBarRoutine();
  // Half the loot is enough to pass, so from here on the tutorial points the player to the car.
  if (playerLevel->runtimeValue == 0 && levelCompletionRate >= 0.5f) {
    if (UI_InGame* hud = InGame()) hud->CallTutoCar();
    if (playerInstance)
      if (auto* arrow = playerInstance->GetComponentInChildren<ArrowTutoScript>(true)) arrow->DisplayArrow();
  }
}

void Manager_Main::LootKey() {
  keyCount->runtimeValue = SaturatingAdd(keyCount->runtimeValue, 1);
  if (UI_InGame* hud = InGame()) hud->UpdateKey();
  // Tells KeyGeneration that this level's key is taken, should the level be played again.
  lastKeyLevel->runtimeValue = playerLevel->runtimeValue;
}

// Only shows the amount; Loot does the counting, so a text that cannot be made costs no money.
void Manager_Main::PopUpScore(int _itemValue, bool _bigText, const engine::Vector3& _pos,
                              const engine::Color& _textColor) {
  GameObject* text = Manager_Storage::NewInstantiate(scoreObjectInGame);
  if (!text) return;
  LevelLinks::SetFloatingText(text, "+ $ " + std::to_string(_itemValue), _bigText ? 8 : 5, _textColor);
  text->transform()->SetPosition(_pos);
}

void Manager_Main::PopUpKeyText(const engine::Vector3& _pos) {
  GameObject* text = Manager_Storage::NewInstantiate(scoreObjectInGame);
  if (!text) return;
  LevelLinks::SetFloatingText(text, "KEY!", 8, engine::Color::Cyan());
  text->transform()->SetPosition(_pos);
}

// Goes straight to the lasting money, unlike Loot, whose sums wait for the end of the level.
void Manager_Main::AddMoney(int _money) {
  playerMoney->runtimeValue = SaturatingAdd(playerMoney->runtimeValue, _money);
}

// --- Results ---

int Manager_Main::GetStarCount() const {
  // Tested from the top down, so the first limit reached decides: 8 of 10 items give two stars, 7
  // of 10 give one.
  const float rate = Rate();
  if (rate >= 1.0f) return 3;
  if (rate >= 0.75f) return 2;
  if (rate >= 0.5f) return 1;
  return 0;
}

float Manager_Main::GetCompletionRate() const { return Rate(); }

float Manager_Main::GetBagMoneyBonus() const {
  float bonus = 0;
  // Counting starts at 1, so the first bag brings nothing; each further unlocked bag adds a tenth,
  // two of them 0.2.
  if (Manager_Skin* bags = UI_BagShop::Catalogue())
    for (size_t i = 1; i < bags->listOfAllSkins.size(); ++i)
      if (bags->listOfAllSkins[i].relatedVar && bags->listOfAllSkins[i].relatedVar->runtimeValue) bonus += 0.1f;
  return bonus;
}

// Bag bonus and full-clear bonus are both taken from the plain loot, and doubling comes last. For
// 200 looted with a bonus of 0.2: 240, then 440 if nothing was left behind, then 880 when doubled.
int Manager_Main::CalcTotalValue(bool _doubleReward) const {
  int m = tmpMoneyCount;
  // Rounded half to even, as the money has always been counted.
  const float bonus = GetBagMoneyBonus() * static_cast<float>(tmpMoneyCount);
  // Under the default rounding mode a bonus of 2.5 counts as 2 and one of 3.5 as 4.
  m = SaturatingAdd(m, static_cast<int64_t>(std::nearbyint(bonus)));
  if (Rate() >= 1.0f) m = SaturatingAdd(m, tmpMoneyCount);
  if (_doubleReward) m = SaturatingAdd(m, m);
  return m;
}

int Manager_Main::UpdateProgress(bool _reset) {
  if (_reset) {
    bagProgress->runtimeValue = 0;
  } else {
    const Manager_Skin* bags = UI_BagShop::Catalogue();
    const int unlocked = bags ? bags->UnlockCount() : 0;
    // One unlocked bag fills the bar in four steps of 25; two need eight steps of 13, ending at
    // 104; any other count needs nine steps of 12, ending at 108.
    bagProgress->runtimeValue = SaturatingAdd(bagProgress->runtimeValue, unlocked == 1 ? 25 : unlocked == 2 ? 13 : 12);
  }
  return bagProgress->runtimeValue;
}

// --- Fields ---

void Manager_Main::SetPlayer(GameObject* _player) {
  // Setting the same thief again must not destroy him. The old one goes through DestroyPlayer,
  // which saves the camera rig.
  if (playerInstance && playerInstance.get() != _player) DestroyPlayer();
  playerInstance = _player;
}

void Manager_Main::SetPlayerCar(GameObject* _plCar) {
  if (playerCar && playerCar.get() != _plCar) engine::Destroy(playerCar.get());
  playerCar = _plCar;
}

void Manager_Main::SetPoliceList(const std::vector<GameObject*>& _polList) {
  // Only replaces the list; the former policemen are destroyed by the reset at the start of a
  // level.
  policeList.assign(_polList.begin(), _polList.end());
}

// --- Glows ---

namespace {
// One step of a glow: c rises and falls by twice the frame time, turning at 1 and 0 (unclamped).
void StepGlow(float& c, bool& rising) {
  if (rising) {
    // At 60 frames a second a step is about 0.033, so a rise takes half a second and a full pulse
    // one.
    c += 2 * engine::Time::deltaTime();
    if (c >= 1) rising = false;
  } else {
    c -= 2 * engine::Time::deltaTime();
    if (c <= 0) rising = true;
  }
}
}  // namespace

// Pulses in white until the reset stops it. The list also holds materials of earlier levels, which
// are coloured along.
engine::Routine Manager_Main::LastItemsGlow() {
  float c = 0;
  bool rising = true;
  for (;;) {
    StepGlow(c, rising);
    // Looked up anew each frame, as the generator may be gone after a wait.
    if (Manager_Generator* generator = engine::Instance<Manager_Generator>())
      for (const engine::MaterialPtr& m : generator->listOfNewMat) m->SetColor("_EmissionColor", {c, c, c, 1});
    co_await engine::NextFrame{};
  }
}

engine::Routine Manager_Main::SpecialItemGlow() {
  Manager_Generator* generator = engine::Instance<Manager_Generator>();
  // With nothing to light, the routine ends here instead of running idle every frame.
  if (!generator || generator->listOfShinyMat.empty()) co_return;
  float c = 0;
  bool rising = true;
  for (;;) {
    StepGlow(c, rising);
    // Equal red and green without blue make the pulse yellow, which sets special loot apart from
    // the white glow of the last items.
    if (Manager_Generator* g = engine::Instance<Manager_Generator>())
      for (const engine::MaterialPtr& m : g->listOfShinyMat) m->SetColor("_EmissionColor", {c, c, 0, 1});
    co_await engine::NextFrame{};
  }
}
