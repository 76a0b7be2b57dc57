// Screen positions in screen heights, the first touch's movement per frame and its clamped
// horizontal form, as the thief and the shops read them.
#include <gtest/gtest.h>

#include "game/actors/manager_player_input.h"
#include "platform/engine.h"
#include "platform/input.h"

using namespace engine;

namespace {

class TouchInput : public testing::Test {
 protected:
  World world;
  LogCapture log;
  Manager_PlayerInput* input = GameObject::Create("Input")->AddComponent<Manager_PlayerInput>();
  ~TouchInput() override { InputFeed::Clear(); }
};

TEST_F(TouchInput, ReadsTheScreenOnceAndSaysSo) {
  EXPECT_EQ(*Manager_PlayerInput::screenX, 1080);
  EXPECT_EQ(*Manager_PlayerInput::screenY, 1920);
  EXPECT_TRUE(log.Contains("ScreenSize is 1080, ScreenRatio is 1.7777778")) << testing::PrintToString(log.Texts());
}

TEST_F(TouchInput, PositionsAreInScreenHeights) {
  const Vector3 centre = Manager_PlayerInput::MouseToRatio({540, 960, 0});
  EXPECT_FLOAT_EQ(centre.x, 0.28125f);
  EXPECT_FLOAT_EQ(centre.y, 0.5f);
  EXPECT_EQ(centre.z, 0);
  // A 192-pixel swipe is 0.1 long whichever way it goes.
  EXPECT_NEAR(Manager_PlayerInput::MouseToRatio({732, 960, 0}).x - centre.x, 0.1f, 1e-6f);
  EXPECT_NEAR(Manager_PlayerInput::MouseToRatio({540, 1152, 0}).y - centre.y, 0.1f, 1e-6f);
}

TEST_F(TouchInput, DeltaFollowsTheFirstTouchAndClampsItsAngle) {
  InputFeed::PointerDown(500, 900);
  world.Step();
  EXPECT_EQ(*Manager_PlayerInput::_mouseDelta, Vector3(0, 0, 0)) << "no delta in the frame it began";

  struct Case {
    float toX, toY;
    float angle, deltaY;
  } moves[] = {{510, 900, 10.0f / 3.0f, 0}, {610, 930, 9, 30}, {510, 930, -9, 0}, {508, 925, -2.0f / 3.0f * 1, -5}};
  for (const Case& c : moves) {
    InputFeed::PointerMove(c.toX, c.toY);
    world.Step();
    EXPECT_NEAR(Manager_PlayerInput::DeltaOn360Clamped().x, c.angle, 1e-4f) << c.toX;
    EXPECT_FLOAT_EQ(Manager_PlayerInput::DeltaOn360Clamped().y, c.deltaY) << c.toX;
  }
  // A finger that stays still keeps the last delta until it moves again or lifts.
  world.Steps(3);
  EXPECT_FLOAT_EQ(Manager_PlayerInput::_mouseDelta->x, -2);
  InputFeed::PointerUp(508, 925);
  world.Step();
  EXPECT_EQ(*Manager_PlayerInput::_mouseDelta, Vector3(0, 0, 0));
  world.Step();
  EXPECT_EQ(*Manager_PlayerInput::_mouseDelta, Vector3(0, 0, 0));
}

}  // namespace
