#pragma once
// The three skin shops (characters, bags, cars): one UI_Shop_Functions with the common logic and
// one kind component per screen, which the rest of the game reaches through its instance.
#include <string>
#include <vector>

#include "game/state/manager_skin.h"
#include "platform/animation.h"
#include "platform/component.h"
#include "platform/scene.h"
#include "platform/ui/ui.h"
#include "platform/world.h"

class UI_Shop_Functions;

/// One page of a shop: the skins of one category.
class UI_Shop_SkinCategory : public engine::Behaviour {
 public:
  SkinCategory categoryName = SkinCategory::normal;
  engine::Ref<engine::RectTransform> listRect;  // where the page's buttons go
  std::vector<engine::Ref<class UI_Shop_SkinButton>> listOfButtons;
};

class UI_Shop_SkinButton : public engine::Behaviour {
 public:
  enum class ButtonState { locked = 0, unlocked = 1, selected = 2 };

  const Skin_Data* relatedSkinData = nullptr;  // an element of the shop's catalogue
  engine::Ref<engine::Button> selfButton;
  engine::Ref<engine::Transform> meshParentTr;  // shows the model; its layer goes to the model
  engine::Ref<engine::Transform> refTr;         // where the model is placed
  engine::Ref<engine::GameObject> currentSkin;
  engine::Ref<engine::GameObject> lockedImage, availableImage, selectedImage, instagramImage;
  engine::Ref<UI_Shop_Functions> relatedShop;

  void SetUp(const Skin_Data* _related, UI_Shop_Functions* _relatedShop);
  void RefreshGraphics(ButtonState _state);
  void OnClickAction();
  void CallButtonAnim();
  void SetMeshRenderer(bool _enabled);
  void RefreshSkinVariant();
  /// Turns the model about its own vertical axis (60 degrees a second); called each frame of an open shop.
  void TurnModel(float _deltaTime);
  ButtonState state() const { return state_; }

 private:
  void SetLocked();
  void SetUnlocked();
  void SetSelected();
  engine::Routine AnimOnClick();
  void CreateModel();
  engine::RoutineHandle anim_;
  ButtonState state_ = ButtonState::locked;
};

class UI_Shop_Functions : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> slideRefRect, slideMovingRect;
  engine::Ref<engine::Transform> dotPageParent;
  std::vector<engine::Color> dotPageColors{engine::Color::White(), engine::Color(1, 1, 1, 0.35f)};
  std::vector<engine::Ref<engine::Button>> arrowButtons;  // previous, next
  Manager_Skin* selfSkinManager = nullptr;
  engine::PrefabRef prefabSkinCateg, prefabSkinButton, dotPagePrefab;
  engine::Ref<engine::Button> randomButton;
  engine::Ref<engine::Animator> randomAnimator;
  engine::Ref<engine::Text> randomText;
  engine::Ref<engine::Text> textPlayerRes, textMoneyBonus;
  engine::Ref<engine::GameObject> newIconGO;

  int slideActivSub = 0;
  float slideUnitMove = 0;
  std::vector<engine::Ref<UI_Shop_SkinCategory>> listOfCategory;
  std::vector<engine::Ref<engine::Image>> listOfDotPage;
  bool isMenuMoving = false, hasBeenCreated = false, canMoveShop = false;

  void OnOpenShopMenu();
  void MoveMenu(float _xMove);
  void SelectSkin(const Skin_Data* _requested, bool _refreshUI);
  void OnClickRandomButton();
  void OnClickBackButton();
  void RefreshAllGraphics();
  void RefreshSkinVariant();
  void PlaceSubMenu();
  void CreateCategoryObjects();
  void CreateButtonSkins();
  void CheckNewIcon();

  /// The clamped horizontal finger movement of this frame: a swipe across the whole screen is
  /// worth 360, limited to ±9.
  static float SwipeDelta();
  int GetCategoryPrice(SkinCategory _categ) const;
  int PlayerMoney() const;

 private:
  void OnFirstOpen();
  engine::Routine MoveMenuRoutine(bool _left);
  engine::Routine OpenFrames();
  void DisplayArrowButton(int _activeSub);
  void CreateDotPrefab();
  void ClearDotList();
  void ShowDotPrefab(int _active);
  void UpdatePlayerRes();
  void DisplayCategoryRandomButton();
  void AdaptPlayerSkinChoice(const Skin_Data* _requested);
  void DisplayMeshes(bool _display);
  UI_Shop_SkinCategory* CurrentPage() const;
  engine::RoutineHandle frames_;
};

/// The instance, the shop logic of the screen and its catalogue, shared by the three kinds.
template <class Self>
class UI_ShopKind : public engine::Behaviour {
 public:
  static engine::WorldStatic<engine::Ref<Self>> instance;
  UI_Shop_Functions* relatedShop = nullptr;

  void Awake() override {
    if (Self* old = instance->get(); old && old != this) engine::Destroy(old);
    *instance = static_cast<Self*>(this);
  }
  /// The catalogue of the shop in the scene, or null.
  static Manager_Skin* Catalogue() {
    Self* shop = instance->get();
    return shop && shop->relatedShop ? shop->relatedShop->selfSkinManager : nullptr;
  }
};
template <class Self>
engine::WorldStatic<engine::Ref<Self>> UI_ShopKind<Self>::instance;

class UI_CharShop : public UI_ShopKind<UI_CharShop> {
 public:
  static engine::WorldStatic<bool> hasChangedChar;
  std::vector<engine::Ref<engine::GameObject>> genderButts;  // shown while female, while male
  engine::Ref<engine::GameObject> textSkinObj;
  /// The studio's social-media page.
  std::string socialMediaUrl;

  const Skin_Data* GetNextSkin() const;
  const Skin_Data* GetSpecialSkin() const;
  void InstagramButton();
  void CheckIfInstaUnlocked();
  void SwapGender();
  void RefreshGenderButt();
};

class UI_BagShop : public UI_ShopKind<UI_BagShop> {
 public:
  const Skin_Data* GetNextBag() const;
};

class UI_CarShop : public UI_ShopKind<UI_CarShop> {
 public:
  static engine::WorldStatic<bool> hasChangedCar;
};
