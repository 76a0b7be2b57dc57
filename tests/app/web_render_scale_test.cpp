// The browser page's drawing scale: the screen's density within a pixel budget, lowered while the
// frame rate stays low and raised again once there is room, between its floor and ceiling.
#include "app/web/render_scale.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace heist::web {
namespace {

// Judges one second at each rate and returns the scale after each.
std::vector<double> JudgeEach(RenderScale& s, const std::vector<double>& fps) {
  std::vector<double> out;
  for (double f : fps) {
    s.Judge(f);
    out.push_back(s.scale());
  }
  return out;
}

TEST(WebRenderScale, TheCeilingIsTheScreensDensityWithinThePixelBudget) {
  const double budget = 1080.0 * 2400.0;
  EXPECT_DOUBLE_EQ(RenderScale::Ceiling(2, 390, 844, budget), 2);       // within the budget: all of it
  EXPECT_NEAR(RenderScale::Ceiling(3, 390, 844, budget), 2.806, 1e-3);  // 1094x2368 rather than 1170x2532
  EXPECT_DOUBLE_EQ(RenderScale::Ceiling(1, 1920, 1080, budget), 1);
}

TEST(WebRenderScale, SlowSecondsStepDownToTheFloorAndNoFurther) {
  RenderScale s;
  s.SetLimits(3, 1);
  EXPECT_EQ(s.scale(), 3);
  // Two warm-up seconds are not judged; each step down is followed by two unjudged seconds.
  const std::vector<double> slow(40, 25);
  const std::vector<double> after = JudgeEach(s, slow);
  EXPECT_EQ(after[1], 3) << "the first seconds of a visit load and warm up";
  EXPECT_DOUBLE_EQ(after[2], 3 * RenderScale::kStepDown);
  EXPECT_DOUBLE_EQ(after[4], 3 * RenderScale::kStepDown) << "the seconds after a change are not judged";
  EXPECT_DOUBLE_EQ(after[5], 3 * RenderScale::kStepDown * RenderScale::kStepDown);
  EXPECT_EQ(after.back(), 1);
  EXPECT_FALSE(s.Judge(5)) << "at the floor a slow second changes nothing";
}

TEST(WebRenderScale, AStepDownIsAsLargeAsTheShortfallAsksWithinItsBounds) {
  // The scale after one judged second at each rate (pixels go with the square of the scale).
  const struct {
    double fps, scale;
  } cases[] = {
      {26, 2 * RenderScale::kStepDown},     // just below the target: the smallest step
      {15, 2 * std::sqrt(15.0 / 30.0)},     // half the target: half the pixels
      {3, 2 * RenderScale::kDeepestStep},   // a tenth: no more than the deepest step
      {0.6, 2 * RenderScale::kDeepestStep},
  };
  for (const auto& c : cases) {
    RenderScale s;
    s.SetLimits(2, 0.5);
    JudgeEach(s, {60, 60, c.fps});
    EXPECT_NEAR(s.scale(), c.scale, 1e-12) << c.fps << " fps";
  }
  // A slow phone finds its floor in two steps rather than five.
  RenderScale s;
  s.SetLimits(2.8, 0.75);
  const std::vector<double> after = JudgeEach(s, {60, 60, 6, 6, 6, 6});
  EXPECT_DOUBLE_EQ(after[2], 1.4);
  EXPECT_EQ(after[5], 0.75);
}

TEST(WebRenderScale, OnlyLastingRoomClimbsBackAndAStepThatProvesTooDearWaitsLonger) {
  RenderScale s;
  s.SetLimits(2, 1);
  JudgeEach(s, {60, 60, 20, 0.9, 0.9});  // warm-up, one step down to 1.6, its settling
  ASSERT_DOUBLE_EQ(s.scale(), 2 * RenderScale::kStepDown);
  // Middling rates hold the scale; a roomy run shorter than the wait breaks off on a middling second.
  JudgeEach(s, {40, 40, 60, 60, 60, 60, 40});
  EXPECT_DOUBLE_EQ(s.scale(), 1.6);
  const std::vector<double> roomy(RenderScale::kFirstRiseAfter, 60);
  JudgeEach(s, roomy);
  const double up = 1.6 * RenderScale::kStepUp;
  EXPECT_DOUBLE_EQ(s.scale(), up) << "five roomy seconds: a step up";
  // Straight back down once settled: the next rise waits twice as long.
  JudgeEach(s, {60, 60, 20, 60, 60});
  const double down = up * RenderScale::kStepDown;
  ASSERT_DOUBLE_EQ(s.scale(), down);
  JudgeEach(s, roomy);
  EXPECT_DOUBLE_EQ(s.scale(), down);
  JudgeEach(s, roomy);
  EXPECT_DOUBLE_EQ(s.scale(), down * RenderScale::kStepUp);
  JudgeEach(s, std::vector<double>(12, 60));
  EXPECT_EQ(s.scale(), 2) << "no higher than the ceiling";
}

TEST(WebRenderScale, ANewScreenKeepsTheScaleWithinItsLimitsAndAFixedScaleStays) {
  RenderScale s;
  s.SetLimits(3, 1);
  JudgeEach(s, {30, 30, 20});
  ASSERT_DOUBLE_EQ(s.scale(), 2.4);
  s.SetLimits(2, 1);  // turned into a larger window: a lower ceiling
  EXPECT_EQ(s.scale(), 2);
  s.SetLimits(0.75, 1);  // a screen of less than one device pixel per CSS pixel: its density is the floor
  EXPECT_EQ(s.scale(), 0.75);
  RenderScale fixed;
  fixed.SetLimits(1.5, 1.5);
  JudgeEach(fixed, {5, 5, 5, 5, 60, 60, 60, 60, 60, 60, 60, 60});
  EXPECT_EQ(fixed.scale(), 1.5);
}

}  // namespace
}  // namespace heist::web
