#pragma once
// The three skin shops, as far as the level flow reaches them: each leads to its catalogue.
// Thin first version: pages, buttons, unlocking and the rebuild flags come with the shop screens.
#include "game/state/manager_skin.h"
#include "platform/component.h"
#include "platform/world.h"

class UI_Shop_Functions : public engine::Behaviour {
 public:
  Manager_Skin* selfSkinManager = nullptr;
};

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

class UI_CharShop : public UI_ShopKind<UI_CharShop> {};
class UI_BagShop : public UI_ShopKind<UI_BagShop> {};
class UI_CarShop : public UI_ShopKind<UI_CarShop> {};
