// Authored paths: evenly spaced computed points, lookups by index and by arc length, loops.
#include "platform/path.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using namespace engine;

namespace {

OrientedPoint At(float x, float y, float z, Quaternion r = IdentityRotation()) { return {{x, y, z}, r}; }

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

Vector3 Forward(const OrientedPoint& p) { return p.rotation * Vector3(0, 0, 1); }
Vector3 Up(const OrientedPoint& p) { return p.rotation * Vector3(0, 1, 0); }

// A closed square, 4 m a side.
std::vector<OrientedPoint> Square() { return {At(0, 0, 0), At(4, 0, 0), At(4, 0, 4), At(0, 0, 4)}; }

TEST(Path, FineSpacingOnALongPathGivesEvenPointsWithBothEnds) {
  Path path({At(0, 0, 0), At(50, 0, 0)}, false);
  path.ComputePoints(0.001f, 1);
  ASSERT_EQ(path.NumPoints(), 50001);
  EXPECT_NEAR(path.length(), 50.0f, 1e-3f);
  for (int i : {0, 1, 2, 12345, 49999, 50000}) {
    SCOPED_TRACE(i);
    ExpectNear(path.GetPointAtIndex(i).position, {i * 0.001f, 0, 0}, 2e-4f);
    ExpectNear(Forward(path.GetPointAtIndex(i)), {1, 0, 0});
  }
  // Out of range clamps on an open path.
  ExpectNear(path.GetPointAtIndex(-7).position, {0, 0, 0});
  ExpectNear(path.GetPointAtIndex(90000).position, {50, 0, 0});
}

TEST(Path, SpacingIsEvenAlongACurveThatPassesThroughItsControlPoints) {
  Path path(Square(), true);
  path.ComputePoints(0.05f, 1);
  const int n = path.NumPoints();
  ASSERT_GT(n, 250);
  EXPECT_NEAR(path.spacing() * n, path.length(), 1e-3f);
  for (int i = 0; i < n; ++i) {
    const float gap = glm::distance(path.GetPointAtIndex(i).position, path.GetPointAtIndex(i + 1).position);
    ASSERT_NEAR(gap, path.spacing(), path.spacing() * 0.02f) << "between points " << i << " and " << i + 1;
  }
  for (const OrientedPoint& c : Square()) {
    float nearest = 1e9f;
    for (int i = 0; i < n; ++i)
      nearest = std::min(nearest, glm::distance(path.GetPointAtIndex(i).position, c.position));
    EXPECT_LT(nearest, path.spacing());
  }
  // A rounded square is longer than its inscribed polygon but not by much.
  EXPECT_GT(path.length(), 16.0f);
  EXPECT_LT(path.length(), 18.0f);
}

TEST(Path, ParameterFollowsArcLength) {
  // An L: 10 m along x, then 10 m along z.
  const std::vector<OrientedPoint> l = {At(0, 0, 0), At(10, 0, 0), At(10, 0, 10)};
  struct Case {
    PathCurve curve;
    float t;
    Vector3 expected;
    float tol;
  };
  const Case cases[] = {
      {PathCurve::Linear, 0.0f, {0, 0, 0}, 1e-4f},
      {PathCurve::Linear, 0.25f, {5, 0, 0}, 1e-3f},
      {PathCurve::Linear, 0.75f, {10, 0, 5}, 1e-3f},
      {PathCurve::Linear, 1.0f, {10, 0, 10}, 1e-4f},
      {PathCurve::Linear, 1.7f, {10, 0, 10}, 1e-4f},
      {PathCurve::Linear, -0.3f, {0, 0, 0}, 1e-4f},
      // The curve is symmetric about its middle control point, which is therefore at half length.
      {PathCurve::CatmullRom, 0.5f, {10, 0, 0}, 2e-2f},
      {PathCurve::CatmullRom, 1.0f, {10, 0, 10}, 1e-4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "curve " << int(c.curve) << " t " << c.t);
    Path path(l, false, c.curve);
    path.ComputePoints(0.01f, 1);
    ExpectNear(path.GetPoint(c.t).position, c.expected, c.tol);
    ExpectNear(path.GetPointAtTime(c.t).position, c.expected, c.tol);
  }
  Path linear(l, false, PathCurve::Linear);
  EXPECT_NEAR(linear.length(), 20.0f, 1e-4f);
  ExpectNear(Forward(linear.GetPoint(0.25f)), {1, 0, 0});
  ExpectNear(Forward(linear.GetPoint(0.75f)), {0, 0, 1});
}

TEST(Path, LoopWrapsIndexAndParameter) {
  Path path(Square(), true);
  path.ComputePoints(0.1f, 1);
  const int n = path.NumPoints();
  EXPECT_TRUE(path.isLoop());
  ExpectNear(path.GetPointAtIndex(n).position, path.GetPointAtIndex(0).position);
  ExpectNear(path.GetPointAtIndex(-1).position, path.GetPointAtIndex(n - 1).position);
  ExpectNear(path.GetPointAtIndex(2 * n + 3).position, path.GetPointAtIndex(3).position);
  ExpectNear(path.GetPoint(1.25f).position, path.GetPoint(0.25f).position);
  ExpectNear(path.GetPoint(-0.25f).position, path.GetPoint(0.75f).position);
  ExpectNear(path.GetPoint(1.0f).position, {0, 0, 0});
  // The closing side is part of the loop: just before the end the path comes back along x = 0.
  EXPECT_LT(path.GetPoint(0.97f).position.x, 0.3f);

  // An authored copy of the first point at the end adds no zero-length side.
  std::vector<OrientedPoint> closed = Square();
  closed.push_back(At(0, 0, 0));
  Path again(closed, true);
  again.ComputePoints(0.1f, 1);
  EXPECT_EQ(again.NumPoints(), n);
  EXPECT_NEAR(again.length(), path.length(), 1e-4f);

  Path open(Square(), false);
  EXPECT_FALSE(open.isLoop());
  ExpectNear(open.GetPoint(1.0f).position, {0, 0, 4});
}

TEST(Path, RotationFacesAlongThePathWithTheAuthoredUp) {
  // Authored rolled by 90° about the direction of travel (+x): up becomes +z.
  const Quaternion rolled = Euler(90, 0, 0);
  Path path({At(0, 0, 0, rolled), At(6, 0, 0, rolled)}, false);
  const OrientedPoint mid = path.GetPoint(0.5f);
  ExpectNear(Forward(mid), {1, 0, 0});
  ExpectNear(Up(mid), rolled * Vector3(0, 1, 0));
}

TEST(Path, DegenerateInputsStaySafe) {
  Path empty;
  EXPECT_EQ(empty.NumPoints(), 0);
  ExpectNear(empty.GetPoint(0.5f).position, {0, 0, 0});
  ExpectNear(empty.GetPointAtIndex(3).position, {0, 0, 0});

  Path single({At(1, 2, 3)}, true);
  single.ComputePoints(0.001f, 1);
  EXPECT_EQ(single.NumPoints(), 1);
  ExpectNear(single.GetPoint(0.7f).position, {1, 2, 3});
  ExpectNear(single.GetPointAtIndex(-4).position, {1, 2, 3});

  // Repeated control points are merged instead of dividing by a zero chord.
  Path repeated({At(0, 0, 0), At(0, 0, 0), At(3, 0, 0), At(3, 0, 0)}, false);
  EXPECT_EQ(repeated.controlPoints().size(), 2u);
  EXPECT_NEAR(repeated.length(), 3.0f, 1e-3f);
  const Vector3 p = repeated.GetPoint(0.5f).position;
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
  ExpectNear(p, {1.5f, 0, 0});
}

}  // namespace
