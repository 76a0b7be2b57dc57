// Interface widgets: layout on real screens, the pointer ray, clicks, toggles, input fields and
// the draw list a renderer reads.
#include "platform/ui/ui.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/input.h"

using namespace engine;

namespace {

// Builds small canvases, feeds them pointer and keyboard input, and checks the screen rectangles,
// hit lists, callbacks and draw items that come out. Screen rectangles count pixels from the
// bottom left, while widgets are laid out in canvas units that CanvasScaler turns into pixels, so
// many expected numbers are units times a factor, measured from the screen centre. Input goes
// through InputFeed and takes effect when the world steps, and the draw list is likewise read
// after a step, so the order of feed, step and check matters.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  // The expected rectangles are written to three decimals, such as 586.667 for 586.6666..., so an
  // exact comparison would fail.
  constexpr float kTol = 0.02f;
  EXPECT_NEAR(actual.x, expected.x, kTol) << what;
  EXPECT_NEAR(actual.y, expected.y, kTol) << what;
  EXPECT_NEAR(actual.width, expected.width, kTol) << what;
  EXPECT_NEAR(actual.height, expected.height, kTol) << what;
}

// A higher sortingOrder is drawn later and hit first, whatever the order of creation. With the
// width matched, a 1440 pixel wide screen has 1440 / 1080 = 4/3 pixels per unit.
GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
  GameObject* go = GameObject::Create(name);
  go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  go->AddComponent<CanvasScaler>();  // 1080 x 1920, matching width
  return go;
}

// A widget of `size` centred on `center` (canvas units from the parent's middle).
template <class T = Image>
T* MakeWidget(GameObject* parent, const std::string& name, Vector2 center = {0, 0}, Vector2 size = {200, 100}) {
  GameObject* go = GameObject::Create(name, parent->transform());
  T* w = go->AddComponent<T>();
  // Anchors and pivot keep their defaults, which put the widget's middle at the parent's middle
  // plus `center`. With the default arguments on a 1080 x 1920 canvas it covers x 440 to 640 and y
  // 910 to 1010.
  RectTransform* rt = RectTransform::Of(go);
  rt->anchoredPosition = center;
  rt->sizeDelta = size;
  return w;
}

// ---------------------------------------------------------------- layout

struct LayoutCase {
  const char* name;
  // Anchors are fractions of the parent and the pivot is a fraction of the widget itself.
  // sizeDelta is added to the span between the anchors, so with equal anchors it is the size, and
  // with spread anchors a negative value leaves margins: 1080 - 100 = 980 for the bottom bar.
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect atReference;  // 1080 x 1920: canvas units are pixels
  Rect onWidePhone;  // 1440 x 3120: 4/3 pixels per unit, the canvas 1080 x 2340 units
};

// For the right edge case the anchor is at x 1080 and the pivot lies 1.5 widths from the left
// side, so the left side is at 1080 - 150 = 930. On the wide phone that is 930 * 4/3 = 1240
// pixels.
const LayoutCase kLayoutCases[] = {
    {"centred",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {200, 100},
     {440, 910, 200, 100},
     {586.667f, 1493.333f, 266.667f, 133.333f}},
    {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}, {0, 0, 1440, 3120}},
    {"top-left corner",
     {0, 1},
     {0, 1},
     {0, 1},
     {20, -40},
     {300, 150},
     {20, 1730, 300, 150},
     {26.667f, 2866.667f, 400, 200}},
    {"bottom bar with margins",
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 50},
     {-100, 200},
     {50, 50, 980, 200},
     {66.667f, 66.667f, 1306.667f, 266.667f}},
    {"right edge, pivot outside",
     {1, 0.5f},
     {1, 0.5f},
     {1.5f, 0.5f},
     {0, 0},
     {100, 100},
     {930, 910, 100, 100},
     {1240, 1493.333f, 133.333f, 133.333f}},
};

TEST(UiLayout, AnchorsAndPivotsPlaceWidgetsOnTheReferenceScreenAndAWidePhone) {
  for (bool wide : {false, true}) {
    WorldOptions options;
    options.screenWidth = wide ? 1440 : 1080;
    options.screenHeight = wide ? 3120 : 1920;
    World world(std::move(options));
    GameObject* canvas = MakeCanvas("Canvas");
    // rect() is in canvas units around the pivot, unlike GetScreenRect(), so it starts at minus
    // half the size. The wide phone is 3120 / (4/3) = 2340 units high, hence -1170.
    ExpectRect(RectTransform::Of(canvas)->rect(), wide ? Rect(-540, -1170, 1080, 2340) : Rect(-540, -960, 1080, 1920),
               "canvas rect in units");
    for (const LayoutCase& c : kLayoutCases) {
      // The widgets of earlier cases stay on the canvas as siblings; placement depends on the
      // parent alone, so they do not disturb the next case.
      RectTransform* rt = RectTransform::Of(MakeWidget(canvas, c.name)->gameObject());
      rt->anchorMin = c.anchorMin;
      rt->anchorMax = c.anchorMax;
      rt->pivot = c.pivot;
      rt->anchoredPosition = c.anchoredPosition;
      rt->sizeDelta = c.sizeDelta;
      ExpectRect(rt->GetScreenRect(), wide ? c.onWidePhone : c.atReference,
                 std::string(c.name) + (wide ? " on the wide phone" : " at the reference size"));
    }
  }
}

TEST(UiLayout, SafeAreaKeepsTopAnchoredWidgetsBelowTheNotchAndFollowsChanges) {
  WorldOptions options;
  options.screenWidth = 1440;
  options.screenHeight = 3120;
  World world(std::move(options));
  Screen::SetSafeArea(Rect(0, 60, 1440, 2940));  // 120 px notch at the top, 60 px bar at the bottom
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* safe = GameObject::Create("Safe", canvas->transform());
  RectTransform::Of(safe);
  safe->AddComponent<SafeArea>();
  Image* header = MakeWidget(safe, "Header", {0, 0}, {300, 90});
  RectTransform* rt = header->rectTransform();
  // Anchors are relative to the safe panel, not the screen. The panel's top is at 60 + 2940 = 3000
  // and the header is 90 * 4/3 = 120 pixels high, so it starts at y 2880.
  rt->anchorMin = rt->anchorMax = {0.5f, 1};
  rt->pivot = {0.5f, 1};

  ExpectRect(RectTransform::Of(safe)->GetScreenRect(), Rect(0, 60, 1440, 2940), "safe panel");
  ExpectRect(rt->GetScreenRect(), Rect(520, 2880, 400, 120), "header under the notch");

  // Rotated to landscape with the notch on the left: the panel follows at the next frame.
  world.SetScreenSize(3120, 1440);
  Screen::SetSafeArea(Rect(120, 0, 3000, 1440));
  world.Step();
  // The width now gives 3120 / 1080, about 2.89 pixels per unit, yet the panel must still match
  // the safe area in pixels.
  ExpectRect(RectTransform::Of(safe)->GetScreenRect(), Rect(120, 0, 3000, 1440), "safe panel in landscape");
}

// The blend is geometric, not a plain average: at 2160 x 1920 the ratios are 2 and 1, and a match
// of 0.5 gives the square root of 2, about 1.414, where an average would give 1.5. When both
// ratios are equal, as at 540 x 960, the match value makes no difference.
TEST(UiLayout, ScaleFactorBlendsWidthAndHeightRatios) {
  struct Case {
    int w, h;
    float match, factor;
  } cases[] = {{1080, 1920, 0, 1},
               {1440, 3120, 0, 4.0f / 3},
               {1440, 3120, 1, 1.625f},
               {2160, 1920, 0.5f, 1.41421f},
               {540, 960, 0.3f, 0.5f}};
  // No world or canvas is needed, because the screen size is passed in as arguments.
  CanvasScaler scaler;
  for (const Case& c : cases) {
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ComputeScaleFactor(c.w, c.h), c.factor, 1e-4) << c.w << "x" << c.h << " match " << c.match;
  }
  // Expand keeps the whole reference on screen: the smaller ratio, whatever the blend says.
  scaler.screenMatchMode = ScreenMatchMode::Expand;
  // The second case tells the modes apart: 1080 x 2340 has ratios 1 and 1.21875, and a match of 1
  // would pick the larger, while Expand takes 1.
  for (const Case& c : {Case{1536, 2048, 0, 2048.0f / 1920}, Case{1080, 2340, 1, 1}, Case{540, 960, 0.5f, 0.5f}})
    EXPECT_NEAR(scaler.ComputeScaleFactor(c.w, c.h), c.factor, 1e-4) << c.w << "x" << c.h << " expand";
  scaler.screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  scaler.uiScaleMode = ScaleMode::ConstantPixelSize;
  scaler.scaleFactor = 2;
  // In constant pixel size mode the screen size is ignored and scaleFactor comes back as set.
  EXPECT_EQ(scaler.ComputeScaleFactor(1440, 3120), 2);
}

TEST(UiLayout, TransformScaleScalesAWidgetAndItsChildrenAboutThePivot) {
  World world;
  GameObject* canvas = MakeCanvas("Canvas");
  Image* panel = MakeWidget(canvas, "Panel", {100, 0}, {200, 200});
  // The panel's pivot is at 540 + 100 = 640 and its width becomes 400, so its left side is at 440.
  // The child's offset is scaled too: 50 * 2 = 100 puts its middle at 740, and its 20 x 20 become
  // 40 x 10.
  panel->transform()->SetLocalScale({2, 0.5f, 1});
  Image* child = MakeWidget(panel->gameObject(), "Child", {50, 0}, {20, 20});
  ExpectRect(panel->rectTransform()->GetScreenRect(), Rect(440, 910, 400, 100), "scaled panel");
  ExpectRect(child->rectTransform()->GetScreenRect(), Rect(720, 955, 40, 10), "child of the scaled panel");
}

// ---------------------------------------------------------------- pointer ray and clicks

class UiInput : public testing::Test {
 protected:
  // The fixture's world is a member, so it already exists when the event system is created here.
  void SetUp() override {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    events = EventSystem::current();
  }
  // Returns the names in hit order, the topmost widget first, so a test can compare the whole
  // stack at a point.
  std::vector<std::string> HitNames(Vector2 p) {
    std::vector<RaycastResult> hits;
    events->RaycastAll(p, hits);
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(h.gameObject->name);
    return names;
  }
  // The listener keeps the pointer, so the counter must outlive every click that can still arrive.
  Button* MakeButton(GameObject* parent, const std::string& name, Vector2 center, int* clicks) {
    Image* image = MakeWidget(parent, name, center);
    Button* b = image->gameObject()->AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // The step in between puts press and release into separate frames, and the second step lets the
  // release be handled before the caller checks its counters.
  void Tap(Vector2 down, Vector2 up) {
    InputFeed::PointerDown(down.x, down.y);
    world.Step();
    InputFeed::PointerUp(up.x, up.y);
    world.Step();
  }
  World world;
  EventSystem* events = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(UiInput, RayHitsTopmostFirstBySortingOrderThenLaterSiblings) {
  GameObject* top = MakeCanvas("Top", 10);
  GameObject* base = MakeCanvas("Base", 0);  // created later, drawn below
  MakeWidget(base, "Back");
  Image* front = MakeWidget(base, "Front");
  MakeWidget(front->gameObject(), "FrontLabel", {0, 0}, {50, 50});
  MakeWidget(top, "Popup", {0, 0}, {40, 40});
  Image* inner = MakeWidget(base, "Overlay", {0, 0}, {30, 30});
  // With overrideSorting the nested canvas is sorted by its own order, 20, and not with Base, so
  // Overlay comes out above Popup at 10 although its parent is the lowest canvas.
  inner->gameObject()->AddComponent<Canvas>()->overrideSorting = true;
  inner->gameObject()->GetComponent<Canvas>()->sortingOrder = 20;

  EXPECT_EQ(HitNames({540, 960}), (Names{"Overlay", "Popup", "FrontLabel", "Front", "Back"}));
  // At x 460 only the two 200 unit wide widgets are under the pointer: they start at 440, while
  // FrontLabel starts at 515, Popup at 520 and Overlay at 525.
  EXPECT_EQ(HitNames({460, 960}), (Names{"Front", "Back"}));
  EXPECT_EQ(HitNames({100, 100}), Names{});
  EXPECT_TRUE(events->IsPointerOverUIObject({460, 960}));
  EXPECT_FALSE(events->IsPointerOverUIObject({100, 100}));

  front->raycastTarget = false;
  front->transform()->SetAsFirstSibling();  // now below Back, and not a target
  EXPECT_EQ(HitNames({460, 960}), Names{"Back"});
}

TEST_F(UiInput, DisabledCanvasesAndNonBlockingGroupsLetThePointerThrough) {
  GameObject* base = MakeCanvas("Base", 0);
  int baseClicks = 0, popupClicks = 0;
  MakeButton(base, "Under", {0, 0}, &baseClicks);
  GameObject* popup = MakeCanvas("Popup", 5);
  Button* over = MakeButton(popup, "Over", {0, 0}, &popupClicks);
  const Vector2 p{540, 960};

  Tap(p, p);
  EXPECT_EQ(popupClicks, 1);
  EXPECT_EQ(baseClicks, 0);

  // Disabling the canvas component is enough to take its widgets out of the ray; the game object
  // stays active.
  popup->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(HitNames(p), Names{"Under"});
  Tap(p, p);
  EXPECT_EQ(baseClicks, 1);

  popup->GetComponent<Canvas>()->SetEnabled(true);
  CanvasGroup* group = popup->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_EQ(HitNames(p), Names{"Under"});
  Tap(p, p);
  EXPECT_EQ(baseClicks, 2);
  EXPECT_EQ(popupClicks, 1);

  // Not interactable but blocking: the popup swallows the tap and nothing clicks.
  group->blocksRaycasts = true;
  // The two flags work apart: blocksRaycasts decides whether the ray stops here, interactable
  // whether a button reacts. With the first on and the second off, the tap reaches neither button.
  group->interactable = false;
  EXPECT_FALSE(over->isInteractable());
  Tap(p, p);
  EXPECT_EQ(popupClicks, 1);
  EXPECT_EQ(baseClicks, 2);
  EXPECT_FALSE(over->Press());

  // A disabled group has no effect; a child group that ignores its parents is its own master.
  group->SetEnabled(false);
  EXPECT_TRUE(over->isInteractable());
  group->SetEnabled(true);
  // The popup's group is enabled and not interactable again at this point, so the button can be
  // interactable only because its own group cuts off the parents.
  over->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
  EXPECT_TRUE(over->isInteractable());
}

TEST_F(UiInput, AClickIsAPressAndAReleaseOnTheSameInteractableButton) {
  GameObject* canvas = MakeCanvas("Canvas");
  int aClicks = 0, bClicks = 0;
  Button* a = MakeButton(canvas, "A", {-300, 0}, &aClicks);
  MakeButton(canvas, "B", {300, 0}, &bClicks);
  MakeWidget<Text>(a->gameObject(), "ALabel", {0, 0}, {100, 40});  // a label on the button
  // A's middle is at 540 - 300 = 240 and the label covers it, so the press lands on a child and
  // has to be handled by the button above it in the hierarchy.
  const Vector2 onA{240, 960}, onALabel{240, 960}, onB{840, 960}, nowhere{540, 300};

  struct Case {
    const char* name;
    Vector2 down, up;
    int a, b;
  } cases[] = {
      {"press and release on A", onA, onA, 1, 0},          {"on A's label, which A handles", onALabel, onALabel, 1, 0},
      {"press on A, release on B", onA, onB, 0, 0},        {"press on B, release on A", onB, onA, 0, 0},
      {"press nowhere, release on A", nowhere, onA, 0, 0}, {"press on A, release off it", onA, nowhere, 0, 0},
  };
  for (const Case& c : cases) {
    // The listeners add to these same variables, so each case must start from zero.
    aClicks = bClicks = 0;
    Tap(c.down, c.up);
    EXPECT_EQ(aClicks, c.a) << c.name;
    EXPECT_EQ(bClicks, c.b) << c.name;
  }

  // A press and release inside one frame still clicks (the release is seen a frame later).
  aClicks = 0;
  InputFeed::PointerDown(onA.x, onA.y);
  InputFeed::PointerUp(onA.x, onA.y);
  world.Steps(2);
  EXPECT_EQ(aClicks, 1);

  // The button stops being interactable between press and release: no click.
  aClicks = 0;
  InputFeed::PointerDown(onA.x, onA.y);
  world.Step();
  // The press was accepted while the button was interactable, so the state has to be looked at
  // again on release.
  a->interactable = false;
  InputFeed::PointerUp(onA.x, onA.y);
  world.Step();
  EXPECT_EQ(aClicks, 0);

  // A cancelled touch is no click.
  a->interactable = true;
  InputFeed::PointerDown(onA.x, onA.y);
  world.Step();
  // Cancelling ends the touch without a release, so the press on A is dropped although the pointer
  // never left it.
  InputFeed::PointerCancel();
  world.Step();
  EXPECT_EQ(aClicks, 0);
}

TEST_F(UiInput, MasksClipTheRayToTheirRectangle) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* viewport = MakeWidget(canvas, "Viewport", {0, 0}, {200, 200});
  viewport->gameObject()->AddComponent<RectMask>();
  // The viewport is no target itself, so the hit lists show Page alone. The mask still clips: the
  // viewport covers x 440 to 640 and Page x 590 to 790, which leaves 600 inside both and 700
  // outside the viewport.
  viewport->raycastTarget = false;
  MakeWidget(viewport->gameObject(), "Page", {150, 0}, {200, 200});  // half outside
  EXPECT_EQ(HitNames({600, 960}), Names{"Page"});
  EXPECT_EQ(HitNames({700, 960}), Names{});  // inside Page, outside the viewport
  viewport->gameObject()->GetComponent<RectMask>()->SetEnabled(false);
  EXPECT_EQ(HitNames({700, 960}), Names{"Page"});
}

TEST_F(UiInput, TogglesNotifyOnClicksAndSetIsOnButNotWithoutNotify) {
  GameObject* canvas = MakeCanvas("Canvas");
  Toggle* toggle = MakeWidget(canvas, "Toggle")->gameObject()->AddComponent<Toggle>();
  Image* check = MakeWidget(toggle->gameObject(), "Check", {0, 0}, {10, 10});
  toggle->graphic = check;
  // Sets a known start before the listener is added. The toggle also switches its graphic on and
  // off with its state, even when it does not notify.
  toggle->SetIsOnWithoutNotify(false);
  std::vector<bool> changes;
  toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });

  Tap({540, 960}, {540, 960});
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(check->enabled());
  toggle->SetIsOn(true);  // no change, no notice
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(check->enabled());
  toggle->SetIsOn(true);
  toggle->interactable = false;
  EXPECT_FALSE(toggle->Press());
  Tap({540, 960}, {540, 960});
  // The first notice is from the tap, the second from SetIsOn(true) after the silent switch off.
  // Setting the same value, the silent call and the tap on the toggle that is not interactable add
  // nothing.
  EXPECT_EQ(changes, (std::vector<bool>{true, true}));
  EXPECT_TRUE(toggle->isOn());
}

TEST_F(UiInput, InputFieldTakesFocusFromAClickAndTextFromTheKeyboard) {
  GameObject* canvas = MakeCanvas("Canvas");
  InputField* field = MakeWidget(canvas, "Score")->gameObject()->AddComponent<InputField>();
  Text* shown = MakeWidget<Text>(field->gameObject(), "Text");
  field->textComponent = shown;
  field->contentType = ContentType::IntegerNumber;
  field->characterLimit = 4;
  std::vector<std::string> changes, ends;
  field->onValueChanged.AddListener([&](std::string s) { changes.push_back(s); });
  field->onEndEdit.AddListener([&](std::string s) { ends.push_back(s); });

  InputFeed::Text("12");  // not focused yet: ignored
  world.Step();
  EXPECT_EQ(field->text(), "");

  Tap({540, 960}, {540, 960});
  EXPECT_TRUE(field->isFocused());
  // The "a" is dropped as no digit and the second minus because it is not at the start, which
  // leaves "-42".
  InputFeed::Text("-4a-2");  // only digits and a leading minus
  world.Step();
  EXPECT_EQ(field->text(), "-42");
  // The minus counts towards the limit, so there is room for the 7 and the 8 and 9 are dropped.
  InputFeed::Text("789");  // limited to 4 characters
  world.Step();
  EXPECT_EQ(field->text(), "-427");
  InputFeed::KeyDown(KeyCode::Backspace);
  world.Step();
  EXPECT_EQ(field->text(), "-42");
  EXPECT_EQ(shown->text, "-42");
  InputFeed::KeyUp(KeyCode::Backspace);
  // Return ends the edit: the field gives up focus and reports its final text once through
  // onEndEdit.
  InputFeed::KeyDown(KeyCode::Return);
  world.Step();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"-42"}));

  // Focus again, then a tap elsewhere ends the edit.
  Tap({540, 960}, {540, 960});
  EXPECT_TRUE(field->isFocused());
  Tap({100, 100}, {100, 100});
  EXPECT_FALSE(field->isFocused());
  // Ending an edit notifies even when the text was not touched, so the second end is counted here
  // while the change list below gains nothing.
  EXPECT_EQ(ends.size(), 2u);
  // Changes are reported per feed, not per character: "-4a-2" gives one notice with the filtered
  // result.
  EXPECT_EQ(changes, (std::vector<std::string>{"-42", "-427", "-42"}));

  // Text set from code passes through the same content filter as typed text, so the letters are
  // lost.
  field->SetText("abc7");
  EXPECT_EQ(field->text(), "7");
}

// ---------------------------------------------------------------- draw list

class ProbeGui : public GuiBehaviour {
 public:
  // The rectangle has no size, so it gives just a position and the label is not clipped, unlike
  // the 200 x 50 one the test draws.
  void OnGUI() override {
    GuiLabel::Draw(Rect(10, 20, 0, 0), "v1", GuiStyle{15, Color(0.5f, 0.5f, 0.5f), TextAnchor::UpperLeft});
  }
};

TEST(UiDraw, TheDrawListCarriesWhatARendererNeedsInDrawingOrder) {
  WorldOptions options;
  options.screenWidth = 1440;
  options.screenHeight = 3120;
  World world(std::move(options));
  // Hud is created first but sorted above Menu, so its items must come after Menu's in the list.
  GameObject* hud = MakeCanvas("Hud", 1);
  GameObject* menu = MakeCanvas("Menu", 0);

  Image* bar = MakeWidget(hud, "Bar", {0, 0}, {300, 30});
  bar->type = ImageType::Filled;
  bar->SetFillAmount(1.12f);  // clamps: full
  EXPECT_EQ(bar->fillAmount(), 1.0f);
  bar->SetFillAmount(0.25f);
  bar->sprite = "bar";
  Text* level = MakeWidget<Text>(hud, "Level");
  level->text = "LEVEL 1";
  level->fontSize = 48;
  Image* hidden = MakeWidget(hud, "Hidden");
  hidden->gameObject()->SetActive(false);

  CanvasGroup* fade = menu->AddComponent<CanvasGroup>();
  fade->alpha = 0.5f;
  Image* play = MakeWidget(menu, "Play");
  play->color = Color(1, 0, 0, 1);
  play->gameObject()->AddComponent<Button>()->interactable = false;
  // A button whose target graphic is a child, added before any graphic of its own.
  Button* settings = GameObject::Create("Settings", menu->transform())->AddComponent<Button>();
  Image* gear = MakeWidget(settings->gameObject(), "Gear");
  settings->targetGraphic = gear;
  settings->interactable = false;
  GameObject* holder = MakeWidget(menu, "BagHolder", {0, 300}, {400, 400})->gameObject();
  // The holder's own image stays, and the model is a further item after it, so BagHolder appears
  // twice in the order.
  holder->AddComponent<ModelInUi>();

  GameObject::Create("Overlay")->AddComponent<ProbeGui>();
  GuiLabel::Draw(Rect(0, 0, 200, 50), "once");
  world.Step();

  // The reference is read again after the second step without a new call, so the list has to be
  // refilled in place.
  const auto& items = UiDrawList::Items();
  std::vector<std::string> order;
  // Labels belong to no game object, so their text stands in for a name.
  for (const auto& item : items) order.push_back(item.object ? item.object->name : item.text);
  // Labels in the order they were drawn: "once" before the Render phase, "v1" in OnGUI.
  EXPECT_EQ(order, (Names{"Play", "Gear", "BagHolder", "BagHolder", "Bar", "Level", "once", "v1"}));

  const UiDrawItem& playItem = items[0];
  EXPECT_EQ(playItem.kind, UiDrawItem::Kind::Image);
  EXPECT_NEAR(playItem.color.r, 0.78f, 1e-5);  // disabled tint
  EXPECT_NEAR(playItem.color.a, 0.25f, 1e-5);  // tint alpha 0.5 × group alpha 0.5

  EXPECT_NEAR(items[1].color.a, 0.25f, 1e-5);  // the gear is tinted for its button

  const UiDrawItem& model = items[3];
  EXPECT_EQ(model.kind, UiDrawItem::Kind::Model);
  EXPECT_NEAR(model.pixelsPerUnit, 100 * 4.0f / 3, 1e-3);
  EXPECT_NEAR(model.pivot.x, 720, 1e-3);
  // The holder sits 300 units above the middle, which is 300 * 4/3 = 400 pixels above y 1560.
  EXPECT_NEAR(model.pivot.y, 1560 + 400, 1e-3);

  const UiDrawItem& barItem = items[4];
  EXPECT_EQ(barItem.sprite, "bar");
  ExpectRect(barItem.rect, Rect(520, 1540, 400, 40), "bar");
  // The fill is a quarter of the width from the left: 0.25 * 400 = 100 pixels, while rect keeps
  // the full size.
  ExpectRect(barItem.fillRect, Rect(520, 1540, 100, 40), "bar fill");

  const UiDrawItem& levelItem = items[5];
  EXPECT_EQ(levelItem.kind, UiDrawItem::Kind::Text);
  EXPECT_EQ(levelItem.text, "LEVEL 1");
  // Widget text grows with the canvas, 48 * 4/3 = 64, while label font sizes and rectangles are
  // plain pixels and stay at 15 below.
  EXPECT_NEAR(levelItem.fontSize, 64, 1e-3);

  // Labels are given from the top left and stored from the bottom left: 3120 - 0 - 50 = 3070.
  ExpectRect(items[6].rect, Rect(0, 3070, 200, 50), "label from the top-left");
  EXPECT_TRUE(items[6].clipped);
  const UiDrawItem& label = items[7];
  EXPECT_EQ(label.kind, UiDrawItem::Kind::Label);
  EXPECT_FALSE(label.clipped);
  EXPECT_EQ(label.rect, Rect(10, 3100, 0, 0));  // 20 px from the top
  EXPECT_EQ(label.fontSize, 15);

  // Labels last one frame (OnGUI draws again); a disabled canvas draws nothing.
  menu->GetComponent<Canvas>()->SetEnabled(false);
  world.Step();
  order.clear();
  for (const auto& item : items) order.push_back(item.object ? item.object->name : item.text);
  EXPECT_EQ(order, (Names{"Bar", "Level", "v1"}));
}

TEST(UiDraw, MasksClipDescendantsAndCanHideTheirOwnGraphic) {
  World world;
  GameObject* canvas = MakeCanvas("Canvas");
  Image* outer = MakeWidget(canvas, "Outer", {0, 0}, {400, 400});
  outer->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
  Image* inner = MakeWidget(outer->gameObject(), "Inner", {0, 0}, {200, 600});
  inner->gameObject()->AddComponent<RectMask>();
  MakeWidget(inner->gameObject(), "Leaf", {100, 0}, {300, 300});
  world.Step();
  const auto& items = UiDrawList::Items();
  ASSERT_EQ(items.size(), 2u);  // Outer's own graphic is hidden
  EXPECT_EQ(items[0].object->name, "Inner");
  // A mask clips its descendants, not itself, so Inner carries just Outer's rectangle.
  ExpectRect(items[0].clip, Rect(340, 760, 400, 400), "inner clipped by outer");
  EXPECT_EQ(items[1].object->name, "Leaf");
  // Outer spans x 340 to 740 and y 760 to 1160, Inner x 440 to 640 and y 660 to 1260. Their
  // overlap is 200 x 400 from (440, 760).
  ExpectRect(items[1].clip, Rect(440, 760, 200, 400), "leaf clipped by both");
  // The hidden mask graphic still catches the pointer.
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  std::vector<RaycastResult> hits;
  // x 360 lies inside Outer but left of Inner, which starts at 440, and of Leaf, which starts at
  // 490, so Outer is the single hit.
  EventSystem::current()->RaycastAll({360, 960}, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject->name, "Outer");
}

}  // namespace
