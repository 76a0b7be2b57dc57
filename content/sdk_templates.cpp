#include "content/sdk_templates.h"

#include "platform/game_object.h"
#include "platform/ui/ui.h"
#include "sdk/privacy/privacy_settings_pop_up.h"
#include "sdk/privacy/velto_privacy_manager.h"
#include "sdk/rating/velto_rating_manager.h"

namespace heist::content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace VeltoInternal;

const Color kPanel(0.98f, 0.98f, 0.98f, 1);
const Color kInk(0.13f, 0.13f, 0.16f, 1);
const Color kAccent(0.16f, 0.47f, 0.96f, 1);
const Color kQuiet(0.85f, 0.86f, 0.88f, 1);

engine::RectTransform* Place(GameObject* go, Vector2 center, Vector2 size) {
  engine::RectTransform* rt = engine::RectTransform::Of(go);
  rt->anchoredPosition = center;
  rt->sizeDelta = size;
  return rt;
}

engine::Text* AddText(GameObject* parent, const char* name, const std::string& text, Vector2 center, Vector2 size,
                      int fontSize, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
  GameObject* go = GameObject::Create(name, parent->transform());
  Place(go, center, size);
  auto* t = go->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->alignment = alignment;
  t->color = kInk;
  t->raycastTarget = false;
  return t;
}

// A button object: its image, its widget, then the pop-up behaviour, and a label.
template <class B>
B* AddButton(GameObject* parent, const char* name, const std::string& label, Vector2 center, Vector2 size,
             const Color& fill, const Color& ink) {
  GameObject* go = GameObject::Create(name, parent->transform());
  Place(go, center, size);
  go->AddComponent<engine::Image>()->color = fill;
  go->AddComponent<engine::Button>();
  B* behaviour = go->AddComponent<B>();
  engine::Text* text = AddText(go, "Label", label, {0, 0}, size, 40);
  text->color = ink;
  return behaviour;
}

template <class T>
T* AddToggleRow(GameObject* parent, const char* name, const std::string& label, float y) {
  GameObject* row = GameObject::Create(name, parent->transform());
  Place(row, {0, y}, {760, 120});
  AddText(row, "Label", label, {-90, 0}, {560, 120}, 40, engine::TextAnchor::MiddleLeft);
  GameObject* box = GameObject::Create("Toggle", row->transform());
  Place(box, {300, 0}, {110, 110});
  box->AddComponent<engine::Image>()->color = kQuiet;
  auto* toggle = box->AddComponent<engine::Toggle>();
  GameObject* check = GameObject::Create("Checkmark", box->transform());
  Place(check, {0, 0}, {70, 70});
  auto* mark = check->AddComponent<engine::Image>();
  mark->color = kAccent;
  mark->raycastTarget = false;
  toggle->graphic = mark;
  return box->AddComponent<T>();
}

GameObject* BuildPrivacyManager() {
  GameObject* root = GameObject::Create("VeltoPrivacyManager");
  auto* manager = root->AddComponent<VeltoPrivacyManager>();

  GameObject* popUpObject = GameObject::Create("PrivacySettingsPopUp", root->transform());
  auto* canvas = popUpObject->AddComponent<engine::Canvas>();
  canvas->sortingOrder = 1000;  // over every game screen
  popUpObject->AddComponent<engine::CanvasScaler>();
  auto* popUp = popUpObject->AddComponent<PrivacySettingsPopUp>();
  auto* controller = popUpObject->AddComponent<PrivacySettingsPopUp_ScreenController>();

  // Dims and blocks the game below while the pop-up is open.
  GameObject* shade = GameObject::Create("Shade", popUpObject->transform());
  engine::RectTransform::Of(shade)->Stretch();
  shade->AddComponent<engine::Image>()->color = Color(0, 0, 0, 0.6f);

  GameObject* welcome = GameObject::Create("WelcomeScreen", popUpObject->transform());
  Place(welcome, {0, 0}, {900, 1100})->pivot = {0.5f, 0.5f};
  welcome->AddComponent<engine::Image>()->color = kPanel;
  AddText(welcome, "Title", "Your privacy", {0, 420}, {800, 120}, 64);
  AddText(welcome, "Message",
          "We and our partners use data to show ads that suit you and to improve the game. "
          "You can accept or choose what you allow.",
          {0, 170}, {780, 360}, 38);
  AddButton<Button_OK_WelcomeScreen>(welcome, "Button_OK", "Accept all", {0, -130}, {640, 140}, kAccent,
                                     Color::White());
  AddButton<Button_ManageDataSettings_WelcomeScreen>(welcome, "Button_ManageDataSettings", "Manage data settings",
                                                     {0, -300}, {640, 120}, kQuiet, kInk);
  auto* policy = AddButton<Button_PrivacyPolicyLink>(welcome, "Button_PrivacyPolicyLink", "Privacy policy", {0, -460},
                                                     {780, 80}, kPanel, kAccent);
  policy->textComponent = AddText(policy->gameObject(), "Address", "", {0, -60}, {780, 50}, 26);

  GameObject* data = GameObject::Create("DataSettingsScreen", popUpObject->transform());
  Place(data, {0, 0}, {900, 1200});
  data->AddComponent<engine::Image>()->color = kPanel;
  AddText(data, "Title", "Data settings", {0, 480}, {800, 120}, 60);
  manager->analyticsToggle = AddToggleRow<Toggle_Analytics>(data, "Analytics", "Analytics", 280);
  manager->adsToggle = AddToggleRow<Toggle_Ads>(data, "Ads", "Personalised ads", 130);
  manager->ageToggle = AddToggleRow<Toggle_Age>(data, "Age", "I am old enough to consent", -20);
  AddButton<Button_OK_DataSettingsScreen>(data, "Button_OK", "OK", {160, -250}, {300, 130}, kAccent, Color::White());
  AddButton<Button_Back_DataSettingsScreen>(data, "Button_Back", "Back", {-160, -250}, {300, 130}, kQuiet, kInk);
  AddButton<Button_PrivacyPolicyLink>(data, "Button_PrivacyPolicyLink", "Privacy policy", {0, -420}, {780, 80}, kPanel,
                                      kAccent);

  controller->screens = {welcome, data};
  controller->selectedScreen = 0;
  popUp->screenController = controller;
  manager->popUp = popUp;
  return root;
}

}  // namespace

engine::PrefabRef MakeVeltoPrivacyManagerTemplate() {
  return engine::MakePrefab("VeltoPrivacyManager", BuildPrivacyManager);
}

engine::PrefabRef MakeVeltoRatingManagerTemplate() {
  return engine::MakePrefab("VeltoRatingManager", [] {
    GameObject* root = GameObject::Create("VeltoRatingManager");
    root->AddComponent<VeltoRatingManager>();
    return root;
  });
}

}  // namespace heist::content
