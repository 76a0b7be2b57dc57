// The end-of-level, game-over and chest screens.
#include "content/screens/game_ui.h"
#include "content/screens/ui_kit.h"
#include "game/ui/ui_effects.h"
#include "game/ui/ui_timed_cinematic.h"
#include "platform/animation.h"
#include "platform/game_object.h"

namespace heist::screens {

using engine::GameObject;
using engine::Transform;

namespace {

/// The popping entrance of a result screen over a darkening backdrop.
UI_TimedCinematic* AddCinematic(const ScreenShell& _shell, const std::vector<GameObject*>& _elements) {
  GameObject* backdrop = Stretched("Backdrop", _shell.panel->transform());
  backdrop->transform()->SetAsFirstSibling();
  auto* cinematic = _shell.panel->AddComponent<UI_TimedCinematic>();
  cinematic->backGroundImage = AddImage(backdrop, engine::Color::Clear());
  for (GameObject* e : _elements) cinematic->objectsToScale.emplace_back(e->transform());
  return cinematic;
}

GameObject* ModelHolder(const std::string& _name, Transform* _parent, engine::Vector2 _anchor, engine::Vector2 _pos,
                        engine::Vector2 _size, float _unitsPerMetre) {
  GameObject* holder = Widget(_name, _parent, _anchor, _pos, _size);
  holder->layer = engine::kUiModelLayer;
  holder->AddComponent<engine::ModelInUi>()->canvasUnitsPerUnit = _unitsPerMetre;
  return holder;
}

std::function<void()> WithClick(const GameSounds& _sounds, std::function<void()> _call) {
  return [_sounds, _call] {
    Click(_sounds);
    _call();
  };
}

}  // namespace

UI_EndGame* BuildEndGame(Transform* _mainCanvas, const GameSounds& _sounds) {
  ScreenShell shell = MakeScreen(names::kEndGame, _mainCanvas, ClassicOpen::None, engine::Color::Clear(), 20);
  Transform* safe = shell.safe->transform();
  // The card ends above the button row, which rises to 430 units over the bottom.
  GameObject* card = Widget("Card", safe, {0.5f, 0.5f}, {0, 150}, {960, 1240});
  AddImage(card, palette::kPanel, "rounded");
  // Fields are set before the component wakes, so its creation step (hiding the reward panel) sees them.
  UI_EndGame* end = nullptr;
  Transform* c = card->transform();

  GameObject* perfectBand = Widget("BandPerfect", c, {0.5f, 1}, {0, -60}, {960, 220});
  AddImage(perfectBand, palette::kGold, "band");
  GameObject* normalBand = Widget("BandComplete", c, {0.5f, 1}, {0, -60}, {960, 220});
  AddImage(normalBand, {0.45f, 0.9f, 1, 1}, "band");
  engine::Text* level = Label("LevelText", c, "LEVEL 1", {0.5f, 1}, {0, -70}, {800, 80}, 56, palette::kDarkText);
  engine::Text* success =
      Label("SuccessText", c, "COMPLETE!", {0.5f, 1}, {0, -150}, {900, 110}, 96, palette::kDarkText);

  GameObject* starRow = Widget("Stars", c, {0.5f, 1}, {0, -330}, {600, 150});
  std::vector<engine::Ref<GameObject>> stars;
  for (int i = 0; i < 3; ++i) {
    GameObject* star = Widget("Star" + std::to_string(i + 1), starRow->transform(), {0.5f, 0.5f},
                              {(i - 1) * 190.0f, i == 1 ? 20.0f : 0.0f}, {150, 150});
    AddImage(star, palette::kGold, "star");
    stars.emplace_back(star);
  }

  // Money lines: label left, amount right.
  auto line = [&](const std::string& _name, const std::string& _label, float _y, int _size) {
    Label(_name + "Label", c, _label, {0, 1}, {60, _y}, {500, 80}, _size)->alignment = engine::TextAnchor::MiddleLeft;
    engine::Text* value = Label(_name + "Value", c, "+0", {1, 1}, {-60, _y}, {340, 80}, _size, palette::kGold);
    value->alignment = engine::TextAnchor::MiddleRight;
    return value;
  };
  engine::Text* loot = line("Loot", "Loot", -480, 56);
  engine::Text* perfect = line("Perfect", "Perfect bonus", -560, 56);
  engine::Text* bonus = line("Bonus", "Bag bonus", -640, 56);
  engine::Text* total = line("Total", "TOTAL", -740, 72);
  GameObject* coin = Widget("Coin", c, {1, 1}, {-420, -740}, {80, 80});
  AddImage(coin, palette::kGold, "coin");

  // Bag progress: the bar's parent is the whole widget.
  GameObject* progress = Widget("BagProgress", c, {0.5f, 1}, {0, -870}, {760, 70});
  AddImage(progress, {0.2f, 0.22f, 0.3f, 1}, "rounded");
  GameObject* fillObject = Stretched("Fill", progress->transform());
  engine::Image* fill = AddImage(fillObject, palette::kReward, "rounded");
  fill->type = engine::ImageType::Filled;
  engine::Text* fillText = Label("FillText", progress->transform(), "0%", {0.5f, 0.5f}, {0, 0}, {300, 64}, 48);
  Label("Caption", progress->transform(), "NEXT BAG", {0.5f, 1}, {0, 60}, {500, 60}, 40);

  // Buttons: a normal row and a boss row, within thumb reach.
  GameObject* buttons = Widget("Buttons", safe, {0.5f, 0}, {0, 80}, {1000, 360});
  GameObject* normalRow = Stretched("NormalRow", buttons->transform());
  GameObject* bossRow = Stretched("BossRow", buttons->transform());

  // The bag reward panel over the card.
  GameObject* reward = Widget("BagReward", safe, {0.5f, 0.5f}, {0, 0}, {920, 1200});
  AddImage(reward, {0.12f, 0.14f, 0.22f, 0.98f}, "rounded");
  Label("Title", reward->transform(), "NEW BAG!", {0.5f, 1}, {0, -60}, {800, 120}, 96, palette::kGold);
  GameObject* bagHolder = ModelHolder("BagModel", reward->transform(), {0.5f, 0.5f}, {0, 80}, {600, 600}, 260);
  GameObject* confirm = Widget("RewardConfirm", safe, {0.5f, 0.5f}, {0, 0}, {800, 200});
  AddImage(confirm, palette::kReward, "rounded");
  Label("Text", confirm->transform(), "BAG UNLOCKED!", {0.5f, 0.5f}, {0, 0}, {760, 160}, 80);

  end = shell.panel->AddComponent<UI_EndGame>();
  end->levelText = level;
  end->successText = success;
  end->colorBands = {perfectBand, normalBand};
  end->stars = stars;
  end->fillImage = fill;
  end->fillText = fillText;
  end->lootValue = loot;
  end->perfectValue = perfect;
  end->bonusValue = bonus;
  end->totalValue = total;
  end->buttonParents = buttons;
  end->rewardParent = reward;
  end->bagParent = bagHolder->transform();
  end->rewardConfirmParent = confirm;
  end->buttonNormalParent = normalRow;
  end->buttonBossParent = bossRow;
  end->coinObjectToScale = coin->transform();

  end->rewardedButton = MakeButton("GetBagButton", reward->transform(), "GET IT (AD)", {0.5f, 0}, {0, 200}, {640, 160},
                                   palette::kReward, end, WithClick(_sounds, [end] { end->ShowReward(); }));
  MakeButton("NoThanksBag", reward->transform(), "No thanks", {0.5f, 0}, {0, 50}, {400, 100}, palette::kButtonAlt, end,
             WithClick(_sounds, [end] { end->CloseRewardMenu(); }));
  MakeButton("ContinueButton", normalRow->transform(), "CONTINUE", {0.5f, 0}, {0, 190}, {700, 160}, palette::kButton,
             end, WithClick(_sounds, [end] { end->OnContinue(); }));
  MakeButton("PlayAgainButton", normalRow->transform(), "PLAY AGAIN", {0.5f, 0}, {0, 20}, {500, 120},
             palette::kButtonAlt, end, WithClick(_sounds, [end] { end->PlayAgain(); }));
  end->rewardedBossButton =
      MakeButton("BossRewardButton", bossRow->transform(), "x2 MONEY (AD)", {0.5f, 0}, {0, 190}, {700, 160},
                 palette::kReward, end, WithClick(_sounds, [end] { end->ShowRewardBoss(); }));
  MakeButton("BossContinueButton", bossRow->transform(), "CONTINUE", {0.5f, 0}, {0, 20}, {500, 120},
             palette::kButtonAlt, end, WithClick(_sounds, [end] { end->OnContinue(); }));
  reward->SetActive(false);
  confirm->SetActive(false);
  bossRow->SetActive(false);

  AddCinematic(shell, {card, starRow, buttons});
  shell.sub->openEvent.AddListener(end, [end] { end->UpdateInterfaceOnOpen(); });
  return end;
}

UI_GameOver* BuildGameOver(Transform* _mainCanvas, const GameSounds& _sounds) {
  ScreenShell shell = MakeScreen(names::kGameOver, _mainCanvas, ClassicOpen::None, engine::Color::Clear(), 20);
  Transform* safe = shell.safe->transform();
  auto* over = shell.panel->AddComponent<UI_GameOver>();
  GameObject* card = Widget("Card", safe, {0.5f, 0.5f}, {0, 200}, {960, 700});
  AddImage(card, palette::kPanel, "rounded");
  Label("Title", card->transform(), "FAILED", {0.5f, 1}, {0, -60}, {900, 160}, 130, {1, 0.25f, 0.25f, 1});
  over->gameOverText = Label("GameOverText", card->transform(), "", {0.5f, 0.5f}, {0, -60}, {880, 200}, 64);

  GameObject* buttons = Widget("Buttons", safe, {0.5f, 0}, {0, 80}, {1000, 520});
  over->continueButton = MakeButton("SkipButton", buttons->transform(), "", {0.5f, 0}, {0, 220}, {700, 240},
                                    palette::kReward, over, WithClick(_sounds, [over] { over->ShowReward(); }));
  over->continueButtonText = ButtonLabel(over->continueButton.get());
  if (!over->continueButtonText) {
    over->continueButtonText =
        Label("Label", over->continueButton->transform(), "", {0.5f, 0.5f}, {0, 0}, {680, 220}, 64, palette::kDarkText);
  }
  MakeButton("TryAgainButton", buttons->transform(), "TRY AGAIN", {0.5f, 0}, {0, 40}, {500, 130}, palette::kButtonAlt,
             over, WithClick(_sounds, [over] { over->TryAgain(); }));
  AddCinematic(shell, {card, buttons});
  return over;
}

UI_ChestScene* BuildChest(Transform* _mainCanvas, const GameSounds& _sounds) {
  ScreenShell shell = MakeScreen(names::kChest, _mainCanvas, ClassicOpen::None, {0.07f, 0.06f, 0.12f, 1}, 20);
  Transform* safe = shell.safe->transform();

  GameObject* money = Widget("Money", safe, {1, 1}, {-30, -30}, {360, 110});
  AddImage(money, palette::kPanel, "rounded");
  engine::Text* gold = Label("GoldCount", money->transform(), "0", {0.5f, 0.5f}, {0, 0}, {320, 90}, 60, palette::kGold);

  // The big prize above the chests.
  Label("PrizeCaption", safe, "BIG PRIZE", {0.5f, 1}, {0, -170}, {600, 80}, 56, palette::kGold);
  GameObject* prize = ModelHolder("Prize", safe, {0.5f, 1}, {0, -260}, {380, 380}, 170);
  GameObject* special = Widget("SpecialMoney", safe, {0.5f, 1}, {0, -330}, {500, 200});
  AddImage(special, palette::kGold, "coins");
  Label("Amount", special->transform(), "3000", {0.5f, 0.5f}, {0, 0}, {460, 160}, 90, palette::kDarkText);

  GameObject* keyRow = Widget("Keys", safe, {0.5f, 1}, {0, -690}, {360, 110});
  std::vector<engine::Ref<GameObject>> keyIcons;
  for (int i = 0; i < 3; ++i) {
    GameObject* key =
        Widget("Key" + std::to_string(i + 1), keyRow->transform(), {0.5f, 0.5f}, {(i - 1) * 120.0f, 0}, {100, 100});
    AddImage(key, palette::kGold, "key");
    keyIcons.emplace_back(key);
  }

  // Nine chests, three by three.
  GameObject* grid = Widget("Chests", safe, {0.5f, 0.5f}, {0, -200}, {960, 900});
  std::vector<UI_ChestButton*> chests;
  for (int i = 0; i < 9; ++i) {
    const float x = (i % 3 - 1) * 310.0f, y = (1 - i / 3) * 300.0f;
    GameObject* chestObject =
        Widget("Chest" + std::to_string(i + 1), grid->transform(), {0.5f, 0.5f}, {x, y}, {280, 280});
    AddImage(chestObject, {0.45f, 0.28f, 0.12f, 1}, "chest");
    auto* chest = chestObject->AddComponent<UI_ChestButton>();
    chest->selfButton = chestObject->AddComponent<engine::Button>();
    chest->selfButton->onClick.AddListener(chest, [chest, _sounds] {
      if (_sounds.chest) _sounds.chest->PlayClip();
      chest->OnClickFunction();
    });
    GameObject* mesh = ModelHolder("ChestMesh", chestObject->transform(), {0.5f, 0.5f}, {0, 0}, {240, 240}, 120);
    chest->chestMesh = mesh->transform();
    GameObject* lock = Widget("Lock", chestObject->transform(), {0.5f, 0}, {0, 20}, {90, 90});
    AddImage(lock, {0.75f, 0.75f, 0.8f, 1}, "lock")->raycastTarget = false;
    chest->lockParent = lock;
    GameObject* coins = Widget("Coins", chestObject->transform(), {0.5f, 0.5f}, {0, 0}, {260, 140});
    AddImage(coins, palette::kGold, "coins")->raycastTarget = false;
    Label("Amount", coins->transform(), "0", {0.5f, 0.5f}, {0, 0}, {240, 120}, 64, palette::kDarkText);
    chest->coinParent = coins;
    GameObject* model = ModelHolder("PrizeModel", chestObject->transform(), {0.5f, 0.5f}, {0, 0}, {260, 260}, 110);
    GameObject* modelSlot = GameObject::Create("Slot", model->transform());
    modelSlot->layer = engine::kUiModelLayer;
    chest->modelParent = model->transform();
    chests.push_back(chest);
  }

  GameObject* buttons = Widget("Buttons", safe, {0.5f, 0}, {0, 60}, {1000, 320});
  auto* screen = shell.panel->AddComponent<UI_ChestScene>();
  screen->goldCount = gold;
  screen->prizeTransform = prize->transform();
  screen->keyIcons = keyIcons;
  screen->goldSpecialPrize = special;
  screen->getKeyButton =
      MakeButton("GetKeysButton", buttons->transform(), "+3 KEYS (AD)", {0.5f, 0}, {0, 160}, {640, 150},
                 palette::kReward, screen, WithClick(_sounds, [screen] { screen->ShowKeyReward(); }));
  screen->noThanksButton =
      MakeButton("NoThanksButton", buttons->transform(), "No thanks", {0.5f, 0}, {0, 20}, {400, 110},
                 palette::kButtonAlt, screen, WithClick(_sounds, [screen] { screen->OnClickNext(); }));
  screen->continueButton =
      MakeButton("ChestContinueButton", buttons->transform(), "CONTINUE", {0.5f, 0}, {0, 100}, {640, 150},
                 palette::kButton, screen, WithClick(_sounds, [screen] { screen->OnClickNext(); }));
  for (auto* b : {screen->getKeyButton.get(), screen->noThanksButton.get(), screen->continueButton.get()})
    b->gameObject()->SetActive(false);
  special->SetActive(false);
  shell.sub->openEvent.AddListener(screen, [screen] { screen->SetUp(); });
  return screen;
}

}  // namespace heist::screens
