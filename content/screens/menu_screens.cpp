// The loading curtain, the main menu and the in-game HUD.
#include "content/screens/game_ui.h"
#include "content/screens/ui_kit.h"
#include "content/screens/ui_motion.h"
#include "game/level/manager_main.h"
#include "game/ui/ui_effects.h"
#include "platform/animation.h"
#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/input.h"

namespace heist::screens {

using engine::GameObject;
using engine::Vector2;

namespace {

/// The release hint of the second level goes when the finger is lifted, as it asks, or by itself
/// after a moment; then the thief may move again.
class ReleaseHint : public engine::Behaviour {
 public:
  engine::Ref<UI_InGame> hud;
  float patience = 2.5f;
  void OnEnable() override { StartRoutine(Wait()); }

 private:
  engine::Routine Wait() {
    const float until = engine::Time::time() + patience;
    co_await engine::WaitUntil{[until] { return engine::Input::GetMouseButtonUp(0) || engine::Time::time() >= until; }};
    if (hud) hud->CallDisableTutoRelease();
  }
};

}  // namespace

UI_LoadingScreen* BuildLoadingScreen(engine::Transform* _mainCanvas) {
  GameObject* curtain = Stretched(UI_SubCanvas::loadingScreenName, _mainCanvas);
  auto* canvas = curtain->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = 100;  // over every screen
  AddImage(curtain, {0.08f, 0.1f, 0.22f, 1});
  curtain->AddComponent<engine::CanvasGroup>();
  // A night street: the sky darker at the top, a moon, the houses' roofs along the bottom.
  GameObject* sky = Widget("Sky", curtain->transform(), {0.5f, 1}, {0, 0}, {4000, 900});
  AddImage(sky, {0.05f, 0.06f, 0.15f, 1})->raycastTarget = false;
  GameObject* moon = Widget("Moon", curtain->transform(), {0.5f, 0.5f}, {280, 560}, {200, 200});
  AddImage(moon, {1, 0.95f, 0.75f, 1}, "circle")->raycastTarget = false;
  const float roofs[][3] = {{-420, 260, 300}, {-130, 340, 260}, {170, 230, 320}, {450, 300, 240}};
  for (int i = 0; i < 4; ++i) {
    GameObject* house = Widget("House" + std::to_string(i + 1), curtain->transform(), {0.5f, 0}, {roofs[i][0], 0},
                               {roofs[i][2], roofs[i][1] + 200});
    AddImage(house, {0.04f, 0.05f, 0.1f, 1}, "rounded")->raycastTarget = false;
    GameObject* window = Widget("Window", house->transform(), {0.5f, 1}, {0, -80}, {70, 70});
    AddImage(window, i % 2 ? palette::kGold : engine::Color(0.16f, 0.2f, 0.34f, 1), "rounded")->raycastTarget = false;
  }
  GameObject* bag = Widget("Bag", curtain->transform(), {0.5f, 0.5f}, {0, 330}, {260, 260});
  AddImage(bag, {0.78f, 0.6f, 0.38f, 1}, "bag")->raycastTarget = false;
  Title("Title", curtain->transform(), "HEIST", {0.5f, 0.5f}, {0, 60}, {900, 260}, 240, palette::kGold);
  // Progress: the bar fills while the game gets ready behind the curtain.
  GameObject* bar = Widget("Progress", curtain->transform(), {0.5f, 0.5f}, {0, -140}, {640, 44});
  AddImage(bar, {0.02f, 0.03f, 0.08f, 1}, "rounded")->raycastTarget = false;
  GameObject* fill = Stretched("Fill", bar->transform());
  engine::Image* fillImage = AddImage(fill, palette::kGold, "rounded");
  fillImage->type = engine::ImageType::Filled;
  fillImage->SetFillAmount(0);
  fill->AddComponent<FillOverTime>()->image = fillImage;
  Label("Hint", curtain->transform(), "Loading...", {0.5f, 0.5f}, {0, -230}, {900, 90}, 52, palette::kMuted);
  auto* animator = curtain->AddComponent<engine::Animator>();
  animator->controller = "LoadingCurtain";
  animator->AddParameter("Open", engine::AnimatorParameterType::Trigger);
  animator->AddParameter("Close", engine::AnimatorParameterType::Trigger);
  return curtain->AddComponent<UI_LoadingScreen>();
}

UI_MainScene* BuildMainMenu(engine::Transform* _mainCanvas, const ScreenSets& _sets, const GameSounds& _sounds,
                            GameUi& _ui) {
  ScreenShell shell = MakeScreen(names::kMainMenu, _mainCanvas, ClassicOpen::None, engine::Color::Clear(), 10);
  auto* menu = shell.panel->AddComponent<UI_MainScene>();
  engine::Transform* safe = shell.safe->transform();
  const GameSounds sounds = _sounds;

  // Money, top right; the boss badge under it.
  GameObject* money = Widget("Money", safe, {1, 1}, {-30, -30}, {360, 110});
  AddImage(money, palette::kPanel, "rounded");
  GameObject* coin = Widget("Coin", money->transform(), {0, 0.5f}, {14, 0}, {82, 82});
  AddImage(coin, palette::kGold, "coin")->raycastTarget = false;
  menu->totalGoldText = Title("TotalGold", money->transform(), "0", {1, 0.5f}, {-24, 0}, {240, 90}, 70);
  menu->totalGoldText->alignment = engine::TextAnchor::MiddleRight;
  // The logo and the level to play, under the top bar.
  Title("Logo", safe, "HEIST", {0.5f, 1}, {0, -150}, {700, 180}, 170, palette::kGold)->dropShadow = true;
  GameObject* levelPill = Widget("LevelPill", safe, {0.5f, 1}, {0, -330}, {340, 90});
  AddImage(levelPill, palette::kPanel, "rounded");
  engine::Text* levelText = Title("LevelText", levelPill->transform(), "LEVEL 1", {0.5f, 0.5f}, {0, 0}, {320, 80}, 60);
  GameObject* badge = Widget("BossBadge", safe, {0.5f, 1}, {0, -430}, {440, 96});
  AddImage(badge, {0.85f, 0.15f, 0.2f, 1}, "rounded");
  Title("Text", badge->transform(), "BOSS LEVEL", {0.5f, 0.5f}, {0, 0}, {420, 86}, 64);
  menu->bonusLevelObject = badge;

  // The hint that tells the player how to start, low on the lawn under the car, clear of the
  // house, the police and the thief.
  GameObject* hint = Widget("MoveTuto", safe, {0.5f, 0}, {0, 430}, {820, 110});
  AddImage(hint, {0.05f, 0.06f, 0.1f, 0.72f}, "rounded")->raycastTarget = false;
  Label("Text", hint->transform(), "HOLD AND DRAG TO MOVE", {0.5f, 0.5f}, {0, 0}, {780, 100}, 56);
  hint->SetActive(false);
  menu->moveTutoObject = hint;

  // Shop buttons along the bottom, within thumb reach.
  auto open = [sounds](Holder_UIScene* _set) {
    return [sounds, _set] {
      Click(sounds);
      if (_set) _set->OpenScene();
    };
  };
  engine::Button* chars = MakeButton("CharShopButton", safe, "THIEF", {0.5f, 0}, {-330, 200}, {300, 200},
                                     palette::kButton, menu, open(_sets.charShop));
  engine::Button* bags = MakeButton("BagShopButton", safe, "BAGS", {0.5f, 0}, {0, 200}, {300, 200}, palette::kButton,
                                    menu, open(_sets.bagShop));
  engine::Button* cars = MakeButton("CarShopButton", safe, "CARS", {0.5f, 0}, {330, 200}, {300, 200}, palette::kButton,
                                    menu, open(_sets.carShop));
  menu->charSkinButton = chars->gameObject();
  menu->bagSkinButton = bags->gameObject();

  // Options, top left, and its panel.
  engine::Button* options =
      MakeButton("OptionsButton", safe, "", {0, 1}, {30, -30}, {130, 130}, palette::kButtonAlt, menu, [menu, sounds] {
        Click(sounds);
        menu->OnOptionMenu();
      });
  GameObject* gear = Widget("Icon", options->transform(), {0.5f, 0.5f}, {0, 0}, {84, 84});
  AddImage(gear, palette::kText, "gear")->raycastTarget = false;
  // Clear of the level badge above it and the move hint below it on a phone.
  GameObject* opt = Widget("Options", safe, {0.5f, 0.5f}, {0, 60}, {820, 900});
  AddImage(opt, palette::kCard, "rounded");
  Title("Title", opt->transform(), "OPTIONS", {0.5f, 1}, {0, -50}, {760, 120}, 100);
  menu->optParent = opt;

  // Every row alike: its name at the left, a switch at the right that shows the state.
  auto row = [&](GameObject* _row, const std::string& _label) {
    AddImage(_row, palette::kButtonAlt, "rounded");
    Label("Label", _row->transform(), _label, {0, 0.5f}, {40, 0}, {400, 110}, 56)->alignment =
        engine::TextAnchor::MiddleLeft;
  };
  auto inverse = [menu, sounds] {
    Click(sounds);
    menu->InverseHaptic();
  };
  // The switch the player uses, in the options. The screen also knows a quick vibration button
  // beside the options button, which it keeps hidden at every opening.
  GameObject* hapticRow = Widget("HapticSwitch", opt->transform(), {0.5f, 1}, {0, -220}, {660, 150});
  row(hapticRow, "VIBRATION");
  auto* haptic = hapticRow->AddComponent<engine::Button>();
  haptic->onClick.AddListener(menu, inverse);
  GameObject* on = Widget("HaptOn", hapticRow->transform(), {1, 0.5f}, {-36, 0}, {150, 80});
  AddImage(on, palette::kReward, "switch_on")->raycastTarget = false;
  GameObject* off = Widget("HaptOff", hapticRow->transform(), {1, 0.5f}, {-36, 0}, {150, 80});
  AddImage(off, palette::kReward, "switch_off")->raycastTarget = false;
  menu->haptOn = on;
  menu->haptOff = off;
  engine::Button* quick =
      MakeButton("HapticButton", safe, "~", {0, 1}, {350, -30}, {130, 130}, palette::kButtonAlt, menu, inverse);
  menu->hapticButton = quick->gameObject();
  menu->hapticVar = _ui.hapticOn;

  // Sound and music follow their saved switches.
  auto switchRow = [&](const std::string& _name, const std::string& _label, float _y, Variable_Bool* _var,
                       Holder_Audio* _music) {
    GameObject* r = Widget(_name, opt->transform(), {0.5f, 1}, {0, _y}, {660, 150});
    row(r, _label);
    auto* toggle = r->AddComponent<engine::Toggle>();
    GameObject* track = Widget("Off", r->transform(), {1, 0.5f}, {-36, 0}, {150, 80});
    AddImage(track, palette::kReward, "switch_off")->raycastTarget = false;
    GameObject* mark = Widget("Check", r->transform(), {1, 0.5f}, {-36, 0}, {150, 80});
    toggle->graphic = AddImage(mark, palette::kReward, "switch_on");
    toggle->SetIsOnWithoutNotify(_var && _var->runtimeValue);
    toggle->onValueChanged.AddListener(menu, [_var, _music, sounds](bool _on) {
      if (_var) _var->runtimeValue = _on;
      if (_music) _music->InvertMusicState();
      Click(sounds);
      if (Manager_Main* main = engine::Instance<Manager_Main>(); main && main->savable) main->savable->Save();
    });
  };
  switchRow("SoundToggle", "SOUND", -390, _ui.soundOn, nullptr);
  switchRow("MusicToggle", "MUSIC", -560, _ui.musicOn, _sounds.music);

  MakeButton("CloseOptions", opt->transform(), "CLOSE", {0.5f, 0}, {0, 50}, {420, 130}, palette::kButton, menu,
             [menu, sounds] {
               Click(sounds);
               menu->OnMainMenu();
             });

  // The leaderboard button shows once the player is signed in.
  auto* gameCenter = shell.panel->AddComponent<GameCenterScript>();
  engine::Button* ranking = MakeButton("RankingButton", safe, "", {0, 1}, {190, -30}, {130, 130}, palette::kButtonAlt,
                                       gameCenter, [gameCenter] { gameCenter->ShowLeaderboard(); });
  GameObject* cup = Widget("Icon", ranking->transform(), {0.5f, 0.5f}, {0, 0}, {84, 84});
  AddImage(cup, palette::kGold, "trophy")->raycastTarget = false;
  ranking->gameObject()->SetActive(false);
  gameCenter->rankingButton = ranking->gameObject();
  _ui.gameCenter = gameCenter;

  menu->menuButtons = {chars, bags, cars, options, ranking};
  shell.sub->openEvent.AddListener(menu, [menu] { menu->OnCanvaOpen(); });
  shell.sub->openEvent.AddListener(menu, [levelText] {
    Manager_Main* main = engine::Instance<Manager_Main>();
    // Shown from 1; widened first, as a saved level may stand at the top of its range.
    if (main && main->playerLevel)
      levelText->text = "LEVEL " + std::to_string(static_cast<int64_t>(main->playerLevel->runtimeValue) + 1);
  });
  // The music starts with the first menu (if its switch is on) and then loops for the whole run.
  if (Holder_Audio* music = _sounds.music)
    shell.sub->openEvent.AddListener(menu, [music] {
      if (!*Holder_Audio::_musicSource) music->InvertMusicState();
    });
  shell.sub->openEvent.AddListener(gameCenter, [gameCenter] { gameCenter->OnOpenCanvas(); });
  return menu;
}

UI_InGame* BuildHud(engine::Transform* _mainCanvas) {
  ScreenShell shell = MakeScreen(names::kInGame, _mainCanvas, ClassicOpen::None, engine::Color::Clear(), 5);
  auto* hud = shell.panel->AddComponent<UI_InGame>();
  engine::Transform* safe = shell.safe->transform();

  hud->levelText = Title("LevelText", safe, "LEVEL 1", {0.5f, 1}, {0, -30}, {600, 100}, 76);
  hud->levelText->dropShadow = true;

  // The loot bar with its stars at 50, 75 and 100 %: each has a dark slot and turns gold, a colour
  // the bar's own fill does not use, the moment it is earned.
  GameObject* bar = Widget("ProgressBar", safe, {0.5f, 1}, {0, -150}, {500, 60});
  AddImage(bar, palette::kPanel, "rounded");
  GameObject* fill = Stretched("Fill", bar->transform());
  hud->fillImage = AddImage(fill, {0.35f, 0.85f, 1, 1}, "rounded");
  hud->fillImage->type = engine::ImageType::Filled;
  hud->fillImage->SetFillAmount(0);
  GameObject* ps = Widget("ProgressParticles", bar->transform(), {0.5f, 0.5f}, {-250, 0}, {60, 60});
  AddImage(ps, {1, 1, 1, 0.85f}, "sparkle")->raycastTarget = false;
  ps->transform()->SetLocalPosition({-250, 0, 0});
  hud->psProgress = ps;
  const float starX[] = {0, 125, 250};
  for (int i = 0; i < 3; ++i) {
    GameObject* slot =
        Widget("StarSlot" + std::to_string(i + 1), bar->transform(), {0.5f, 0.5f}, {starX[i], 0}, {84, 84});
    AddImage(slot, {0.05f, 0.06f, 0.1f, 1}, "star")->raycastTarget = false;
    GameObject* star = Widget("Star" + std::to_string(i + 1), bar->transform(), {0.5f, 0.5f}, {starX[i], 0}, {84, 84});
    AddImage(star, palette::kGold, "star")->raycastTarget = false;
    star->AddComponent<UI_ScaleOnEnable>();  // pops as it is earned
    star->SetActive(false);
    hud->stars.emplace_back(star);
  }

  // Bag money, top left, with the bag that shakes at each pick-up and a count that runs up to it.
  GameObject* bag = Widget("Bag", safe, {0, 1}, {30, -240}, {300, 116});
  AddImage(bag, palette::kPanel, "rounded");
  auto* wooble = bag->AddComponent<engine::Animator>();
  wooble->controller = "BagIcon";
  wooble->AddParameter("Wooble", engine::AnimatorParameterType::Trigger);
  hud->bagAnimatorWooble = wooble;
  GameObject* bagIcon = Widget("BagIcon", bag->transform(), {0, 0.5f}, {12, 4}, {96, 96});
  AddImage(bagIcon, {0.78f, 0.6f, 0.38f, 1}, "bag")->raycastTarget = false;
  auto* shake = bagIcon->AddComponent<ShakeOnChange>();
  shake->changes = [hud] { return hud->moneyRefreshes; };
  hud->bagGoldText = Label("BagGold", bag->transform(), "0", {1, 0.5f}, {-22, 0}, {180, 96}, 64, palette::kGold);
  hud->bagGoldText->alignment = engine::TextAnchor::MiddleRight;
  engine::Text* shown =
      Title("BagGoldShown", bag->transform(), "0", {1, 0.5f}, {-22, 0}, {180, 96}, 72, palette::kGold);
  shown->alignment = engine::TextAnchor::MiddleRight;
  auto* countUp = shown->gameObject()->AddComponent<CountUpText>();
  countUp->source = hud->bagGoldText;
  countUp->duration = 0.45f;
  GameObject* keys = Widget("Keys", safe, {1, 1}, {-30, -240}, {300, 100});
  hud->keysParent = keys;
  for (int i = 0; i < 3; ++i) {
    GameObject* key = Widget("Key" + std::to_string(i + 1), keys->transform(), {0, 0.5f}, {i * 100.0f, 0}, {90, 90});
    AddImage(key, palette::kGold, "key")->raycastTarget = false;
    key->SetActive(false);
    hud->keys.emplace_back(key);
  }

  // The judgement, high under the bar where no wall sits behind it, with its appearance animation.
  hud->endGameText = Title("EndGameText", safe, "", {0.5f, 1}, {0, -400}, {1000, 220}, 170);
  hud->endGameText->dropShadow = true;
  auto* appear = hud->endGameText->gameObject()->AddComponent<engine::Animator>();
  appear->controller = "EndText";
  hud->endGameText->gameObject()->SetActive(false);
  hud->endTextColors = {palette::kGold, {0.45f, 0.9f, 1, 1}, {1, 0.25f, 0.25f, 1}};

  // Tutorial hints near the bottom, where the finger is.
  GameObject* move = Widget("TutoMove", safe, {0.5f, 0}, {0, 200}, {820, 120});
  AddImage(move, {0.05f, 0.06f, 0.1f, 0.72f}, "rounded")->raycastTarget = false;
  Label("Text", move->transform(), "HOLD AND DRAG TO MOVE", {0.5f, 0.5f}, {0, 0}, {780, 110}, 58);
  move->SetActive(false);
  hud->tutoMove = move;
  GameObject* car = Widget("TutoCar", safe, {0.5f, 0}, {0, 200}, {820, 120});
  AddImage(car, {0.05f, 0.06f, 0.1f, 0.72f}, "rounded")->raycastTarget = false;
  Label("Text", car->transform(), "BACK TO YOUR CAR!", {0.5f, 0.5f}, {0, 0}, {780, 110}, 58);
  car->SetActive(false);
  hud->tutoCar = car;
  // The car hint has done its work once the run is judged.
  car->AddComponent<HideWhileShown>()->shown = hud->endGameText->gameObject();
  // The release hint stands high, away from the thief at his car that it talks about.
  GameObject* release = Widget("TutoRelease", safe, {0.5f, 1}, {0, -330}, {900, 300});
  AddImage(release, palette::kPanel, "rounded")->raycastTarget = false;
  Label("Text", release->transform(), "LET GO TO HIDE\nIN YOUR BOX!", {0.5f, 0.5f}, {0, 0}, {840, 240}, 66);
  release->AddComponent<ReleaseHint>()->hud = hud;
  release->SetActive(false);
  hud->tutoObjectRelease = release;

  shell.sub->openEvent.AddListener(hud, [hud] { hud->AdaptUIOnOpen(); });
  return hud;
}

}  // namespace heist::screens
