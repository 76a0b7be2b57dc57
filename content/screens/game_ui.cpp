/*
 * Assembles the whole game interface in one pass and returns pointers to its parts in a GameUi.
 * Inside a single hierarchy build it first settles the three switches, screen sets and sounds,
 * then creates the main canvas, event system and haptic service, and last the screens under that
 * canvas. The order matters because later builders receive the earlier results. The same switch
 * objects reach the sounds, the options panel and the haptics, so they all work on one shared
 * state. Shops are built generically and then given their own component, extras and a badge on the
 * main menu.
 */
#include "content/screens/game_ui.h"

#include <algorithm>
#include <memory>

#include "content/screens/store_notice.h"
#include "content/screens/ui_kit.h"
#include "content/screens/ui_motion.h"
#include "game/actors/actor_haptics.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace heist::screens {

using engine::GameObject;

namespace {

// A switch passed in wins, then an asset already registered under the name, and only then is a new
// one created, starting on. Ownership of a new one moves to Resources, so the returned pointer is
// a plain reference that callers must not delete.
Variable_Bool* Switch(Variable_Bool* _given, const std::string& _name) {
  if (_given) return _given;
  if (auto* existing = engine::Resources::Load<Variable_Bool>(_name)) return existing;
  auto v = std::make_unique<Variable_Bool>();
  v->variableName = _name;
  v->InitValue = true;
  return engine::Resources::Add(_name, std::move(v));
}

// Adds the look switch and the social button to the character shop. Without a "SafeArea" child it
// returns early, leaving genderButts and textSkinObj unassigned. The listeners copy the sounds
// because they outlive the builder's local variables.
void AddCharShopExtras(UI_CharShop* _chars, UI_Shop_Functions* _shop, const GameSounds& _sounds) {
  engine::Transform* safe = _shop->transform()->Find("SafeArea");
  if (!safe) return;
  // The gender switch: the button shown offers the other look.
  engine::Button* toFemale = MakeButton("GenderFemale", safe, "SHE", {0, 0}, {40, 330}, {220, 130}, palette::kButtonAlt,
                                        _chars, [_chars, _sounds] {
                                          Click(_sounds);
                                          _chars->SwapGender();
                                        });
  // Occupies the same rectangle as the other button, so the two would overlap if both were
  // visible. Both call the same SwapGender.
  engine::Button* toMale = MakeButton("GenderMale", safe, "HE", {0, 0}, {40, 330}, {220, 130}, palette::kButtonAlt,
                                      _chars, [_chars, _sounds] {
                                        Click(_sounds);
                                        _chars->SwapGender();
                                      });
  // Shown while female: the button back to male, and the reverse.
  _chars->genderButts = {toMale->gameObject(), toFemale->gameObject()};
  GameObject* special = Widget("SpecialSkinText", safe, {1, 0}, {-40, 330}, {560, 130});
  AddImage(special, {0.72f, 0.18f, 0.48f, 1}, "rounded");
  auto* social = special->AddComponent<engine::Button>();
  social->onClick.AddListener(_chars, [_chars, _sounds] {
    Click(_sounds);
    _chars->InstagramButton();
  });
  Label("Text", special->transform(), "FOLLOW US: FREE SKIN!", {0.5f, 0.5f}, {0, 0}, {540, 110}, 44);
  _chars->textSkinObj = special;
}

}  // namespace

GameUi BuildGameUi(const GameUiConfig& _config) {
  GameUi ui;
  engine::BuildHierarchy([&] {
    ui.soundOn = Switch(_config.soundOn, "SoundOn");
    ui.musicOn = Switch(_config.musicOn, "MusicOn");
    ui.hapticOn = Switch(_config.hapticOn, "HapticOn");
    // Each switch is added only if absent, so building the interface again with the same variables
    // doesn't list them twice.
    if (_config.playerInfo)
      for (Variable_Bool* v : {ui.soundOn, ui.musicOn, ui.hapticOn})
        if (std::find(_config.playerInfo->varToSave.begin(), _config.playerInfo->varToSave.end(), v) ==
            _config.playerInfo->varToSave.end())
          _config.playerInfo->varToSave.push_back(v);
    ui.sets = MakeScreenSets();
    ui.sounds = MakeGameSounds(ui.soundOn, ui.musicOn);
    *GameCenterScript::rankingID = _config.leaderboardId;

    // The main canvas: laid out for a 1080×1920 phone and scaled so that the whole of it stays on
    // screen: on a longer phone it gains height, on a tablet width.
    ui.mainCanvas = GameObject::Create(UI_SubCanvas::mainCanvasName);
    engine::RectTransform::Of(ui.mainCanvas);
    ui.mainCanvas->AddComponent<engine::Canvas>();
    auto* scaler = ui.mainCanvas->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    // For example, a 1080×2400 phone gives a 1080×2400 canvas and a 1536×2048 tablet 1440×1920.
    scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
    ui.mainCanvas->AddComponent<FollowScreenSize>();
    ui.eventSystem = GameObject::Create("EventSystem");
    ui.eventSystem->AddComponent<engine::EventSystem>();

    GameObject* haptics = GameObject::Create("HapticFeedbackService");
    ui.haptics = haptics->AddComponent<HapticFeedbackService>();
    ui.haptics->hapticBool = ui.hapticOn;
    *ActorHaptics::hapticBool = ui.hapticOn;  // the actors' and the level flow's feedback

    engine::Transform* main = ui.mainCanvas->transform();
    ui.hud = BuildHud(main);
    // Takes the GameUi itself: it reads the three switches, which must be set by now, and writes
    // gameCenter back.
    ui.mainMenu = BuildMainMenu(main, ui.sets, ui.sounds, ui);
    ui.endGame = BuildEndGame(main, ui.sounds);
    ui.gameOver = BuildGameOver(main, ui.sounds);
    ui.chest = BuildChest(main, ui.sounds);

    UI_Shop_Functions* chars =
        BuildShop(names::kCharShop, "THIEVES", main, _config.characters, ui.sets, ui.sounds, false);
    // The specific shop component sits on the same object as the generic one and reaches it
    // through relatedShop.
    ui.charShop = chars->gameObject()->AddComponent<UI_CharShop>();
    ui.charShop->relatedShop = chars;
    ui.charShop->socialMediaUrl = _config.socialMediaUrl;
    AddCharShopExtras(ui.charShop, chars, ui.sounds);
    UI_Shop_Functions* bags = BuildShop(names::kBagShop, "BAGS", main, _config.bags, ui.sets, ui.sounds, true);
    ui.bagShop = bags->gameObject()->AddComponent<UI_BagShop>();
    ui.bagShop->relatedShop = bags;
    UI_Shop_Functions* cars = BuildShop(names::kCarShop, "CARS", main, _config.cars, ui.sets, ui.sounds, false);
    ui.carShop = cars->gameObject()->AddComponent<UI_CarShop>();
    ui.carShop->relatedShop = cars;

    // A "NEW" badge on each shop button of the menu when something there is affordable.
    for (UI_Shop_Functions* shop : {chars, bags, cars}) {
      // The path must match the names given in BuildMainMenu: canvas name "CharShop" leads to
      // "SafeArea/CharShopButton". If either name changes alone, the lookup fails and that shop
      // simply gets no badge.
      const std::string button = shop->GetComponent<UI_SubCanvas>()->canvasName + "Button";
      engine::Transform* holder = ui.mainMenu->transform()->Find("SafeArea/" + button);
      if (!holder) continue;
      GameObject* badge = Widget("NewBadge", holder, {1, 1}, {10, 10}, {110, 60});
      AddImage(badge, {0.9f, 0.15f, 0.2f, 1}, "rounded")->raycastTarget = false;
      Label("Text", badge->transform(), "NEW", {0.5f, 0.5f}, {0, 0}, {100, 50}, 36);
      badge->SetActive(false);
      shop->newIconGO = badge;
      // The badge starts hidden and is checked again at every opening of the menu. The shop
      // pointer is captured by value since the loop variable is gone by then.
      ui.mainMenu->GetComponent<UI_SubCanvas>()->openEvent.AddListener(shop, [shop] { shop->CheckNewIcon(); });
    }

    ui.loading = BuildLoadingScreen(main);
    BuildStoreNotice(main);
  });
  return ui;
}

}  // namespace heist::screens
