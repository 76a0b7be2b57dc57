// The cinematic, pops, shines and the small text and image components.
#include <cmath>

#include <gtest/gtest.h>

#include "game/ui/ui_effects.h"
#include "game/ui/ui_sub_canvas.h"
#include "game/ui/ui_timed_cinematic.h"
#include "platform/engine.h"
#include "platform/input.h"

using namespace engine;

namespace {

// Members are built in declaration order, so the world exists before the panel is created and
// outlives it when the fixture is torn down. Each test gets a fresh pair.
class Effects : public testing::Test {
 protected:
  World world;
  GameObject* root = GameObject::Create("Panel");
  Transform* Element(const std::string& name) { return GameObject::Create(name, root->transform())->transform(); }
  /// The time at which `condition` first holds, stepping frame by frame from now.
  double TimeUntil(const std::function<bool()>& condition) {
    // Reads the clock on each call, so consecutive calls measure consecutive intervals. Time moves
    // in whole frames, which is why callers allow one or two frames of error. If the step limit
    // runs out, the expectation fails but the elapsed time is still returned.
    const double start = Time::timeAsDouble();
    EXPECT_TRUE(world.StepUntil(condition, 2000));
    return Time::timeAsDouble() - start;
  }
};

TEST_F(Effects, ACinematicPopsItsElementsInTurnAfterTheDelayAndTheFade) {
  auto* cinematic = root->AddComponent<UI_TimedCinematic>();
  GameObject* backdrop = GameObject::Create("Backdrop", root->transform());
  cinematic->backGroundImage = backdrop->AddComponent<Image>();
  std::vector<Transform*> elements = {Element("A"), Element("B"), Element("C")};
  for (Transform* t : elements) cinematic->objectsToScale.emplace_back(t);
  const double start = Time::timeAsDouble();
  cinematic->ScaleObjects();
  // No frame has run yet: ScaleObjects itself hides the elements and clears the backdrop's alpha,
  // so nothing flashes at full size before its turn.
  for (Transform* t : elements) EXPECT_EQ(t->localScale().x, 0.0f);
  EXPECT_EQ(cinematic->backGroundImage->color.a, 0.0f);

  std::vector<double> popAt;
  for (Transform* t : elements) {
    // An element counts as popped on the first frame its scale leaves zero. Times are all taken
    // from the same start, so the gaps below are plain differences.
    world.StepUntil([&] { return t->localScale().x > 0; }, 2000);
    popAt.push_back(Time::timeAsDouble() - start);
  }
  const double frame = 1.0 / 60;
  EXPECT_NEAR(popAt[0], 0.3 + 0.16, 2 * frame) << "after the 0.3 s delay and the 0.16 s fade";
  // 0.08 s is 4.8 frames at 60 per second, and a pop can only begin on a whole frame, so a gap may
  // be off by up to one frame.
  EXPECT_NEAR(popAt[1] - popAt[0], 0.08, frame + 1e-6);
  EXPECT_NEAR(popAt[2] - popAt[1], 0.08, frame + 1e-6);
  EXPECT_NEAR(cinematic->backGroundImage->color.a, 0.8f, 0.06f);
  world.RunFor(0.5);
  for (Transform* t : elements) EXPECT_EQ(t->localScale(), Vector3(1));
  // No finger touched the screen here: the flag is also set when the sequence runs to its natural
  // end.
  EXPECT_TRUE(cinematic->hasSkipped);
}

TEST_F(Effects, ATapShowsEverythingAtItsFinalScaleAtOnce) {
  auto* cinematic = root->AddComponent<UI_TimedCinematic>();
  cinematic->backGroundImage = GameObject::Create("Backdrop", root->transform())->AddComponent<Image>();
  std::vector<Transform*> elements = {Element("A"), Element("B"), Element("C")};
  for (Transform* t : elements) cinematic->objectsToScale.emplace_back(t);
  // The numbers are positions in objectsToScale, so 2 picks C, whose final scale is zero instead
  // of one.
  cinematic->indexToScaleTo0 = {2};
  cinematic->ScaleObjects();
  // Still inside the opening 0.3 s delay, so the tap lands before the first element has popped.
  world.RunFor(0.2);
  InputFeed::PointerDown(10, 10);
  // The tap is picked up during a frame, so one step is needed between the pointer going down and
  // the checks.
  world.Step();
  EXPECT_TRUE(cinematic->hasSkipped);
  EXPECT_EQ(elements[0]->localScale(), Vector3(1));
  EXPECT_EQ(elements[1]->localScale(), Vector3(1));
  // Skipping applies each element's own final scale: C stays hidden while A and B jump to one.
  EXPECT_EQ(elements[2]->localScale(), Vector3(0));
  EXPECT_FLOAT_EQ(cinematic->backGroundImage->color.a, 0.8f);
  InputFeed::PointerUp(10, 10);
  world.RunFor(1.0);
  EXPECT_EQ(elements[0]->localScale(), Vector3(1)) << "nothing pops again";
}

TEST_F(Effects, AnElementThatVanishesGrowsLongerAndShrinksToNothing) {
  auto* cinematic = root->AddComponent<UI_TimedCinematic>();
  // With no opening delay and no backdrop to fade in, the growth can be timed straight from the
  // ScaleObjects call.
  cinematic->initDelay = false;
  Transform* t = Element("Flash");
  cinematic->objectsToScale.emplace_back(t);
  cinematic->indexToScaleTo0 = {0};
  cinematic->ScaleObjects();
  // The peak is 1.2, approached in float steps, hence the small margin. Reaching it takes 0.32 s.
  const double grow = TimeUntil([&] { return t->localScale().x >= 1.2f - 1e-5f; });
  EXPECT_NEAR(grow, 0.32, 1.0 / 60 + 1e-6);
  // This second clock starts at the peak. The exact comparison with zero requires the shrink to
  // finish on its target and not merely near it.
  const double shrink = TimeUntil([&] { return t->localScale().x == 0.0f; });
  EXPECT_NEAR(shrink, 0.24, 2.0 / 60 + 1e-6);
}

TEST_F(Effects, DelaysHoldAnElementBack) {
  auto* cinematic = root->AddComponent<UI_TimedCinematic>();
  cinematic->initDelay = false;
  Transform* a = Element("A");
  Transform* b = Element("B");
  cinematic->objectsToScale = {a, b};
  // Each entry pairs a position in objectsToScale with extra seconds: B waits 0.5 s more than its
  // normal turn.
  cinematic->delayIndex = {{1, 0.5f}};
  cinematic->ScaleObjects();
  const double first = TimeUntil([&] { return a->localScale().x > 0; });
  // Measured from A's pop, not from the start: the usual 0.08 s between elements plus B's 0.5 s
  // gives 0.58 s.
  const double second = TimeUntil([&] { return b->localScale().x > 0; });
  EXPECT_LE(first, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(second, 0.08 + 0.5, 2.0 / 60);
}

TEST_F(Effects, NumbersToText) {
  auto* compo = root->AddComponent<UICompo_IntToText>();
  compo->textToAdapt = GameObject::Create("Text", root->transform())->AddComponent<Text>();
  compo->additionnalNumber = 1;
  const std::pair<std::string, std::string> cases[] = {{"", "6"}, {"{0} keys", "6 keys"}, {"LEVEL {0}", "LEVEL 6"}};
  for (const auto& [format, shown] : cases) {
    compo->baseText = format;
    // The offset is added before formatting: 5 + 1 = 6, and the sum takes the place of {0}.
    compo->AdaptText(5);
    EXPECT_EQ(compo->textToAdapt->text, shown) << format;
  }
}

TEST_F(Effects, AnImageFollowsItsBoolean) {
  Variable_Bool flag;
  auto* swap = root->AddComponent<UICompo_SwapImage>();
  swap->varToListen = &flag;
  swap->imageOnTrue = "on";
  swap->imageOnFalse = "off";
  swap->selfImage = root->AddComponent<Image>();
  // The component reads the variable each time SwapImage is called, so the second pass must
  // replace the sprite set by the first.
  for (bool v : {true, false}) {
    flag.runtimeValue = v;
    swap->SwapImage();
    EXPECT_EQ(swap->selfImage->sprite, v ? "on" : "off");
  }
}

TEST_F(Effects, AShineSweepsAcrossItsButtonEvery275Seconds) {
  GameObject* button = GameObject::Create("Button", root->transform());
  RectTransform::Of(button)->sizeDelta = {200, 80};
  UI_Shine* shine = GameObject::Create("Shine", button->transform())->AddComponent<UI_Shine>();
  // Added after the shine, so the group finds a child that already exists. Adding it also puts a
  // RectMask on the button, without which the shine would be visible outside it while travelling
  // between -300 and 300.
  auto* group = button->AddComponent<UI_ShineParent>();
  EXPECT_FLOAT_EQ(shine->GetAmplitude(), 300.0f);
  EXPECT_TRUE(button->GetComponent<RectMask>()) << "clipped to the button";
  EXPECT_TRUE(group->onEnable);
  RectTransform* r = RectTransform::Of(shine->gameObject());
  EXPECT_FLOAT_EQ(r->anchoredPosition.x, -300.0f);
  const double toEnd = TimeUntil([&] { return r->anchoredPosition.x >= 300.0f; });
  // One sweep covers the 600 units from -300 to 300 in 1.75 s.
  EXPECT_NEAR(toEnd, 1.75, 2.0 / 60);
  const double toStart = TimeUntil([&] { return r->anchoredPosition.x <= -300.0f; });
  const double toEndAgain = TimeUntil([&] { return r->anchoredPosition.x >= 300.0f; });
  // The full period runs from one arrival at the right end to the next. With 1.75 s of it spent
  // sweeping, about 1 s is left between sweeps.
  EXPECT_NEAR(toStart + toEndAgain, 2.75, 2.0 / 60);
  // No frame runs between switching off and on, so the position has to be reset by the enabling
  // itself.
  button->SetActive(false);
  button->SetActive(true);
  EXPECT_FLOAT_EQ(r->anchoredPosition.x, -300.0f) << "restarts when enabled again";
}

TEST_F(Effects, AShineGroupBuiltBeforeItsShinesSweepsTheirWholeWidth) {
  // The group wakes first and starts at once: the shine's width must not be read before it is set.
  UI_Shine* shine = nullptr;
  BuildHierarchy([&] {
    GameObject* button = GameObject::Create("Button", root->transform());
    RectTransform::Of(button)->sizeDelta = {200, 80};
    // The group is added while the button has no shine yet, the reverse order of the previous
    // test.
    button->AddComponent<UI_ShineParent>();
    shine = GameObject::Create("Shine", button->transform())->AddComponent<UI_Shine>();
  });
  RectTransform* r = RectTransform::Of(shine->gameObject());
  // Checked before any frame runs: the starting position must already come from the 200 wide
  // button, giving the same -300 as when the shine is built first.
  EXPECT_FLOAT_EQ(r->anchoredPosition.x, -300.0f);
  EXPECT_NEAR(TimeUntil([&] { return r->anchoredPosition.x >= 300.0f; }), 1.75, 2.0 / 60);
}

TEST_F(Effects, AStandardScreenDrivesItsOwnShines) {
  GameObject* canvasObject = GameObject::Create("Canvas");
  // Starts listening before the hierarchy is built, so messages logged while the components wake
  // are caught too.
  LogCapture log;
  Sub_General* sub = nullptr;
  BuildHierarchy([&] {
    auto* canvas = canvasObject->AddComponent<Canvas>();
    GameObject* panel = GameObject::Create("Shop", canvasObject->transform());
    sub = panel->AddComponent<Sub_General>();
    sub->canvasName = "Shop";
    sub->parentCanvas = canvas;
    GameObject* button = GameObject::Create("Buy", panel->transform());
    GameObject::Create("Shine", button->transform())->AddComponent<UI_Shine>();
    panel->AddComponent<UI_ShineParent>();
  });
  world.Step();
  EXPECT_TRUE(sub->hasShineButtons);
  // The screen has taken over its group: with onEnable off, the shines wait for the screen to open
  // and do not start by themselves.
  EXPECT_FALSE(sub->GetComponent<UI_ShineParent>()->onEnable);
  EXPECT_TRUE(log.Contains("GET BUTTONS Shop (UI_ShineParent)"));
  sub->OpenSub();
  EXPECT_TRUE(log.Contains("HAS SHINE BUTTONS"));
}

TEST_F(Effects, PopsOnEnableAndOnDemand) {
  auto* pop = root->AddComponent<UI_ScaleOnEnable>();
  pop->delayTimer = 0.1f;
  // Switching the object off and on restarts the pop with the delay that was just set.
  root->SetActive(false);
  root->SetActive(true);
  // The object is hidden at once and stays at zero through the delay, so it does not show at full
  // size first.
  EXPECT_EQ(root->transform()->localScale().x, 0.0f);
  const double peak = TimeUntil([&] { return root->transform()->localScale().x >= 1.2f - 1e-5f; });
  // The 0.1 s delay and 0.16 s of growth put the 1.2 peak at 0.26 s. It then settles back to one.
  EXPECT_NEAR(peak, 0.1 + 0.16, 2.0 / 60);
  world.RunFor(0.2);
  EXPECT_EQ(root->transform()->localScale(), Vector3(1));

  GameObject* badge = GameObject::Create("Badge");
  // A starting scale other than one shows that this pop is relative: the peak is 2 x 1.2 = 2.4,
  // and the object returns to 2.
  badge->transform()->SetLocalScale(Vector3(2));
  auto* manual = badge->AddComponent<ManualAnim_PopOnEnable>();
  manual->CallScaleUpRoutine();
  const double big = TimeUntil([&] { return badge->transform()->localScale().x >= 2.4f - 1e-4f; });
  EXPECT_NEAR(big, 0.15, 1.0 / 60 + 1e-6);
  world.RunFor(0.2);
  EXPECT_EQ(badge->transform()->localScale(), Vector3(2));
}

}  // namespace
