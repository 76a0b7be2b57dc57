// The three skin shops and their templates (page, skin button, page dot).
#include "content/screens/game_ui.h"
#include "content/screens/ui_kit.h"
#include "game/level/manager_main.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace heist::screens {

using engine::GameObject;
using engine::Transform;

namespace {

/// Places its widget in a grid by its sibling index when it first runs; the shop creates its
/// buttons and dots at run time, one after the other.
class GridCell : public engine::Behaviour {
 public:
  int columns = 3;
  engine::Vector2 cell{300, 330};
  bool centreRow = false;  // a single row centred on the parent (page dots)
  void Start() override {
    const int index = transform()->GetSiblingIndex();
    auto* r = engine::RectTransform::Of(gameObject());
    if (centreRow) {
      const int count = transform()->parent() ? transform()->parent()->childCount() : 1;
      r->anchoredPosition = {(static_cast<float>(index) - (count - 1) * 0.5f) * cell.x, 0};
      return;
    }
    const float x = (static_cast<float>(index % columns) - (columns - 1) * 0.5f) * cell.x;
    const float y = -static_cast<float>(index / columns) * cell.y - cell.y * 0.5f;
    r->anchoredPosition = {x, y};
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
    AddImage(go, {0.2f, 0.22f, 0.32f, 1}, "rounded");
    go->AddComponent<GridCell>();
    auto* button = go->AddComponent<UI_Shop_SkinButton>();
    button->selfButton = go->AddComponent<engine::Button>();
    button->selfButton->onClick.AddListener(button, [button, _sounds] {
      Click(_sounds);
      button->OnClickAction();
    });
    GameObject* mesh = Widget("Model", go->transform(), {0.5f, 0.5f}, {0, -20}, {240, 240});
    mesh->layer = engine::kUiModelLayer;
    mesh->AddComponent<engine::ModelInUi>()->canvasUnitsPerUnit = 110;
    button->meshParentTr = mesh->transform();
    button->refTr = GameObject::Create("Ref", mesh->transform())->transform();
    auto overlay = [&](const std::string& _name, engine::Color _color, const std::string& _sprite) {
      GameObject* o = Stretched(_name, go->transform());
      AddImage(o, _color, _sprite)->raycastTarget = false;
      return o;
    };
    button->lockedImage = overlay("Locked", {0, 0, 0, 0.55f}, "lock");
    button->availableImage = overlay("Available", {1, 1, 1, 0.08f}, "frame");
    button->selectedImage = overlay("Selected", palette::kGold, "frame_selected");
    GameObject* social = Widget("SocialBadge", go->transform(), {0.5f, 0}, {0, 20}, {240, 70});
    AddImage(social, {0.85f, 0.3f, 0.6f, 1}, "rounded")->raycastTarget = false;
    Label("Text", social->transform(), "FOLLOW US", {0.5f, 0.5f}, {0, 0}, {230, 60}, 36);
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

  Label("Title", safe, _title, {0.5f, 1}, {0, -40}, {700, 120}, 90);
  MakeButton(_name + "Back", safe, "<", {0, 1}, {30, -30}, {140, 140}, palette::kButtonAlt, shop, [shop, _sounds] {
    Click(_sounds);
    shop->OnClickBackButton();
  });
  GameObject* money = Widget("Money", safe, {1, 1}, {-30, -30}, {320, 110});
  AddImage(money, palette::kPanel, "rounded");
  shop->textPlayerRes =
      Label("PlayerMoney", money->transform(), "0", {0.5f, 0.5f}, {0, 0}, {300, 90}, 56, palette::kGold);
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

  shop->randomButton =
      MakeButton(_name + "Random", safe, "", {0.5f, 0}, {0, 120}, {620, 180}, palette::kButton, shop, [shop, _sounds] {
        Click(_sounds);
        shop->OnClickRandomButton();
      });
  Label("Caption", shop->randomButton->transform(), "RANDOM UNLOCK", {0.5f, 1}, {0, -10}, {600, 70}, 44,
        palette::kDarkText);
  shop->randomText = Label("Price", shop->randomButton->transform(), "0", {0.5f, 0}, {0, 15}, {600, 90}, 64);
  auto* randomAnimator = shop->randomButton->gameObject()->AddComponent<engine::Animator>();
  randomAnimator->controller = "RandomButton";
  shop->randomAnimator = randomAnimator;

  shell.sub->openEvent.AddListener(shop, [shop] { shop->OnOpenShopMenu(); });
  (void)_sets;
  return shop;
}

}  // namespace heist::screens
