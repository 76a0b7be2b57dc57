// Touches, mouse and keys as per-frame code sees them, fed by a front end between frames.
#include "platform/input.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine.h"

using namespace engine;

namespace {

// What an Update sees, so the test checks the frame's view and not just the state after it.
class TouchProbe : public Behaviour {
 public:
  // Rebuilds the list from nothing each frame, so after a Step it holds just what that frame
  // showed, and a frame without touches leaves it empty instead of keeping the last one.
  void Update() override {
    seen.clear();
    for (int i = 0; i < Input::touchCount(); ++i) seen.push_back(Input::GetTouch(i));
  }
  std::vector<Touch> seen;
};

class InputTest : public testing::Test {
 protected:
  // The world member is built before SetUp runs, so the probe is created inside it. The fixture
  // keeps a plain pointer and does not delete the component.
  void SetUp() override { probe = GameObject::Create("Probe")->AddComponent<TouchProbe>(); }
  // Steps one frame and returns the single touch Update saw.
  Touch StepOne() {
    world.Step();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns a Touch. With no touch the fallback below gives a default
    // Touch, so the vector is not indexed while empty.
    EXPECT_EQ(probe->seen.size(), 1u);
    return probe->seen.empty() ? Touch{} : probe->seen[0];
  }
  World world;
  TouchProbe* probe = nullptr;
};

TEST_F(InputTest, ADragGoesThroughBeganMovedStationaryEndedThenIsGone) {
  InputFeed::PointerDown(100, 200);
  Touch t = StepOne();
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.position, Vector2(100, 200));
  EXPECT_EQ(t.deltaPosition, Vector2(0, 0));

  // Two moves in one frame: one Moved with the whole movement.
  InputFeed::PointerMove(110, 200);
  // The frame's delta runs from the position the last frame showed, not from the previous event:
  // (130, 250) minus (100, 200) is (30, 50). The stop at (110, 200) leaves no trace.
  InputFeed::PointerMove(130, 250);
  t = StepOne();
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.deltaPosition, Vector2(30, 50));

  // A finger that is held without new events is still listed, with its delta back at zero.
  t = StepOne();
  EXPECT_EQ(t.phase, TouchPhase::Stationary);
  EXPECT_EQ(t.deltaPosition, Vector2(0, 0));

  // A move back to where the frame started is no movement.
  InputFeed::PointerMove(140, 250);
  // The net movement decides the phase: 130 to 140 and back to 130 gives a delta of zero, so the
  // frame is Stationary although two moves arrived.
  InputFeed::PointerMove(130, 250);
  EXPECT_EQ(StepOne().phase, TouchPhase::Stationary);

  // The release carries its own position. Coming from (130, 250) it yields (5, -10), reported by
  // the Ended frame itself with no Moved frame before it.
  InputFeed::PointerUp(135, 240);
  t = StepOne();
  EXPECT_EQ(t.phase, TouchPhase::Ended);
  EXPECT_EQ(t.position, Vector2(135, 240));
  EXPECT_EQ(t.deltaPosition, Vector2(5, -10));

  // An ended touch is listed for one frame; the next one drops it.
  world.Step();
  EXPECT_TRUE(probe->seen.empty());
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ATapWithinOneFrameStillShowsABeganFrameAndAnEndedFrame) {
  // All four events are fed before the first Step, and both taps use the default pointer. Each
  // frame may show one phase of it, so the events must be spread over four frames.
  InputFeed::PointerDown(10, 10);
  InputFeed::PointerUp(12, 10);
  InputFeed::PointerDown(50, 50);  // a second tap queued behind the first keeps its order
  InputFeed::PointerUp(50, 50);
  const std::vector<std::pair<TouchPhase, Vector2>> expected = {{TouchPhase::Began, {10, 10}},
                                                                {TouchPhase::Ended, {12, 10}},
                                                                {TouchPhase::Began, {50, 50}},
                                                                {TouchPhase::Ended, {50, 50}}};
  // The frame number in the message tells which phase came late or was swallowed.
  for (size_t i = 0; i < expected.size(); ++i) {
    const Touch t = StepOne();
    EXPECT_EQ(t.phase, expected[i].first) << "frame " << i;
    EXPECT_EQ(t.position, expected[i].second) << "frame " << i;
  }
  world.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

// A fast finger: the press and its first moves arrive between the same two frames. The drag
// must start where the finger pressed, not where it had got to.
TEST_F(InputTest, MovesThatArriveWithThePressComeTheFrameAfterIt) {
  InputFeed::PointerDown(100, 200);
  InputFeed::PointerMove(120, 200);
  InputFeed::PointerMove(140, 230);
  Touch t = StepOne();
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.position, Vector2(100, 200));
  // The moves held back from the press frame are merged into one: (140, 230) minus the pressed
  // (100, 200) gives (40, 30). Once they are used up the finger is Stationary.
  t = StepOne();
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.position, Vector2(140, 230));
  EXPECT_EQ(t.deltaPosition, Vector2(40, 30));
  EXPECT_EQ(StepOne().phase, TouchPhase::Stationary);
}

TEST_F(InputTest, PointerZeroIsTheMouseAndHoverMovesOnlyTheMousePosition) {
  InputFeed::PointerMove(300, 400);  // hover: no touch
  world.Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), Vector3(300, 400, 0));
  EXPECT_FALSE(Input::GetMouseButton(0));

  InputFeed::PointerDown(300, 400);
  world.Step();
  // The Down flag marks the frame of the press, while the plain query stays true for as long as
  // the button is held. Pointer zero drives button 0, so button 1 stays untouched.
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  world.Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  InputFeed::PointerUp(320, 410);
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // The release at a new place also moves the mouse position, with no separate PointerMove.
  EXPECT_EQ(Input::mousePosition(), Vector3(320, 410, 0));
  world.Step();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, FingersKeepTheirOwnPhasesInTheOrderTheyBegan) {
  InputFeed::PointerDown(10, 10, 0);
  world.Step();
  // The last argument is the finger's id. Ids need not follow one another: finger 3 sits at index
  // 1, so the index in the list is no substitute for fingerId.
  InputFeed::PointerDown(500, 500, 3);
  InputFeed::PointerMove(20, 10, 0);
  world.Step();
  ASSERT_EQ(probe->seen.size(), 2u);
  EXPECT_EQ(probe->seen[0].fingerId, 0);
  EXPECT_EQ(probe->seen[0].phase, TouchPhase::Moved);
  EXPECT_EQ(probe->seen[1].fingerId, 3);
  EXPECT_EQ(probe->seen[1].phase, TouchPhase::Began);

  InputFeed::PointerCancel(0);
  world.Step();
  ASSERT_EQ(probe->seen.size(), 2u);
  EXPECT_EQ(probe->seen[0].phase, TouchPhase::Canceled);
  EXPECT_EQ(probe->seen[1].phase, TouchPhase::Stationary);
  // The cancelled finger leaves the list after its one Canceled frame, and finger 3 moves from
  // index 1 to index 0. Code that follows a finger across frames must match it by id.
  world.Step();
  ASSERT_EQ(probe->seen.size(), 1u);
  EXPECT_EQ(probe->seen[0].fingerId, 3);
}

TEST_F(InputTest, KeysAreDownForOneFrameHeldUntilReleasedAndUpForOneFrame) {
  InputFeed::KeyDown(KeyCode::Space);
  world.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  InputFeed::KeyDown(KeyCode::Space);  // auto-repeat from a window: no second press
  world.Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  InputFeed::KeyUp(KeyCode::Space);
  world.Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));

  // Pressed and released between two frames: seen down, then up.
  InputFeed::KeyDown(KeyCode::Return);
  InputFeed::KeyUp(KeyCode::Return);
  world.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
  // The release is held back for a frame, so the first frame shows the press alone and the second
  // the release. Both events shown at once would blur the order for code that polls.
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Return));
  world.Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
  EXPECT_FALSE(Input::GetKey(KeyCode::Return));
}

TEST_F(InputTest, TypedTextLastsOneFrame) {
  InputFeed::Text("4");
  // Texts that arrive between two frames are joined in order. The two escaped bytes are one UTF-8
  // character, so the string must pass through byte for byte.
  InputFeed::Text("2\xC3\xA9");
  world.Step();
  EXPECT_EQ(Input::inputString(), "42\xC3\xA9");
  world.Step();
  EXPECT_EQ(Input::inputString(), "");
}

TEST(KeyNames, NamesReadBackAndUnknownNamesAreNone) {
  // Runs over the enum's numeric values up to Count, so it relies on them having no gaps. A key
  // added without a name that reads back to it fails here.
  for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
    const auto key = static_cast<KeyCode>(i);
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
  }
  // Reading ignores case and accepts other spellings: "ENTER" gives Return, "esc" gives Escape and
  // a bare digit gives the Alpha key. Empty and unknown names give None.
  const std::pair<const char*, KeyCode> cases[] = {
      {"Space", KeyCode::Space}, {"ENTER", KeyCode::Return}, {"esc", KeyCode::Escape}, {"7", KeyCode::Alpha7},
      {"Q", KeyCode::Q},         {"", KeyCode::None},        {"f1", KeyCode::None},    {"none", KeyCode::None}};
  for (const auto& [name, key] : cases) EXPECT_EQ(KeyCodeFromName(name), key) << name;
}

TEST(ScreenTest, SizeComesFromTheWorldAndTheSafeAreaDefaultsToTheWholeScreen) {
  WorldOptions options;
  options.screenWidth = 1170;
  options.screenHeight = 2532;
  World world(std::move(options));
  EXPECT_EQ(Screen::width(), 1170);
  EXPECT_EQ(Screen::height(), 2532);
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1170, 2532));
  Screen::SetSafeArea(Rect(0, 102, 1170, 2289));
  EXPECT_EQ(Screen::safeArea(), Rect(0, 102, 1170, 2289));
  Screen::ResetSafeArea();
  // After the reset the safe area follows the screen again, so a later change of size shows in it
  // at once, with no Step between.
  world.SetScreenSize(800, 600);
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 800, 600));
}

TEST(InputWorldTest, ANewWorldStartsWithNoTouchOrKey) {
  {
    // This world ends with a finger and a key still down and no release fed for either, so
    // anything carried over would show up in the second world.
    World first;
    InputFeed::PointerDown(1, 1);
    InputFeed::KeyDown(KeyCode::A);
    first.Step();
    ASSERT_EQ(Input::touchCount(), 1);
  }
  World second;
  InputFeed::PointerMove(2, 2);  // touches the state so the system registers in this world
  second.Step();
  // The move alone is a hover and makes no touch, so a count other than zero could come only from
  // the first world's press.
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

}  // namespace
