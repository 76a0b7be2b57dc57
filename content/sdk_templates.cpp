/*
 * Makes the prefabs of the SDK's privacy and rating managers, the first one dressed in the game's
 * colours. BuildPrivacyManager puts a manager at the root and under it a pop-up with its own
 * canvas, a shade and two cards, one to welcome the player and one for data settings. The helpers
 * for buttons, links and toggle rows return the behaviour they add, so the builder can link
 * objects by pointer without searching for them. The rating prefab is a bare object with its
 * manager.
 */
#include "content/sdk_templates.h"

#include "content/ui_build.h"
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

// The game's own look: a dark card, white and soft-blue text, the yellow button to press.
const Color kPanel(0.13f, 0.15f, 0.24f, 1);
const Color kInk(1, 1, 1, 1);
const Color kSoftInk(0.82f, 0.86f, 0.95f, 1);
const Color kDarkInk(0.12f, 0.1f, 0.08f, 1);
const Color kAccent(0.98f, 0.76f, 0.12f, 1);
const Color kQuiet(0.3f, 0.34f, 0.46f, 1);
const Color kLink(0.5f, 0.78f, 1, 1);
const Color kOn(0.2f, 0.78f, 0.35f, 1);

engine::Text* AddText(GameObject* parent, const char* name, const std::string& text, Vector2 center, Vector2 size,
                      int fontSize, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
  // Starts in white; callers that want another ink set the colour on the returned text.
  return content::AddText(parent, name, text, center, size, fontSize, kInk, alignment);
}

// A button object: its image, its widget, then the pop-up behaviour, and a label.
template <class B>
B* AddButton(GameObject* parent, const char* name, const std::string& label, Vector2 center, Vector2 size,
             const Color& fill, const Color& ink) {
  GameObject* go = GameObject::Create(name, parent->transform());
  Place(go, center, size);
  auto* image = go->AddComponent<engine::Image>();
  image->color = fill;
  image->sprite = "rounded";
  go->AddComponent<engine::Button>();
  // Added after the image and the Button, so both are already on the object when the behaviour is
  // created.
  B* behaviour = go->AddComponent<B>();
  engine::Text* text = AddText(go, "Label", label, {0, 0}, size, 44);
  text->color = ink;
  return behaviour;
}

// A link: its words in the link colour over a line, on the card's own colour.
template <class B>
B* AddLink(GameObject* parent, const char* name, const std::string& label, Vector2 center) {
  // Filled with the card's own colour, so the button does not show, yet its image still gives a
  // press area of 560 by 80.
  B* link = AddButton<B>(parent, name, label, center, {560, 80}, kPanel, kLink);
  // Without the sprite the fill is a plain rectangle. The word `template` is needed because the
  // type of `link` depends on B.
  link->template GetComponent<engine::Image>()->sprite.clear();
  GameObject* line = GameObject::Create("Underline", link->transform());
  // Ten units above the lower edge of the 80 high link. The width is fixed and does not follow the
  // length of the label.
  Place(line, {0, -30}, {300, 5});
  auto* bar = line->AddComponent<engine::Image>();
  bar->color = kLink;
  // Lets a press on the line reach the link beneath it.
  bar->raycastTarget = false;
  return link;
}

GameObject* Card(GameObject* parent, const char* name, Vector2 size) {
  GameObject* card = GameObject::Create(name, parent->transform());
  Place(card, {0, 0}, size);
  auto* image = card->AddComponent<engine::Image>();
  image->color = kPanel;
  image->sprite = "rounded";
  return card;
}

template <class T>
T* AddToggleRow(GameObject* parent, const char* name, const std::string& label, float y) {
  GameObject* row = GameObject::Create(name, parent->transform());
  // Of the row's 760 units the label takes -370 to 190 and the switch 215 to 365, so a long label
  // has 25 units to spare before it meets the switch.
  Place(row, {0, y}, {760, 120});
  AddText(row, "Label", label, {-90, 0}, {560, 120}, 42, engine::TextAnchor::MiddleLeft);
  // A switch: the grey track always, the green one with its knob at the right while on.
  GameObject* box = GameObject::Create("Toggle", row->transform());
  Place(box, {290, 0}, {150, 80});
  auto* track = box->AddComponent<engine::Image>();
  track->color = kOn;
  track->sprite = "switch_off";
  auto* toggle = box->AddComponent<engine::Toggle>();
  GameObject* check = GameObject::Create("Checkmark", box->transform());
  // The same size and place as the track, so that the mark covers it while it shows.
  Place(check, {0, 0}, {150, 80});
  auto* mark = check->AddComponent<engine::Image>();
  mark->color = kOn;
  mark->sprite = "switch_on";
  mark->raycastTarget = false;
  toggle->graphic = mark;
  // The behaviour sits beside the Toggle on the box, not on the row, and it is what the caller
  // gets.
  return box->AddComponent<T>();
}

GameObject* BuildPrivacyManager() {
  GameObject* root = GameObject::Create("VeltoPrivacyManager");
  auto* manager = root->AddComponent<VeltoPrivacyManager>();

  // A child of the manager's object, so the pop-up belongs to the same prefab and goes wherever
  // the manager goes.
  GameObject* popUpObject = GameObject::Create("PrivacySettingsPopUp", root->transform());
  auto* canvas = popUpObject->AddComponent<engine::Canvas>();
  canvas->sortingOrder = 1000;  // over every game screen
  // Scaled as the game's screens are: the whole card stays on a phone or a tablet.
  popUpObject->AddComponent<engine::CanvasScaler>()->screenMatchMode = engine::ScreenMatchMode::Expand;
  auto* popUp = popUpObject->AddComponent<PrivacySettingsPopUp>();
  auto* controller = popUpObject->AddComponent<PrivacySettingsPopUp_ScreenController>();

  // Dims and blocks the game below while the pop-up is open.
  GameObject* shade = GameObject::Create("Shade", popUpObject->transform());
  // Made before the cards so that it lies beneath them. Its image keeps the default raycastTarget,
  // unlike the underlines and switch marks, because it has to catch touches.
  engine::RectTransform::Of(shade)->Stretch();
  shade->AddComponent<engine::Image>()->color = Color(0, 0, 0, 0.6f);

  // Places on a card count from its centre: this one runs from 550 to -550, and the link at -460
  // ends 50 above the lower edge.
  GameObject* welcome = Card(popUpObject, "WelcomeScreen", {900, 1100});
  engine::Text* title = AddText(welcome, "Title", "Your privacy", {0, 420}, {800, 130}, 84);
  title->displayFace = true;
  engine::Text* message = AddText(welcome, "Message",
                                  "We and our partners use data to show ads that suit you and to improve the game. "
                                  "You can accept or choose what you allow.",
                                  {0, 170}, {780, 360}, 42);
  message->color = kSoftInk;
  AddButton<Button_OK_WelcomeScreen>(welcome, "Button_OK", "ACCEPT ALL", {0, -130}, {640, 150}, kAccent, kDarkInk);
  AddButton<Button_ManageDataSettings_WelcomeScreen>(welcome, "Button_ManageDataSettings", "Manage data settings",
                                                     {0, -310}, {640, 120}, kQuiet, kInk);
  AddLink<Button_PrivacyPolicyLink>(welcome, "Button_PrivacyPolicyLink", "Privacy policy", {0, -460});

  GameObject* data = Card(popUpObject, "DataSettingsScreen", {900, 1200});
  engine::Text* dataTitle = AddText(data, "Title", "Data settings", {0, 480}, {800, 130}, 80);
  dataTitle->displayFace = true;
  // The manager is handed each row's behaviour directly. Rows 150 apart and 120 high leave 30
  // between them.
  manager->analyticsToggle = AddToggleRow<Toggle_Analytics>(data, "Analytics", "Analytics", 280);
  manager->adsToggle = AddToggleRow<Toggle_Ads>(data, "Ads", "Personalised ads", 130);
  manager->ageToggle = AddToggleRow<Toggle_Age>(data, "Age", "I am old enough to consent", -20);
  // OK on the right and Back on the left, each 300 wide and 160 from the middle, leave 20 between
  // them.
  AddButton<Button_OK_DataSettingsScreen>(data, "Button_OK", "OK", {160, -250}, {300, 130}, kAccent, kDarkInk);
  AddButton<Button_Back_DataSettingsScreen>(data, "Button_Back", "Back", {-160, -250}, {300, 130}, kQuiet, kInk);
  AddLink<Button_PrivacyPolicyLink>(data, "Button_PrivacyPolicyLink", "Privacy policy", {0, -420});

  // selectedScreen is an index into this list, so the order matters: 0 is the welcome card.
  controller->screens = {welcome, data};
  controller->selectedScreen = 0;
  popUp->screenController = controller;
  manager->popUp = popUp;
  return root;
}

}  // namespace

engine::PrefabRef MakeVeltoPrivacyManagerTemplate() {
  // Passes the build function, not a finished object. The function keeps nothing between calls, so
  // each run gives a separate tree with its own links.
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
