// The three skin shops and their templates (page, skin button, page dot).
#include "content/screens/game_ui.h"
#include "content/screens/ui_kit.h"
#include "game/level/manager_main.h"
#include "platform/animation.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/model_in_ui.h"

namespace heist::screens {

using engine::GameObject;
using engine::Transform;

namespace {

/// Places its widget in a grid by its sibling index when it first runs; the shop creates its
/// buttons and dots at run time, one after the other. A page of up to four tiles lays them out two
/// by two, larger; a fuller page three across.
class GridCell : public engine::Behaviour {
 public:
  engine::Vector2 cell{290, 330};
  bool centreRow = false;  // a single row centred on the parent (page dots)
  bool sizeTiles = false;  // the tile takes its cell's size, less a gap
  void Start() override {
    const int index = transform()->GetSiblingIndex();
    const int count = transform()->parent() ? transform()->parent()->childCount() : 1;
    auto* r = engine::RectTransform::Of(gameObject());
    if (centreRow) {
      r->anchoredPosition = {(static_cast<float>(index) - (count - 1) * 0.5f) * cell.x, 0};
      return;
    }
    const int columns = count <= 4 ? 2 : 3;
    const engine::Vector2 c = count <= 4 ? engine::Vector2(440, 470) : cell;
    if (sizeTiles) r->sizeDelta = c - engine::Vector2(24, 24);
    const float x = (static_cast<float>(index % columns) - (columns - 1) * 0.5f) * c.x;
    const float y = -static_cast<float>(index / columns) * c.y - c.y * 0.5f;
    r->anchoredPosition = {x, y};
  }
};

/// The dark shape of a locked item: a copy of its model drawn without light while the locked
/// overlay shows (the button itself hides its model then).
class LockedSilhouette : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> holder;
  // The button learns its skin after it is built: the copy is made the first frame it is known.
  void Update() override {
    if (!holder || holder->childCount() > 0) return;
    auto* button =
        transform()->parent() ? transform()->parent()->gameObject()->GetComponent<UI_Shop_SkinButton>() : nullptr;
    if (!button || !button->relatedSkinData) return;
    engine::GameObject* copy = engine::Instantiate(button->relatedSkinData->Skin(), holder.get());
    if (!copy) return;
    copy->transform()->SetLocalPosition({0, 0, 0});
    copy->transform()->SetLocalRotation(engine::Euler({0, 200, 0}));
    if (auto* animator = copy->GetComponent<engine::Animator>()) animator->SetEnabled(false);
    engine::SetLayerRecursively(copy, engine::kUiModelLayer);
  }
};

engine::PrefabRef PagePrefab(const std::string& _shop) {
  return engine::MakePrefab(_shop + "Page", [] {
    GameObject* page = GameObject::Create("Page");
    auto* r = engine::RectTransform::Of(page);
    r->anchorMin = {0, 0};
    r->anchorMax = {0, 1};
    r->pivot = {0, 0.5f};
    r->sizeDelta = {1000, 0};
    auto* category = page->AddComponent<UI_Shop_SkinCategory>();
    GameObject* list = Widget("List", page->transform(), {0.5f, 1}, {0, -10}, {960, 1000});
    category->listRect = engine::RectTransform::Of(list);
    return page;
  });
}

engine::PrefabRef SkinButtonPrefab(const std::string& _shop, const GameSounds& _sounds) {
  return engine::MakePrefab(_shop + "SkinButton", [_sounds] {
    GameObject* go = GameObject::Create("SkinButton");
    auto* r = engine::RectTransform::Of(go);
    r->anchorMin = r->anchorMax = {0.5f, 1};
    r->sizeDelta = {280, 310};
    AddImage(go, palette::kTile, "rounded");
    go->AddComponent<GridCell>()->sizeTiles = true;
    auto* button = go->AddComponent<UI_Shop_SkinButton>();
    button->selfButton = go->AddComponent<engine::Button>();
    // A tile that cannot be tapped says so by its locked overlay, not by a darker tint.
    button->selfButton->disabledColor = engine::Color::White();
    button->selfButton->onClick.AddListener(button, [button, _sounds] {
      Click(_sounds);
      button->OnClickAction();
    });
    // The model turns in the middle of its tile, scaled to fit it whatever its size.
    auto holder = [&](const std::string& _name, engine::Transform* _parent) {
      GameObject* h = Stretched(_name, _parent);
      engine::RectTransform::Of(h)->SetOffsets({20, 24}, {-20, -20});
      h->SetLayer(engine::kUiModelLayer);
      auto* model = h->AddComponent<engine::ModelInUi>();
      model->fitToRect = true;
      model->fillShare = 0.86f;
      return h;
    };
    GameObject* mesh = holder("Model", go->transform());
    button->meshParentTr = mesh->transform();
    button->refTr = GameObject::Create("Ref", mesh->transform())->transform();
    auto overlay = [&](const std::string& _name, engine::Color _color, const std::string& _sprite) {
      GameObject* o = Stretched(_name, go->transform());
      if (!_sprite.empty() || _color.a > 0) AddImage(o, _color, _sprite)->raycastTarget = false;
      return o;
    };
    // Locked: the item's dark silhouette with a lock under it.
    GameObject* locked = overlay("Locked", {0.03f, 0.03f, 0.06f, 0.25f}, "rounded");
    GameObject* shape = holder("Silhouette", locked->transform());
    auto* shapeModel = shape->GetComponent<engine::ModelInUi>();
    shapeModel->silhouette = true;
    shapeModel->fillShare = 0.8f;
    locked->AddComponent<LockedSilhouette>()->holder = shape->transform();
    GameObject* lock = Widget("Lock", locked->transform(), {0.5f, 0.5f}, {0, 0}, {96, 96});
    AddImage(lock, {0.9f, 0.92f, 0.97f, 1}, "lock")->raycastTarget = false;
    button->lockedImage = locked;
    button->availableImage = overlay("Available", {1, 1, 1, 0.22f}, "frame");
    // Worn: a thick gold outline and a check in the corner.
    GameObject* selected = overlay("Selected", palette::kGold, "frame_selected");
    GameObject* badge = Widget("Check", selected->transform(), {1, 1}, {-10, -10}, {76, 76});
    AddImage(badge, palette::kReward, "circle")->raycastTarget = false;
    GameObject* tick = Widget("Tick", badge->transform(), {0.5f, 0.5f}, {0, 0}, {52, 52});
    AddImage(tick, palette::kDarkText, "check")->raycastTarget = false;
    button->selectedImage = selected;
    GameObject* social = Widget("SocialBadge", go->transform(), {0.5f, 0}, {0, 16}, {240, 64});
    AddImage(social, {0.72f, 0.18f, 0.48f, 1}, "rounded")->raycastTarget = false;
    Label("Text", social->transform(), "FOLLOW US", {0.5f, 0.5f}, {0, 0}, {230, 56}, 34);
    button->instagramImage = social;
    return go;
  });
}

engine::PrefabRef DotPrefab(const std::string& _shop) {
  return engine::MakePrefab(_shop + "Dot", [] {
    GameObject* dot = GameObject::Create("Dot");
    auto* r = engine::RectTransform::Of(dot);
    r->sizeDelta = {36, 36};
    AddImage(dot, engine::Color::White(), "dot")->raycastTarget = false;
    auto* cell = dot->AddComponent<GridCell>();
    cell->centreRow = true;
    cell->cell = {60, 60};
    return dot;
  });
}

}  // namespace

UI_Shop_Functions* BuildShop(const std::string& _name, const std::string& _title, Transform* _mainCanvas,
                             Manager_Skin* _catalogue, const ScreenSets& _sets, const GameSounds& _sounds,
                             bool _showBonus) {
  // Shops come in from the right and leave the same way, back towards the menu's buttons.
  ScreenShell shell = MakeScreen(_name, _mainCanvas, ClassicOpen::RightLeft, {0.08f, 0.09f, 0.15f, 1}, 30);
  shell.sub->inversedClose = true;
  Transform* safe = shell.safe->transform();
  auto* shop = shell.panel->AddComponent<UI_Shop_Functions>();
  shop->selfSkinManager = _catalogue;

  // A little left of the middle and a size smaller, so that the longest title keeps clear of the
  // money at the top right of a phone.
  Title("Title", safe, _title, {0.5f, 1}, {-36, -44}, {400, 120}, 84);
  MakeButton(_name + "Back", safe, "\u2190", {0, 1}, {30, -30}, {140, 140}, palette::kButtonAlt, shop, [shop, _sounds] {
    Click(_sounds);
    shop->OnClickBackButton();
  });
  GameObject* money = Widget("Money", safe, {1, 1}, {-30, -30}, {320, 110});
  AddImage(money, palette::kPanel, "rounded");
  GameObject* coin = Widget("Coin", money->transform(), {0, 0.5f}, {12, 0}, {80, 80});
  AddImage(coin, palette::kGold, "coin")->raycastTarget = false;
  shop->textPlayerRes =
      Title("PlayerMoney", money->transform(), "0", {1, 0.5f}, {-20, 0}, {210, 90}, 64, palette::kGold);
  shop->textPlayerRes->alignment = engine::TextAnchor::MiddleRight;
  if (_showBonus)
    shop->textMoneyBonus = Label("MoneyBonus", safe, "", {0.5f, 1}, {0, -190}, {600, 140}, 48, palette::kReward);

  // The pages: a clipped viewport one page wide with the strip moving inside it.
  GameObject* viewport = Widget("Viewport", safe, {0.5f, 0.5f}, {0, 100}, {1000, 1040});
  viewport->AddComponent<engine::RectMask>();
  shop->slideRefRect = engine::RectTransform::Of(viewport);
  GameObject* strip = GameObject::Create("Strip", viewport->transform());
  auto* stripRect = engine::RectTransform::Of(strip);
  stripRect->anchorMin = {0, 0};
  stripRect->anchorMax = {0, 1};
  stripRect->pivot = {0, 0.5f};
  stripRect->sizeDelta = {0, 0};
  shop->slideMovingRect = stripRect;
  shop->prefabSkinCateg = PagePrefab(_name);
  shop->prefabSkinButton = SkinButtonPrefab(_name, _sounds);
  shop->dotPagePrefab = DotPrefab(_name);

  GameObject* dots = Widget("Dots", safe, {0.5f, 0.5f}, {0, -460}, {600, 60});
  shop->dotPageParent = dots->transform();
  shop->arrowButtons = {
      MakeButton(_name + "PreviousPage", safe, "<", {0, 0.5f}, {10, 100}, {100, 180}, palette::kButtonAlt, shop,
                 [shop] { shop->MoveMenu(9); }),
      MakeButton(_name + "NextPage", safe, ">", {1, 0.5f}, {-10, 100}, {100, 180}, palette::kButtonAlt, shop,
                 [shop] { shop->MoveMenu(-9); }),
  };

  // A dark button with a gold rim: the price on it reads white, or red while it is too dear.
  shop->randomButton = MakeButton(_name + "Random", safe, "", {0.5f, 0}, {0, 120}, {620, 180}, {0.16f, 0.19f, 0.32f, 1},
                                  shop, [shop, _sounds] {
                                    Click(_sounds);
                                    shop->OnClickRandomButton();
                                  });
  GameObject* rim = Stretched("Rim", shop->randomButton->transform());
  AddImage(rim, palette::kGold, "frame_selected")->raycastTarget = false;
  Label("Caption", shop->randomButton->transform(), "RANDOM UNLOCK", {0.5f, 1}, {0, -14}, {600, 64}, 46,
        palette::kGold);
  GameObject* priceCoin = Widget("Coin", shop->randomButton->transform(), {0.5f, 0}, {-110, 22}, {70, 70});
  AddImage(priceCoin, {0.98f, 0.9f, 0.5f, 1}, "coin")->raycastTarget = false;
  shop->randomText =
      Title("Price", shop->randomButton->transform(), "0", {0.5f, 0}, {40, 14}, {260, 90}, 76, palette::kDarkText);
  auto* randomAnimator = shop->randomButton->gameObject()->AddComponent<engine::Animator>();
  randomAnimator->controller = "RandomButton";
  shop->randomAnimator = randomAnimator;

  shell.sub->openEvent.AddListener(shop, [shop] { shop->OnOpenShopMenu(); });
  (void)_sets;
  return shop;
}

}  // namespace heist::screens
