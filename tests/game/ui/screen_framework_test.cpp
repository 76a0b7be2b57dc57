// Screens: registration, instant and sliding opening and closing, screen sets, the curtain.
#include <cmath>

#include <gtest/gtest.h>

#include "game/ui/holder_ui_scene.h"
#include "game/ui/ui_loading_screen.h"
#include "game/ui/ui_sub_canvas.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {

// Works on bare screens without the game's scene. The world is a member, so it exists before the
// constructor body creates the main canvas in it.
class Screens : public testing::Test {
 protected:
  World world;
  GameObject* mainCanvas = nullptr;

  Screens() {
    // Uses the constant of UI_SubCanvas instead of a literal, so the canvas keeps the name the
    // screens' code refers to.
    mainCanvas = GameObject::Create(UI_SubCanvas::mainCanvasName);
    RectTransform::Of(mainCanvas);
    mainCanvas->AddComponent<Canvas>();
    mainCanvas->AddComponent<CanvasScaler>();
  }

  // Plain pointers into the world's objects, which the test does not own; they are good for as
  // long as those objects live.
  struct Made {
    UI_SubCanvas* sub;
    Canvas* canvas;
    Text* text;
    RectMask* mask;
    Animator* animator;
  };
  /// A screen with a text, a mask and an animator on its panel; created inside a build so that
  /// several screens wake together, as with a scene.
  Made Screen(const std::string& name, ClassicOpen open, bool inversed = false) {
    // Zeroed here and filled through the reference capture, so the build has to run its function
    // before the return below.
    Made m{};
    BuildHierarchy([&] {
      GameObject* canvasObject = GameObject::Create(name + "_Canvas", mainCanvas->transform());
      RectTransform::Of(canvasObject);
      m.canvas = canvasObject->AddComponent<Canvas>();
      GameObject* panel = GameObject::Create(name, canvasObject->transform());
      RectTransform::Of(panel)->Stretch();
      // The name, canvas and opening style are set after the component is added. That order works
      // because the screen wakes with the finished build and not at AddComponent.
      m.sub = panel->AddComponent<UI_SubCanvas>();
      m.sub->canvasName = name;
      m.sub->parentCanvas = m.canvas;
      m.sub->typeOfOpen = open;
      m.sub->inversedClose = inversed;
      m.text = GameObject::Create("Text", panel->transform())->AddComponent<Text>();
      m.mask = panel->AddComponent<RectMask>();
      m.animator = panel->AddComponent<Animator>();
    });
    return m;
  }
  // With closeOther true, opening the set closes the other screens; with false, just those in
  // closes. Resources takes ownership, so callers can use the returned pointer in one expression
  // and never delete it.
  static Holder_UIScene* Set(std::vector<std::string> open, bool closeOther = true,
                             std::vector<std::string> closes = {}) {
    auto h = std::make_unique<Holder_UIScene>();
    h->listOfMenuToOpen = std::move(open);
    h->closeOther = closeOther;
    h->specificCloses = std::move(closes);
    return Resources::Add("Set" + std::to_string(reinterpret_cast<uintptr_t>(h.get())), std::move(h));
  }
  /// Steps until the slide ends; returns the x of every frame on the way.
  std::vector<float> Slide(UI_SubCanvas* s) {
    // The cap of 600 steps keeps a slide that never ends from hanging the test. The result is
    // empty when nothing is sliding. The position is read after each step, so the last entry
    // already holds the place where the screen was put at the end.
    std::vector<float> xs;
    for (int i = 0; i < 600 && s->isSliding; ++i) {
      world.Step();
      xs.push_back(s->PositionX());
    }
    return xs;
  }
  static bool IsOpen(const std::string& name) {
    // Looks through the open screens by name and skips null entries; a screen that is registered
    // but closed is not found.
    for (const auto& s : *UI_SubCanvas::currentlyActiveSub)
      if (s && s->canvasName == name) return true;
    return false;
  }
};

TEST_F(Screens, SlidingScreensWaitAsideOpenToZeroAndRestWhereTheyNextEnter) {
  struct Case {
    ClassicOpen open;
    bool inversed;
    // The resting side depends on the opening style alone, while inversedClose picks the exit. A
    // LeftRight screen waits at -1080; closed plainly it runs on to 1080 and is then put back at
    // -1080, but inversed it returns straight to -1080.
    float rest, closeGoal;
  } cases[] = {
      {ClassicOpen::LeftRight, false, -1080, 1080},
      {ClassicOpen::LeftRight, true, -1080, -1080},
      {ClassicOpen::RightLeft, false, 1080, -1080},
      {ClassicOpen::RightLeft, true, 1080, 1080},
  };
  int n = 0;
  for (const Case& c : cases) {
    Made m = Screen("Slide" + std::to_string(n++), c.open, c.inversed);
    world.Step();  // registers, places aside, closes
    SCOPED_TRACE(m.sub->canvasName);
    EXPECT_FLOAT_EQ(m.sub->PositionX(), c.rest);
    EXPECT_FALSE(m.canvas->enabled());
    EXPECT_FALSE(m.text->enabled());
    EXPECT_FALSE(m.mask->enabled());
    EXPECT_FALSE(m.animator->enabled());

    m.sub->OpenSub();
    EXPECT_TRUE(m.canvas->enabled());
    EXPECT_TRUE(m.text->enabled()) << "texts show as the slide starts";
    EXPECT_FALSE(m.sub->SelfGroup()->interactable) << "no input while sliding";
    EXPECT_FLOAT_EQ(m.sub->PositionX(), c.rest) << "nothing moves on the request frame";
    std::vector<float> xs = Slide(m.sub);
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(m.sub->PositionX(), 0.0f) << "opens to exactly 0";
    EXPECT_TRUE(m.sub->SelfGroup()->interactable);
    // Compares distances from 0, so that one check serves screens coming from -1080 and from 1080;
    // the small margin absorbs float rounding.
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_LE(std::abs(xs[i]), std::abs(xs[i - 1]) + 1e-3f) << "eases towards 0";

    m.sub->CloseSub();
    xs = Slide(m.sub);
    // Two entries are needed because the last is the resting place and the one before it the end
    // of the movement. For the first case these are about 1080 and then -1080.
    ASSERT_GE(xs.size(), 2u);
    // Within 1 unit of the goal it is put back aside.
    EXPECT_NEAR(xs[xs.size() - 2], c.closeGoal, 1.0f) << "heads for " << c.closeGoal;
    EXPECT_FLOAT_EQ(m.sub->PositionX(), c.rest);
    EXPECT_FALSE(m.canvas->enabled());
    EXPECT_FALSE(m.text->enabled());
    EXPECT_FALSE(m.mask->enabled());
    EXPECT_FALSE(m.sub->SelfGroup()->interactable) << "a closed screen's buttons refuse presses";
  }
}

TEST_F(Screens, ALeftRightScreenLeavesTowardsPlus1080WithoutInversedClose) {
  Made m = Screen("Menu", ClassicOpen::LeftRight);
  world.Step();
  m.sub->OpenSub();
  Slide(m.sub);
  m.sub->CloseSub();
  // Lower than a position this screen can take, so the first sliding frame replaces it.
  float maxX = -2000;
  for (int i = 0; i < 600 && m.sub->isSliding; ++i) {
    // The step that ends the slide also moves the screen back to -1080, so where it had got to can
    // only be read before that step.
    const float before = m.sub->PositionX();
    world.Step();
    if (m.sub->isSliding)
      maxX = std::max(maxX, m.sub->PositionX());
    else
      EXPECT_GT(before, 1079.0f) << "put back only once within 1 unit of +1080";
  }
  EXPECT_GT(maxX, 1000.0f);
  EXPECT_LE(maxX, 1080.0f);
  EXPECT_FLOAT_EQ(m.sub->PositionX(), -1080.0f);
}

TEST_F(Screens, ClosingHalfwayThroughOpeningTurnsBackFromWhereItIs) {
  // RightLeft with inversed close enters from 1080 and leaves to 1080, so closing midway has to
  // reverse the direction of movement.
  Made m = Screen("Shop", ClassicOpen::RightLeft, true);
  world.Step();
  m.sub->OpenSub();
  world.Steps(12);
  const float mid = m.sub->PositionX();
  // Makes sure that 12 steps really stop the screen between its ends; nearer to 0 or 1080 the
  // checks below would prove little.
  ASSERT_GT(mid, 10.0f);
  ASSERT_LT(mid, 1070.0f);
  m.sub->CloseSub();
  EXPECT_FLOAT_EQ(m.sub->PositionX(), mid);
  world.Step();
  EXPECT_NEAR(m.sub->PositionX(), mid, 40.0f) << "no jump: the timer restarts from 0";
  EXPECT_GE(m.sub->PositionX(), mid);
  Slide(m.sub);
  EXPECT_FLOAT_EQ(m.sub->PositionX(), 1080.0f);
  EXPECT_FALSE(m.canvas->enabled());
}

TEST_F(Screens, InstantScreensShowAndHideInTheSameFrameAndRaiseTheirOpenEventEveryTime) {
  Made m = Screen("Hud", ClassicOpen::None);
  int opened = 0;
  // Added before the first step, so an event raised by the closing at start would be counted too.
  m.sub->openEvent.AddListener([&] { ++opened; });
  world.Step();
  EXPECT_FALSE(m.canvas->enabled());
  EXPECT_EQ(opened, 0) << "closing at start raises nothing";
  // Three rounds, because an event raised only on the first opening would pass a single one. No
  // step runs inside the loop, which is what proves that both changes happen at once.
  for (int round = 1; round <= 3; ++round) {
    m.sub->OpenSub();
    EXPECT_TRUE(m.canvas->enabled());
    EXPECT_TRUE(m.text->enabled());
    EXPECT_TRUE(m.animator->enabled());
    EXPECT_EQ(opened, round);
    EXPECT_TRUE(m.sub->SelfGroup()->interactable);
    m.sub->CloseSub();
    EXPECT_FALSE(m.canvas->enabled());
    EXPECT_FALSE(m.sub->SelfGroup()->interactable);
    EXPECT_FALSE(m.animator->enabled()) << "a closed screen's animators do not run";
    EXPECT_FALSE(m.text->enabled());
    EXPECT_FALSE(m.sub->isSliding);
  }
}

TEST_F(Screens, ScreenSetsCloseOthersOrNotCloseNamedOnesAndSkipUnregisteredNames) {
  Screen("A", ClassicOpen::None);
  Screen("B", ClassicOpen::None);
  Screen("C", ClassicOpen::None);
  world.Step();
  Set({"A"})->OpenScene();
  Set({"B"}, false)->OpenScene();
  EXPECT_TRUE(IsOpen("A")) << "closeOther false leaves the others open";
  EXPECT_TRUE(IsOpen("B"));
  // A and B are open at this point. The set closes A by name and leaves B alone, so B and C
  // remain.
  Set({"C"}, false, {"A"})->OpenScene();
  EXPECT_FALSE(IsOpen("A"));
  EXPECT_TRUE(IsOpen("B"));
  EXPECT_TRUE(IsOpen("C"));

  LogCapture log;
  Set({"Nowhere", "A"}, false)->OpenScene();
  EXPECT_TRUE(log.Contains("Error finding canvas Nowhere"));
  EXPECT_TRUE(IsOpen("A")) << "the rest of the set still opens";
  // B and C were still open and A joined them, which makes 3; the unknown name adds no entry.
  EXPECT_EQ(UI_SubCanvas::currentlyActiveSub->size(), 3u);
  EXPECT_EQ(UI_SubCanvas::GetCanvas("Missing"), nullptr);
  EXPECT_TRUE(log.Contains("Error finding canvas Missing"));

  // Here closeOther keeps its default of true, so the three open screens shrink to A alone.
  Set({"A"})->OpenScene();
  EXPECT_EQ(UI_SubCanvas::currentlyActiveSub->size(), 1u);
  // The set names no screens, yet A closes: CloseAllScenes works on what is open and not on the
  // set's own list.
  Set({})->CloseAllScenes();
  EXPECT_TRUE(UI_SubCanvas::currentlyActiveSub->empty());
}

TEST_F(Screens, AClosedScreenDrawsNothing) {
  Made m = Screen("Closed", ClassicOpen::None);
  // Gives the text something to draw, so that a count of 0 comes from the closed screen and not
  // from an empty string.
  m.text->text = "hello";
  world.Steps(2);
  // Counts the items that belong to the screen's canvas or lie below it; items without an object
  // are passed over.
  auto drawn = [&] {
    int n = 0;
    for (const UiDrawItem& item : UiDrawList::Items())
      if (item.object && item.object->transform()->IsChildOf(m.canvas->transform())) ++n;
    return n;
  };
  EXPECT_EQ(drawn(), 0);
  m.sub->OpenSub();
  world.Step();
  EXPECT_GT(drawn(), 0);
}

TEST_F(Screens, TheCurtainHidesOneSecondAfterItsCloseTrigger) {
  GameObject* curtain = nullptr;
  BuildHierarchy([&] {
    curtain = GameObject::Create(UI_SubCanvas::loadingScreenName, mainCanvas->transform());
    curtain->AddComponent<Animator>()->AddParameter("Close", AnimatorParameterType::Trigger);
    RectTransform::Of(curtain)->Stretch();
    curtain->AddComponent<Image>();
    curtain->AddComponent<CanvasGroup>();
    curtain->AddComponent<UI_LoadingScreen>();
  });
  // Switched off first, so that the check after InstantOpenLoading shows the call itself brought
  // the curtain up.
  curtain->SetActive(false);
  // The curtain is stretched over the main canvas, so a probe at the middle of a 1080 by 1920
  // screen hits it while it blocks touches.
  EventSystem* events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  UI_LoadingScreen::InstantOpenLoading();
  EXPECT_TRUE(curtain->activeSelf());
  EXPECT_TRUE(events->IsPointerOverUIObject({540, 960})) << "the curtain covers the start-up";
  UI_LoadingScreen::CloseLoading();
  EXPECT_FALSE(events->IsPointerOverUIObject({540, 960})) << "on its way out it lets touches through";
  EXPECT_TRUE(UI_LoadingScreen::LoadingScreenAnimator()->WasTriggered("Close"));
  // The two runs bracket the one second: still up at 0.95, gone by 1.05.
  world.RunFor(0.95);
  EXPECT_TRUE(curtain->activeSelf());
  world.RunFor(0.1);
  EXPECT_FALSE(curtain->activeSelf());
  UI_LoadingScreen::OpenLoading();
  EXPECT_TRUE(curtain->activeSelf());
  EXPECT_TRUE(UI_LoadingScreen::LoadingScreenAnimator()->WasTriggered("Open"));
}

}  // namespace
