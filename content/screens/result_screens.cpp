// The end-of-level, game-over and chest screens.
#include "content/screens/game_ui.h"
#include "content/screens/ui_kit.h"
#include "content/screens/ui_motion.h"
#include "game/ui/ui_effects.h"
#include "game/ui/ui_timed_cinematic.h"
#include "platform/animation.h"
#include "platform/game_object.h"
#include "platform/material.h"
#include "platform/mesh.h"
#include "platform/render_data.h"
#include "platform/ui/model_in_ui.h"

namespace heist::screens {

using engine::GameObject;
using engine::Transform;

namespace {

/// The popping entrance of a result screen over a darkening backdrop.
UI_TimedCinematic* AddCinematic(const ScreenShell& _shell, const std::vector<GameObject*>& _elements) {
  GameObject* backdrop = Stretched("Backdrop", _shell.panel->transform());
  // The backdrop is created after the screen's content, and later siblings draw on top. Moving it
  // to the front of the child list keeps it behind; left last, it would cover the card and
  // buttons.
  backdrop->transform()->SetAsFirstSibling();
  auto* cinematic = _shell.panel->AddComponent<UI_TimedCinematic>();
  // Starts fully transparent, so the darkening has to come from the cinematic that holds this
  // image.
  cinematic->backGroundImage = AddImage(backdrop, engine::Color::Clear());
  // Only the listed elements are scaled, and their children go with them. A panel that sits beside
  // the card, such as the bag reward, is left alone unless a caller adds it to the list.
  for (GameObject* e : _elements) cinematic->objectsToScale.emplace_back(e->transform());
  return cinematic;
}

// Makes an empty UI rectangle for showing a 3D model. The layer is set on the holder alone, so
// whatever is put under it later needs the layer too, which is why ChestModel sets it on its whole
// tree. Callers that want the model sized to the rectangle set fitToRect afterwards.
GameObject* ModelHolder(const std::string& _name, Transform* _parent, engine::Vector2 _anchor, engine::Vector2 _pos,
                        engine::Vector2 _size, float _unitsPerMetre) {
  GameObject* holder = Widget(_name, _parent, _anchor, _pos, _size);
  holder->SetLayer(engine::kUiModelLayer);
  holder->AddComponent<engine::ModelInUi>()->canvasUnitsPerUnit = _unitsPerMetre;
  return holder;
}

// Returns a callback that plays the click first and then runs _call. Both are captured by copy, so
// the result stays valid after the builder returns, but later changes to the caller's GameSounds
// do not reach it. _call must not be empty, since calling an empty std::function throws.
std::function<void()> WithClick(const GameSounds& _sounds, std::function<void()> _call) {
  return [_sounds, _call] {
    Click(_sounds);
    _call();
  };
}

}  // namespace

// Builds the end-of-level screen in a fixed order: widgets, then UI_EndGame on the panel with its
// fields pointing at them, then the buttons whose callbacks need that component, and last the
// opening listeners. The returned component sits on the panel and lives as long as it does.
UI_EndGame* BuildEndGame(Transform* _mainCanvas, const GameSounds& _sounds) {
  ScreenShell shell = MakeScreen(names::kEndGame, _mainCanvas, ClassicOpen::None, engine::Color::Clear(), 20);
  Transform* safe = shell.safe->transform();
  // The card ends above the button row, which rises to 430 units over the bottom.
  GameObject* card = Widget("Card", safe, {0.5f, 0.5f}, {0, 150}, {960, 1240});
  AddImage(card, palette::kCard, "rounded");
  // Fields are set before the component wakes, so its creation step (hiding the reward panel) sees them.
  UI_EndGame* end = nullptr;
  Transform* c = card->transform();

  // Both bands take the same rectangle at the top of the card, so only one of them should be
  // active at a time. Neither is switched off here; they are handed to the screen through
  // colorBands.
  GameObject* perfectBand = Widget("BandPerfect", c, {0.5f, 1}, {0, -40}, {900, 240});
  AddImage(perfectBand, palette::kGold, "band");
  GameObject* normalBand = Widget("BandComplete", c, {0.5f, 1}, {0, -40}, {900, 240});
  AddImage(normalBand, {0.45f, 0.9f, 1, 1}, "band");
  engine::Text* level = Label("LevelText", c, "LEVEL 1", {0.5f, 1}, {0, -60}, {800, 70}, 52, palette::kDarkText);
  engine::Text* success =
      Title("SuccessText", c, "COMPLETE!", {0.5f, 1}, {0, -130}, {860, 130}, 120, palette::kDarkText);

  // Three slots; the stars the run earned land in them one by one once the card is up.
  GameObject* starRow = Widget("Stars", c, {0.5f, 1}, {0, -310}, {640, 190});
  std::vector<engine::Ref<GameObject>> stars;
  std::vector<PopIn*> starPops;
  for (int i = 0; i < 3; ++i) {
    // The three positions come out as (-200, 0), (0, 22) and (200, 0), which lifts the middle star
    // a little above its neighbours. Slot and star share the same point.
    const engine::Vector2 at{(i - 1) * 200.0f, i == 1 ? 22.0f : 0.0f};
    GameObject* slot = Widget("StarSlot" + std::to_string(i + 1), starRow->transform(), {0.5f, 0.5f}, at, {170, 170});
    AddImage(slot, palette::kSlot, "star")->raycastTarget = false;
    GameObject* star = Widget("Star" + std::to_string(i + 1), starRow->transform(), {0.5f, 0.5f}, at, {170, 170});
    // The star is created after its slot and has the same size, so it hides the slot while active.
    // Switching the star off leaves the empty slot in view.
    AddImage(star, palette::kGold, "star");
    auto* pop = star->AddComponent<PopIn>();
    // The delays are 0.55, 0.85 and 1.15. With a duration of 0.32, the first pop ends at 0.87,
    // just after the second has begun. A change to either number shifts this overlap.
    pop->delay = 0.55f + 0.3f * static_cast<float>(i);
    pop->duration = 0.32f;
    starPops.push_back(pop);
    stars.emplace_back(star);
  }

  // Money lines: label left, amount right; the total in its own strip with the coin.
  auto line = [&](const std::string& _name, const std::string& _label, float _y) {
    // The label is fixed text, so only the amount is returned for the screen to write to.
    // Positions count down from the card's top edge, and the three rows below are 80 units apart.
    Label(_name + "Label", c, _label, {0, 1}, {70, _y}, {500, 70}, 52, palette::kMuted)->alignment =
        engine::TextAnchor::MiddleLeft;
    engine::Text* value = Label(_name + "Value", c, "+0", {1, 1}, {-70, _y}, {340, 70}, 52, palette::kGold);
    value->alignment = engine::TextAnchor::MiddleRight;
    return value;
  };
  engine::Text* loot = line("Loot", "Loot", -530);
  engine::Text* perfect = line("Perfect", "Perfect bonus", -610);
  engine::Text* bonus = line("Bonus", "Bag bonus", -690);
  GameObject* totalRow = Widget("TotalRow", c, {0.5f, 1}, {0, -770}, {860, 140});
  AddImage(totalRow, {0.08f, 0.09f, 0.15f, 1}, "rounded");
  GameObject* coin = Widget("Coin", totalRow->transform(), {0, 0.5f}, {30, 0}, {96, 96});
  AddImage(coin, palette::kGold, "coin");
  Title("TotalLabel", totalRow->transform(), "TOTAL", {0, 0.5f}, {150, 0}, {300, 110}, 76)->alignment =
      engine::TextAnchor::MiddleLeft;
  // This is the text the screen writes, through end->totalValue. The counter reads it as its
  // source and animates a separate text, so the written amount is never overwritten by a
  // half-counted one.
  engine::Text* total =
      Label("TotalValue", totalRow->transform(), "+0", {1, 0.5f}, {-30, 0}, {420, 110}, 88, palette::kGold);
  total->alignment = engine::TextAnchor::MiddleRight;
  // What the player sees counts up to the total the screen wrote.
  engine::Text* totalShown =
      Title("TotalShown", totalRow->transform(), "+0", {1, 0.5f}, {-30, 0}, {420, 110}, 96, palette::kGold);
  totalShown->alignment = engine::TextAnchor::MiddleRight;
  auto* countUp = totalShown->gameObject()->AddComponent<CountUpText>();
  countUp->source = total;
  // With a duration of 0.8 the count ends at 2.15. It starts after the last star's delay of 1.15,
  // so the total moves once all earned stars are on their way in.
  countUp->delay = 1.35f;
  countUp->duration = 0.8f;
  // The widget has no image of its own. It only marks the spot between the stars and the money
  // lines, and the coins head from there to the visible total.
  GameObject* burst = Widget("CoinBurst", c, {0.5f, 1}, {0, -420}, {10, 10});
  auto* coins = burst->AddComponent<CoinBurst>();
  coins->target = totalShown->transform();

  // Bag progress, with the bag it leads to.
  GameObject* progress = Widget("BagProgress", c, {0.5f, 1}, {0, -1010}, {580, 76});
  AddImage(progress, {0.08f, 0.09f, 0.15f, 1}, "rounded");
  GameObject* fillObject = Stretched("Fill", progress->transform());
  engine::Image* fill = AddImage(fillObject, palette::kReward, "rounded");
  // A filled image draws only a share of itself, so progress can change without resizing the bar
  // or its rounded ends.
  fill->type = engine::ImageType::Filled;
  // The share beside the bar, where it reads on the card whatever the fill.
  engine::Text* fillText = Label("FillText", progress->transform(), "0%", {1, 0.5f}, {150, 0}, {130, 64}, 48);
  fillText->color = palette::kText;
  fillText->alignment = engine::TextAnchor::MiddleRight;
  Label("Caption", progress->transform(), "NEXT BAG", {0.5f, 1}, {0, 64}, {500, 56}, 44, palette::kMuted);
  GameObject* bagIcon = Widget("BagIcon", progress->transform(), {0, 0.5f}, {-130, 0}, {110, 110});
  AddImage(bagIcon, {0.78f, 0.6f, 0.38f, 1}, "bag")->raycastTarget = false;

  // Buttons: a normal row and a boss row, within thumb reach.
  GameObject* buttons = Widget("Buttons", safe, {0.5f, 0}, {0, 80}, {1000, 360});
  GameObject* normalRow = Stretched("NormalRow", buttons->transform());
  GameObject* bossRow = Stretched("BossRow", buttons->transform());

  // The bag reward panel over the card.
  // The bag reward panel covers the card and its buttons whole: nothing of them shows through.
  GameObject* reward = Widget("BagReward", safe, {0.5f, 0.5f}, {0, 40}, {980, 1500});
  AddImage(reward, palette::kCard, "rounded");
  Title("Title", reward->transform(), "NEW BAG!", {0.5f, 1}, {0, -60}, {860, 150}, 140, palette::kGold);
  GameObject* bagHalo = Widget("Halo", reward->transform(), {0.5f, 0.5f}, {0, 130}, {620, 620});
  AddImage(bagHalo, {1, 0.84f, 0.2f, 0.16f}, "circle")->raycastTarget = false;
  GameObject* bagHolder = ModelHolder("BagModel", reward->transform(), {0.5f, 0.5f}, {0, 130}, {560, 560}, 260);
  bagHolder->GetComponent<engine::ModelInUi>()->fitToRect = true;
  // The confirmation is a child of the safe area, not of the reward panel, so it can show while
  // that panel is hidden. Being created later, it also draws above it.
  GameObject* confirm = Widget("RewardConfirm", safe, {0.5f, 0.5f}, {0, 0}, {800, 200});
  AddImage(confirm, palette::kReward, "rounded");
  Label("Text", confirm->transform(), "BAG UNLOCKED!", {0.5f, 0.5f}, {0, 0}, {760, 160}, 80);

  // The component must exist before any button is made: the callbacks copy the pointer, so a
  // lambda created while end was still null would keep the null.
  end = shell.panel->AddComponent<UI_EndGame>();
  end->levelText = level;
  end->successText = success;
  // The order matters to whoever indexes this list: the perfect band is first, the normal one
  // second.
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
  // The holder is left empty here. The screen gets its transform as the place for the bag model.
  end->bagParent = bagHolder->transform();
  end->rewardConfirmParent = confirm;
  end->buttonNormalParent = normalRow;
  end->buttonBossParent = bossRow;
  end->coinObjectToScale = coin->transform();

  // Buttons kept in a field can be reached by the screen later. The others, such as "No thanks"
  // and "CONTINUE", act only through their callbacks.
  end->rewardedButton = MakeButton("GetBagButton", reward->transform(), "GET IT", {0.5f, 0}, {0, 220}, {660, 170},
                                   palette::kReward, end, WithClick(_sounds, [end] { end->ShowReward(); }));
  AddVideoMark(end->rewardedButton.get());
  AddShine(end->rewardedButton.get());
  MakeButton("NoThanksBag", reward->transform(), "No thanks", {0.5f, 0}, {0, 60}, {420, 110}, palette::kButtonAlt, end,
             WithClick(_sounds, [end] { end->CloseRewardMenu(); }));
  engine::Button* next = MakeButton("ContinueButton", normalRow->transform(), "CONTINUE", {0.5f, 0}, {0, 190},
                                    {700, 160}, palette::kButton, end, WithClick(_sounds, [end, _sounds] {
                                      // The clip is optional: without one the button stays silent
                                      // here and still continues.
                                      if (_sounds.coins) _sounds.coins->PlayClip();  // the money goes into the purse
                                      end->OnContinue();
                                    }));
  AddShine(next);
  MakeButton("PlayAgainButton", normalRow->transform(), "PLAY AGAIN", {0.5f, 0}, {0, 20}, {500, 120},
             palette::kButtonAlt, end, WithClick(_sounds, [end] { end->PlayAgain(); }));
  end->rewardedBossButton =
      MakeButton("BossRewardButton", bossRow->transform(), "x2 MONEY", {0.5f, 0}, {0, 190}, {700, 160},
                 palette::kReward, end, WithClick(_sounds, [end] { end->ShowRewardBoss(); }));
  AddVideoMark(end->rewardedBossButton.get());
  AddShine(end->rewardedBossButton.get());
  MakeButton("BossContinueButton", bossRow->transform(), "CONTINUE", {0.5f, 0}, {0, 20}, {500, 120},
             palette::kButtonAlt, end, WithClick(_sounds, [end, _sounds] {
               if (_sounds.coins) _sounds.coins->PlayClip();  // the money goes into the purse
               end->OnContinue();
             }));
  // These three overlap the card or the normal row, so the screen starts with them off. They are
  // switched off only after their children and callbacks are in place.
  reward->SetActive(false);
  confirm->SetActive(false);
  bossRow->SetActive(false);

  // The shine group of the panel: the screen starts it at opening.
  shell.panel->AddComponent<UI_ShineParent>();
  AddCinematic(shell, {card, buttons});
  // This listener is added before the animation one below because that one depends on its work: it
  // checks which stars are active and counts to the written total. The pair relies on the event
  // calling listeners in the order they were added.
  shell.sub->openEvent.AddListener(end, [end] { end->UpdateInterfaceOnOpen(); });
  // Once the card has popped: the stars land one by one, the coins fly into the total, which
  // counts up.
  shell.sub->openEvent.AddListener(end, [starPops, countUp, coins] {
    // The star's own active flag decides. With two stars active, they pop at 0.55 and 0.85 and the
    // third slot stays empty.
    for (PopIn* pop : starPops)
      if (pop->gameObject()->activeSelf()) pop->Play();
    // The screen is built once but can be opened again, so the count has to be started afresh each
    // time.
    countUp->Restart();
    // The value is 0.4 below the counter's delay of 1.35. Retime the two together, or the coins
    // and the count drift apart.
    coins->Play(0.95f);
  });
  return end;
}

// Builds the game-over screen. UI_GameOver is added first here, so its fields are filled as each
// widget is made and the button callbacks can capture it straight away. The reason text and the
// main button's caption start empty and have to be written by the component.
UI_GameOver* BuildGameOver(Transform* _mainCanvas, const GameSounds& _sounds) {
  ScreenShell shell = MakeScreen(names::kGameOver, _mainCanvas, ClassicOpen::None, engine::Color::Clear(), 20);
  Transform* safe = shell.safe->transform();
  auto* over = shell.panel->AddComponent<UI_GameOver>();
  GameObject* card = Widget("Card", safe, {0.5f, 0.5f}, {0, 260}, {960, 620});
  AddImage(card, palette::kCard, "rounded");
  GameObject* band = Widget("Band", card->transform(), {0.5f, 1}, {0, -40}, {900, 230});
  AddImage(band, {0.86f, 0.2f, 0.24f, 1}, "band");
  Title("Title", card->transform(), "FAILED", {0.5f, 1}, {0, -60}, {860, 190}, 170, palette::kText);
  over->gameOverText = Label("GameOverText", card->transform(), "", {0.5f, 0}, {0, 150}, {860, 200}, 64);
  // The siren of a bust, as a picture under the reason: a red light with its shine on a dark base.
  GameObject* siren = Widget("Siren", card->transform(), {0.5f, 0}, {0, 50}, {120, 120});
  AddImage(siren, palette::kDanger, "circle")->raycastTarget = false;
  // A child of the light, so the highlight keeps its place if the siren is moved.
  GameObject* shine = Widget("Shine", siren->transform(), {0.5f, 0.5f}, {-22, 22}, {36, 36});
  AddImage(shine, {1, 0.78f, 0.78f, 1}, "circle")->raycastTarget = false;
  // Created after the light so that it covers the light's lower edge: the light starts at 50 and
  // the base reaches up to 34 + 34 = 68, an overlap of 18 units.
  GameObject* base = Widget("Base", card->transform(), {0.5f, 0}, {0, 34}, {170, 34});
  AddImage(base, {0.08f, 0.09f, 0.14f, 1}, "rounded")->raycastTarget = false;

  GameObject* buttons = Widget("Buttons", safe, {0.5f, 0}, {0, 80}, {1000, 520});
  over->continueButton = MakeButton("SkipButton", buttons->transform(), "", {0.5f, 0}, {0, 220}, {720, 240},
                                    palette::kReward, over, WithClick(_sounds, [over] { over->ShowReward(); }));
  over->continueButtonText = ButtonLabel(over->continueButton.get());
  // The button was made with an empty caption, so it may have no label to find. One is created in
  // that case, which leaves continueButtonText set either way.
  if (!over->continueButtonText) {
    over->continueButtonText =
        Label("Label", over->continueButton->transform(), "", {0.5f, 0.5f}, {0, 0}, {680, 220}, 64, palette::kDarkText);
  }
  AddVideoMark(over->continueButton.get());
  AddShine(over->continueButton.get());
  MakeButton("TryAgainButton", buttons->transform(), "TRY AGAIN", {0.5f, 0}, {0, 40}, {500, 130}, palette::kButtonAlt,
             over, WithClick(_sounds, [over] { over->TryAgain(); }));
  shell.panel->AddComponent<UI_ShineParent>();
  AddCinematic(shell, {card, buttons});
  return over;
}

namespace {

// A chest from simple shapes: a wooden box with gold bands and a lid hinged at its back edge,
// named "lid" as the art's chest models name it.
GameObject* ChestModel(Transform* _holder) {
  using P = engine::PrimitiveType;
  // Adds one coloured shape under _parent. The size goes into the mesh and not into the
  // transform's scale, so nothing placed or turned in the model is stretched.
  auto part = [](const std::string& _name, GameObject* _parent, P _type, engine::Vector3 _size, engine::Vector3 _at,
                 engine::Color _color) {
    GameObject* go = GameObject::Create(_name, _parent->transform());
    go->transform()->SetLocalPosition(_at);
    go->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Primitive(_type, _size);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(engine::Material::Create("ui_" + _name, _color));
    return go;
  };
  const engine::Color wood{0.62f, 0.36f, 0.16f, 1}, dark{0.42f, 0.22f, 0.1f, 1}, gold{1, 0.78f, 0.2f, 1};
  GameObject* chest = GameObject::Create("Chest", _holder);
  // Positions are the centres of the boxes: a body 0.7 high centred at 0.35 stands with its bottom
  // at 0, which makes the model's origin its floor.
  part("Body", chest, P::Box, {1.2f, 0.7f, 0.8f}, {0, 0.35f, 0}, wood);
  part("Rim", chest, P::Box, {1.24f, 0.08f, 0.84f}, {0, 0.7f, 0}, dark);
  // The bands are 0.84 deep against the body's 0.8, so they stand out 0.02 at front and back
  // instead of sharing a face with the wood.
  for (float x : {-0.42f, 0.42f}) part("Band", chest, P::Box, {0.1f, 0.72f, 0.84f}, {x, 0.35f, 0}, gold);
  // The lid turns about its back edge.
  GameObject* lid = GameObject::Create("lid", chest->transform());
  // The hinge is at z 0.4, the back edge of the 0.8 deep body. The lid's parts are shifted by -0.4
  // to bring them back over the box, so turning this object swings them about the edge. BuildChest
  // finds it by the name "lid", so the two must match.
  lid->transform()->SetLocalPosition({0, 0.72f, 0.4f});
  part("LidTop", lid, P::Box, {1.2f, 0.36f, 0.8f}, {0, 0.18f, -0.4f}, wood);
  for (float x : {-0.42f, 0.42f}) part("LidBand", lid, P::Box, {0.1f, 0.38f, 0.84f}, {x, 0.18f, -0.4f}, gold);
  // In the chest's space the clasp is at 0.4 - 0.82 = -0.42, just in front of the front face at
  // -0.4.
  part("Clasp", lid, P::Box, {0.2f, 0.24f, 0.06f}, {0, 0.02f, -0.82f}, gold);
  // Has to come last, as it reaches only the children that exist when it runs.
  engine::SetLayerRecursively(chest, engine::kUiModelLayer);
  return chest;
}

}  // namespace

// Builds the chest screen: money, prize, keys, the grid of chests and the bottom buttons. A tap on
// a chest goes to that chest's own UI_ChestButton, while the bottom buttons and the opening event
// go to UI_ChestScene. The background is opaque and there is no cinematic entrance.
UI_ChestScene* BuildChest(Transform* _mainCanvas, const GameSounds& _sounds) {
  ScreenShell shell = MakeScreen(names::kChest, _mainCanvas, ClassicOpen::None, {0.07f, 0.06f, 0.12f, 1}, 20);
  Transform* safe = shell.safe->transform();

  GameObject* money = Widget("Money", safe, {1, 1}, {-30, -30}, {360, 110});
  AddImage(money, palette::kPanel, "rounded");
  GameObject* coin = Widget("Coin", money->transform(), {0, 0.5f}, {14, 0}, {80, 80});
  AddImage(coin, palette::kGold, "coin")->raycastTarget = false;
  engine::Text* gold = Title("GoldCount", money->transform(), "0", {1, 0.5f}, {-24, 0}, {240, 90}, 70, palette::kGold);
  gold->alignment = engine::TextAnchor::MiddleRight;

  // The big prize in a frame of its own at the top, its caption above it.
  GameObject* prizeFrame = Widget("PrizeFrame", safe, {0.5f, 1}, {0, -160}, {520, 420});
  AddImage(prizeFrame, {0.16f, 0.14f, 0.26f, 1}, "rounded");
  Title("PrizeCaption", prizeFrame->transform(), "BIG PRIZE", {0.5f, 1}, {0, -14}, {480, 70}, 64, palette::kGold);
  GameObject* prize = ModelHolder("Prize", prizeFrame->transform(), {0.5f, 0}, {0, 20}, {300, 300}, 150);
  prize->GetComponent<engine::ModelInUi>()->fitToRect = true;
  // Shares the prize frame with the model holder above and would cover much of it, so it is
  // switched off at the end of the build.
  GameObject* special = Widget("SpecialMoney", prizeFrame->transform(), {0.5f, 0}, {0, 40}, {420, 220});
  AddImage(special, palette::kGold, "rounded");
  Title("Amount", special->transform(), "3000", {0.5f, 0.5f}, {0, 0}, {400, 180}, 120, palette::kDarkText);

  // The keys left, above the grid.
  GameObject* keyRow = Widget("Keys", safe, {0.5f, 1}, {0, -606}, {420, 110});
  AddImage(keyRow, palette::kPanel, "rounded");
  std::vector<engine::Ref<engine::GameObject>> keyIcons;
  for (int i = 0; i < 3; ++i) {
    // Keys sit at x -125, 0 and 125 and are stored from left to right. As with the stars, each
    // gold key covers a dark slot that shows once the key is off.
    const engine::Vector2 at{(i - 1) * 125.0f, 0};
    GameObject* slot = Widget("KeySlot" + std::to_string(i + 1), keyRow->transform(), {0.5f, 0.5f}, at, {96, 96});
    AddImage(slot, palette::kSlot, "key")->raycastTarget = false;
    GameObject* key = Widget("Key" + std::to_string(i + 1), keyRow->transform(), {0.5f, 0.5f}, at, {96, 96});
    AddImage(key, palette::kGold, "key");
    keyIcons.emplace_back(key);
  }

  // Nine chests, three by three, between the keys and the buttons.
  GameObject* grid = Widget("Chests", safe, {0.5f, 0.5f}, {0, -190}, {960, 830});
  std::vector<UI_ChestButton*> chests;
  for (int i = 0; i < 9; ++i) {
    // The integer division picks the row and the remainder the column. Chest 5, counted from 0,
    // has column 2 and row 1, so it lands at (310, 0), the right end of the middle row. The rows
    // span 560 + 270 = 830 units, exactly the grid's height, so larger tiles or steps need a
    // taller grid.
    const float x = (i % 3 - 1) * 310.0f, y = (1 - i / 3) * 280.0f;
    GameObject* chestObject =
        Widget("Chest" + std::to_string(i + 1), grid->transform(), {0.5f, 0.5f}, {x, y}, {280, 270});
    AddImage(chestObject, {0.15f, 0.13f, 0.24f, 1}, "rounded");
    auto* chest = chestObject->AddComponent<UI_ChestButton>();
    chest->selfButton = chestObject->AddComponent<engine::Button>();
    // The chest has its own sound in place of the common click, so WithClick is not used. The
    // pointer is captured by value, which ties each callback to the chest of its own loop pass.
    chest->selfButton->onClick.AddListener(chest, [chest, _sounds] {
      if (_sounds.chest) _sounds.chest->PlayClip();
      chest->OnClickFunction();
    });
    GameObject* mesh = ModelHolder("ChestMesh", chestObject->transform(), {0.5f, 0.5f}, {0, -10}, {240, 230}, 120);
    mesh->GetComponent<engine::ModelInUi>()->fitToRect = true;
    mesh->GetComponent<engine::ModelInUi>()->fillShare = 0.9f;
    GameObject* model = ChestModel(mesh->transform());
    chest->chestMesh = mesh->transform();
    GameObject* lock = Widget("Lock", chestObject->transform(), {0.5f, 0}, {0, 16}, {76, 76});
    AddImage(lock, {0.88f, 0.9f, 0.95f, 1}, "lock")->raycastTarget = false;
    // The same lock object goes to ChestMotion below, so the button and the motion refer to one
    // shared lock.
    chest->lockParent = lock;
    auto* motion = chestObject->AddComponent<ChestMotion>();
    motion->lockShown = lock;
    // The motion gets the model inside the holder, while chestMesh above is the holder itself, so
    // the two components work on different transforms.
    motion->model = model->transform();
    motion->lid = model->transform()->Find("lid");
    // Phases run from 0 to 1.84 in steps of 0.23, so no two chests share the same one.
    motion->phase = 0.23f * static_cast<float>(i);
    // What was inside, popping up out of the open chest.
    GameObject* coins = Widget("Coins", chestObject->transform(), {0.5f, 1}, {0, -6}, {250, 110});
    AddImage(coins, palette::kGold, "rounded")->raycastTarget = false;
    Title("Amount", coins->transform(), "0", {0.5f, 0.5f}, {0, 0}, {240, 100}, 76, palette::kDarkText);
    coins->AddComponent<UI_ScaleOnEnable>();
    chest->coinParent = coins;
    GameObject* prizeModel =
        ModelHolder("PrizeModel", chestObject->transform(), {0.5f, 0.5f}, {0, 30}, {220, 220}, 110);
    prizeModel->GetComponent<engine::ModelInUi>()->fitToRect = true;
    GameObject* modelSlot = GameObject::Create("Slot", prizeModel->transform());
    modelSlot->SetLayer(engine::kUiModelLayer);
    // The parent handed over is the holder, not the empty "Slot" under it, so code that goes
    // through its children has to expect that one.
    chest->modelParent = prizeModel->transform();
    chests.push_back(chest);
  }

  GameObject* buttons = Widget("Buttons", safe, {0.5f, 0}, {0, 40}, {1000, 330});
  // Added before the bottom buttons, whose callbacks capture the pointer.
  auto* screen = shell.panel->AddComponent<UI_ChestScene>();
  screen->goldCount = gold;
  screen->prizeTransform = prize->transform();
  screen->keyIcons = keyIcons;
  screen->goldSpecialPrize = special;
  screen->getKeyButton =
      MakeButton("GetKeysButton", buttons->transform(), "+3 KEYS", {0.5f, 0}, {0, 160}, {640, 150}, palette::kReward,
                 screen, WithClick(_sounds, [screen] { screen->ShowKeyReward(); }));
  AddVideoMark(screen->getKeyButton.get());
  AddShine(screen->getKeyButton.get());
  screen->noThanksButton =
      MakeButton("NoThanksButton", buttons->transform(), "No thanks", {0.5f, 0}, {0, 20}, {400, 110},
                 palette::kButtonAlt, screen, WithClick(_sounds, [screen] { screen->OnClickNext(); }));
  // Does the same as "No thanks" but is not meant to appear beside it: it spans 100 to 250 units,
  // across both the keys button, which starts at 160, and "No thanks", which ends at 130.
  screen->continueButton =
      MakeButton("ChestContinueButton", buttons->transform(), "CONTINUE", {0.5f, 0}, {0, 100}, {640, 150},
                 palette::kButton, screen, WithClick(_sounds, [screen] { screen->OnClickNext(); }));
  AddShine(screen->continueButton.get());
  // Where the buttons come once the keys are spent, a line says what to do until then.
  engine::Text* hint = Title("PickHint", buttons->transform(), "TAP A CHEST TO OPEN IT", {0.5f, 0}, {0, 130},
                             {900, 90}, 60, palette::kMuted);
  screen->pickHint = hint->gameObject();
  hint->gameObject()->SetActive(false);
  // The hint and the three buttons share the same strip, so all of them start hidden and
  // UI_ChestScene decides which to show.
  for (auto* b : {screen->getKeyButton.get(), screen->noThanksButton.get(), screen->continueButton.get()})
    b->gameObject()->SetActive(false);
  special->SetActive(false);
  shell.panel->AddComponent<UI_ShineParent>();
  // The build only lays out widgets. Tying SetUp to the opening event means a reopened screen goes
  // through it again.
  shell.sub->openEvent.AddListener(screen, [screen] { screen->SetUp(); });
  return screen;
}

}  // namespace heist::screens
