// "SDKSample": the SDK on its own, for trying each facade operation by hand on a phone-sized screen.
#include "content/scenes.h"
#include "content/ui_build.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/render_data.h"
#include "platform/ui/ui.h"
#include "sdk/core/velto_sdk_debug.h"
#include "sdk/core/velto_sdk_sample.h"

namespace heist::content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace VeltoSDKSample;

const Color kInk(0.13f, 0.13f, 0.16f, 1);
const Color kButton(0.93f, 0.94f, 0.96f, 1);
const Color kField(1, 1, 1, 1);
const Color kLight(0.95f, 0.96f, 0.98f, 1);

// Rows of the button column, top to bottom, in reference units from the canvas centre.
constexpr float kRowTop = 440;
// Rows are 120 high, which leaves 20 between them. Ten rows, 0 to 9, run from 440 down to -820.
constexpr float kRowStep = 140;
const Vector2 kRowSize{860, 120};

engine::Text* AddText(GameObject* parent, const char* name, const std::string& text, Vector2 center, Vector2 size,
                      int fontSize) {
  // The qualified name reaches the shared helper, which this function of the same name hides; this
  // one only fixes the ink colour.
  return content::AddText(parent, name, text, center, size, fontSize, kInk);
}

float Row(int index) { return kRowTop - kRowStep * static_cast<float>(index); }

// A button object named after its script: image, widget, then the script (which binds to the
// widget when it is created), and a label.
template <class B>
B* AddButton(GameObject* parent, const char* name, const std::string& label, int row) {
  GameObject* go = GameObject::Create(name, parent->transform());
  Place(go, {0, Row(row)}, kRowSize);
  go->AddComponent<engine::Image>()->color = kButton;
  go->AddComponent<engine::Button>();
  B* script = go->AddComponent<B>();
  // The first child made here, which AddCanvas relies on when it reaches a label through
  // GetChild(0).
  AddText(go, "Label", label, {0, 0}, kRowSize, 44);
  return script;
}

engine::InputField* AddScoreField(GameObject* parent, Vector2 center, Vector2 size) {
  GameObject* go = GameObject::Create("InputField_NextScore", parent->transform());
  Place(go, center, size);
  go->AddComponent<engine::Image>()->color = kField;
  auto* field = go->AddComponent<engine::InputField>();
  field->contentType = engine::ContentType::IntegerNumber;
  field->characterLimit = 10;
  // The typed text and the placeholder lie on the same rectangle, so the field has to be told
  // which is which.
  field->textComponent = AddText(go, "Text", "", {0, 0}, size, 44);
  field->placeholder = AddText(go, "Placeholder", "Score", {0, 0}, size, 44);
  return field;
}

void AddCameraAndModel() {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->tag = "MainCamera";
  // Ten units back from the plane z = 0, where the cube turns.
  camera->transform()->SetLocalPosition({0, 0, -10});
  camera->AddComponent<engine::Camera>();
  camera->AddComponent<CohortBackgroundColor>();

  // Something that moves, so a frozen frame shows at a glance.
  GameObject* cube = GameObject::Create("Cube");
  cube->transform()->SetLocalPosition({0, 3.9f, 0});
  cube->transform()->SetLocalScale({0.6f, 0.6f, 0.6f});
  cube->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Primitive(engine::PrimitiveType::Box);
  cube->AddComponent<engine::MeshRenderer>();
  cube->AddComponent<Rotate>();
}

// Lays out the whole sample by fixed coordinates measured from the centre of the safe area: the
// best score and the variant on top, then ten rows of buttons. Scripts that need one another are
// linked here, while the local pointers are at hand.
void AddCanvas() {
  GameObject* root = GameObject::Create("Canvas");
  root->AddComponent<engine::Canvas>();
  // On a screen of this shape, x runs from -540 to 540 and y from -960 to 960, so the last row,
  // whose lower edge is at -880, still fits.
  root->AddComponent<engine::CanvasScaler>()->referenceResolution = {1080, 1920};
  root->AddComponent<engine::EventSystem>();
  GameObject* safe = GameObject::Create("SafeArea", root->transform());
  engine::RectTransform::Of(safe)->Stretch();
  safe->AddComponent<engine::SafeArea>();

  GameObject* best = GameObject::Create("Button_BestScore", safe->transform());
  Place(best, {0, 820}, {960, 90});
  auto* bestScore = best->AddComponent<Button_BestScore>();
  // The starting text takes its prefix from the script, so the wording is kept in one place.
  bestScore->textComponent = AddText(best, "Text", bestScore->prefix + "0", {0, 0}, {960, 90}, 52);
  // Replaces the dark ink that AddText gives: this line has no light button behind it.
  bestScore->textComponent->color = kLight;

  GameObject* variant = GameObject::Create("VariantIDLabel", safe->transform());
  Place(variant, {0, 720}, {960, 80});
  engine::Text* variantText = variant->AddComponent<engine::Text>();
  variantText->fontSize = 40;
  variantText->color = kLight;
  // The label only shows something, so it takes no touches.
  variantText->raycastTarget = false;
  variant->AddComponent<VariantIDLabel>()->text = variantText;

  AddButton<Button_ShowBanner>(safe, "Button_ShowBanner", "Show banner", 0);
  AddButton<Button_HideBanner>(safe, "Button_HideBanner", "Hide banner", 1);
  AddButton<Button_NotifyGameStart>(safe, "Button_NotifyGameStart", "Notify game start", 2);
  // Game end shares its row with the field it reads the score from.
  auto* gameEnd = AddButton<Button_NotifyGameEnd>(safe, "Button_NotifyGameEnd", "Notify game end", 3);
  engine::RectTransform* gameEndRect = engine::RectTransform::Of(gameEnd->gameObject());
  // The row's 860 units are split in two: the button covers -430 to 170 and the field 190 to 430,
  // which leaves the usual gap of 20 and the same outer edges as the other rows.
  gameEndRect->sizeDelta = {600, kRowSize.y};
  gameEndRect->anchoredPosition = {-130, Row(3)};
  // AddButton made the label as wide as a full row. Left at 860, it would be centred on the
  // narrower button and reach over the score field.
  engine::RectTransform::Of(gameEnd->gameObject()->transform()->GetChild(0)->gameObject())->sizeDelta = {600,
                                                                                                         kRowSize.y};
  gameEnd->nextScoreInputField = AddScoreField(safe, {310, Row(3)}, {240, kRowSize.y});
  AddButton<Button_NotifyInterstitialOpportunity>(safe, "Button_NotifyInterstitialOpportunity",
                                                  "Notify interstitial opportunity", 4);
  // Made before row 5, although it sits below it, because the script of row 5 is given this
  // button.
  auto* rewarded = AddButton<Button_ShowRewarded>(safe, "Button_ShowRewarded", "Show rewarded", 6);
  AddButton<Button_NotifyRewardedOpportunity>(safe, "Button_NotifyRewardedOpportunity", "Notify rewarded opportunity",
                                              5)
      ->showRewardedButton = rewarded->gameObject()->GetComponent<engine::Button>();  // its script wakes later
  AddButton<Button_ShowPrivacySettings>(safe, "Button_ShowPrivacySettings", "Privacy settings", 7);
  AddButton<Button_ShowMediationTestSuite>(safe, "Button_ShowMediationTestSuite", "Mediation test suite", 8);
  AddButton<Button_Reload>(safe, "Button_Reload", "Reload scene", 9);
}

}  // namespace

// The SDK's bootstrap goes in first, ahead of the buttons and labels that work with the SDK. The
// debug components come last, on an object of their own outside the canvas.
void BuildSdkSampleScene() {
  AddSdkBootstrap();
  AddCameraAndModel();
  AddCanvas();
  GameObject* debug = GameObject::Create("VeltoSDKDebug");
  debug->AddComponent<VeltoInternal::VeltoSDKDebug>();
  debug->AddComponent<VeltoInternal::VeltoSDKInternalTest>();
}

}  // namespace heist::content
