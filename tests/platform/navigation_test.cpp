// Navigation: the walkable surface, paths round walls and through doors, and agents moving on it.
#include "platform/navigation.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/path.h"

using namespace engine;

namespace {

// Two rooms, x from -10 to 10 and z from -5 to 5, split by a wall at x = 0 with a 1.5 m door
// at z from 2.5 to 4.
constexpr float kDoorLow = 2.5f, kDoorHigh = 4.0f;

std::vector<NavObstacle> TwoRoomWalls() { return {{{0, 1, -1.25f}, {0.2f, 2, 7.5f}}, {{0, 1, 4.5f}, {0.2f, 2, 1}}}; }

NavBuildSettings Settings() {
  NavBuildSettings s;
  s.agentRadius = 0.3f;
  return s;
}

std::shared_ptr<NavSurface> TwoRooms(std::vector<NavObstacle> extra = {}) {
  std::vector<NavObstacle> obstacles = TwoRoomWalls();
  obstacles.insert(obstacles.end(), extra.begin(), extra.end());
  return NavSurface::Build({{{0, 0, 0}, {20, 10}}}, obstacles, Settings());
}

float PolylineLength(const Vector3& start, const std::vector<Vector3>& corners) {
  float total = 0;
  Vector3 p = start;
  for (const Vector3& c : corners) total += glm::distance(p, c), p = c;
  return total;
}

// Where the polyline crosses x = 0, if it does.
bool CrossingAtWall(const Vector3& start, const std::vector<Vector3>& corners, float* z) {
  Vector3 p = start;
  for (const Vector3& c : corners) {
    if ((p.x < 0) != (c.x < 0)) {
      *z = p.z + (c.z - p.z) * (0 - p.x) / (c.x - p.x);
      return true;
    }
    p = c;
  }
  return false;
}

TEST(NavSurfaceQueries, WalkableAreaIsFloorMinusObstaclesAndEdgesByTheRadius) {
  const auto surface =
      NavSurface::Build({{{0, 0, 0}, {20, 10}}},
                        {
                            {{0, 1, -1.25f}, {0.2f, 2, 7.5f}},        // wall
                            {{5, 1, 0}, {2, 2, 2}, Euler(0, 45, 0)},  // a turned crate: a diamond on the floor
                            {{-5, 3.5f, 0}, {4, 0.2f, 4}},            // a roof piece above head height
                            {{-5, 0.02f, 3}, {2, 0.04f, 2}},          // a rug
                        },
                        Settings());
  struct Case {
    Vector3 point;
    bool onSurface;
    const char* why;
  };
  const Case cases[] = {
      {{-5, 0, 0}, true, "open floor under the roof piece"},
      {{-5, 0, 3}, true, "on the rug"},
      {{-5, 0.6f, 0}, true, "within the vertical tolerance"},
      {{-5, 2.5f, 0}, false, "too far above the floor"},
      {{0, 0, 0}, false, "inside the wall"},
      {{0.3f, 0, 0}, false, "within the radius of the wall"},
      {{0.6f, 0, 0}, true, "clear of the wall"},
      {{-9.9f, 0, 0}, false, "within the radius of the floor's edge"},
      {{-9.5f, 0, 0}, true, "clear of the floor's edge"},
      {{6.2f, 0, 0}, false, "inside the turned crate"},
      {{6.0f, 0, 1.0f}, true, "beside the turned crate, inside its unturned box"},
      {{30, 0, 0}, false, "off the floor"},
  };
  for (const Case& c : cases) EXPECT_EQ(surface->IsOnSurface(c.point), c.onSurface) << c.why;

  Vector3 hit;
  ASSERT_TRUE(surface->SamplePosition({0, 0, 0}, 1.0f, &hit));
  EXPECT_TRUE(surface->IsOnSurface(hit));
  EXPECT_NEAR(std::abs(hit.x), 0.45f, 0.15f);  // just clear of the wall's half thickness plus radius
  EXPECT_NEAR(hit.z, 0, 1e-3f);
  EXPECT_FALSE(surface->SamplePosition({30, 0, 0}, 2.0f, &hit));
  EXPECT_FALSE(surface->SamplePosition({0, 0, 0}, 0.1f, &hit));

  const auto none = NavSurface::Build({}, {}, Settings());
  EXPECT_EQ(none->walkableCellCount(), 0);
  EXPECT_FALSE(none->IsOnSurface({0, 0, 0}));
}

TEST(NavSurfacePaths, GoRoundTheWallThroughTheDoor) {
  const auto surface = TwoRooms();
  std::vector<Vector3> corners;
  const Vector3 from(-5, 0, 0), to(5, 0, 0);
  EXPECT_FALSE(surface->LineOfSight(from, to));
  ASSERT_TRUE(surface->FindPath(from, to, corners));
  ASSERT_FALSE(corners.empty());
  EXPECT_NEAR(glm::distance(corners.back(), to), 0, 1e-4f);
  float z = 0;
  ASSERT_TRUE(CrossingAtWall(from, corners, &z));
  EXPECT_GT(z, kDoorLow + 0.25f);
  EXPECT_LT(z, kDoorHigh - 0.25f);
  Vector3 p = from;
  for (const Vector3& c : corners) {
    EXPECT_TRUE(surface->LineOfSight(p, c)) << "leg to (" << c.x << ", " << c.z << ")";
    p = c;
  }
  // Smoothed: close to the straight lines through the door (about 11.9 m), with few corners.
  EXPECT_LT(PolylineLength(from, corners), 12.3f);
  EXPECT_LE(corners.size(), 4u);

  // In one room the path is the straight line.
  ASSERT_TRUE(surface->FindPath({-8, 0, -3}, {-2, 0, 3}, corners));
  EXPECT_EQ(corners.size(), 1u);

  // A destination inside a wall is moved beside it.
  ASSERT_TRUE(surface->FindPath(from, {0, 0, -2}, corners));
  EXPECT_TRUE(surface->IsOnSurface(corners.back()));
  EXPECT_LT(glm::distance(corners.back(), Vector3(0, 0, -2)), 0.6f);
}

TEST(NavSurfacePaths, UnreachableTargetsAreRefused) {
  // The door is shut, and a separate floor lies beyond a gap.
  const auto surface =
      NavSurface::Build({{{0, 0, 0}, {20, 10}}, {{30, 0, 0}, {6, 6}}}, {{{0, 1, 0}, {0.2f, 2, 10}}}, Settings());
  std::vector<Vector3> corners{{1, 2, 3}};
  struct Case {
    Vector3 to;
    const char* why;
  };
  const Case cases[] = {
      {{5, 0, 0}, "behind a wall without a door"},
      {{30, 0, 0}, "on another, unconnected floor"},
      {{-5, 0, 40}, "far off any floor"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(surface->FindPath({-5, 0, 0}, c.to, corners)) << c.why;
    EXPECT_TRUE(corners.empty()) << c.why;
    EXPECT_FALSE(surface->Connected({-5, 0, 0}, c.to)) << c.why;
  }
  EXPECT_TRUE(surface->Connected({-5, 0, 0}, {-8, 0, 4}));
  EXPECT_TRUE(surface->Connected({5, 0, 0}, {0.15f, 0, 0})) << "just beside the wall, on its far side";
  EXPECT_FALSE(surface->FindPath({-5, 0, 40}, {-6, 0, 0}, corners)) << "start far off the floor";
}

TEST(NavSurfacePaths, NoSqueezingDiagonallyBetweenTwoBlockedCells) {
  // 1 m cells, no radius: two crates meet at a corner, leaving the other two cells of a 2×2 floor
  // touching only diagonally.
  NavBuildSettings s;
  s.cellSize = 1;
  s.agentRadius = 0;
  const auto surface =
      NavSurface::Build({{{1, 0, 1}, {2, 2}}}, {{{1.5f, 1, 0.5f}, {1, 2, 1}}, {{0.5f, 1, 1.5f}, {1, 2, 1}}}, s);
  EXPECT_EQ(surface->walkableCellCount(), 2);
  EXPECT_FALSE(surface->LineOfSight({0.5f, 0, 0.5f}, {1.5f, 0, 1.5f}));
  std::vector<Vector3> corners;
  EXPECT_FALSE(surface->FindPath({0.5f, 0, 0.5f}, {1.5f, 0, 1.5f}, corners));
}

class Agents : public testing::Test {
 protected:
  Agents() { NavSurface::SetActive(TwoRooms()); }

  NavMeshAgent* Spawn(const Vector3& at) {
    GameObject* go = GameObject::Create("Agent");
    go->transform()->SetPosition(at);
    return go->AddComponent<NavMeshAgent>();
  }
  Vector3 Position(const NavMeshAgent* a) { return a->transform()->position(); }

  World world;
};

TEST_F(Agents, WalkThroughTheDoorAndComeToRest) {
  struct Case {
    bool autoBraking;
    bool slowAtTheEnd;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.autoBraking ? "auto-braking" : "no braking");
    NavMeshAgent* agent = Spawn({-5, 0, 0});
    agent->autoBraking = c.autoBraking;
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_GT(agent->remainingDistance(), 11.0f);
    float topSpeed = 0, lastSpeed = 0, crossedAt = 0;
    Vector3 previous = Position(agent);
    int frames = 0;
    while (agent->hasPath() && frames++ < 2000) {
      lastSpeed = glm::length(agent->velocity());
      world.Step();
      const Vector3 now = Position(agent);
      ASSERT_TRUE(agent->isOnNavMesh()) << "frame " << frames;
      if ((previous.x < 0) != (now.x < 0)) crossedAt = now.z;
      topSpeed = std::max(topSpeed, glm::length(agent->velocity()));
      previous = now;
    }
    ASSERT_FALSE(agent->hasPath());
    EXPECT_NEAR(glm::distance(Position(agent), Vector3(5, 0, 0)), 0, 1e-3f);
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 0);
    EXPECT_FLOAT_EQ(glm::length(agent->velocity()), 0);
    EXPECT_NEAR(topSpeed, agent->speed, 1e-3f);
    EXPECT_GT(crossedAt, kDoorLow);
    EXPECT_LT(crossedAt, kDoorHigh);
    if (c.slowAtTheEnd)
      EXPECT_LT(lastSpeed, 2 * agent->acceleration / 60) << "brakes to rest, not from speed";
    else
      EXPECT_NEAR(lastSpeed, agent->speed, 1e-3f);
    // About 11.9 m at 3.5 m/s plus the time to speed up (and brake).
    EXPECT_GT(frames, 200);
    EXPECT_LT(frames, 280);
    Destroy(agent->gameObject());
    world.Step();
  }
}

// The way a patrol uses an agent: points along an authored path, the next one given when the
// current one is less than 0.4 m away, braking off, so the walk never pauses between points.
TEST_F(Agents, PatrolAlongAPathThroughTheDoorWithoutPausing) {
  Path path({{{-6, 0, 0}, IdentityRotation()},
             {{-1.5f, 0, 3.25f}, IdentityRotation()},
             {{1.5f, 0, 3.25f}, IdentityRotation()},
             {{6, 0, 0}, IdentityRotation()}},
            false);
  path.ComputePoints(0.001f, 1);
  std::vector<Vector3> points;
  for (int i = 0; i < 20; ++i) points.push_back(path.GetPoint(static_cast<float>(i) / 19).position);

  NavMeshAgent* agent = Spawn({0, 0, 0});
  ASSERT_TRUE(agent->Warp(path.GetPointAtIndex(0).position));
  agent->autoBraking = false;
  size_t next = 0;
  ASSERT_TRUE(agent->SetDestination(points[next++]));
  float slowest = agent->speed;
  for (int frame = 0; frame < 1000 && next < points.size(); ++frame) {
    if (agent->remainingDistance() < 0.4f) {
      ASSERT_TRUE(agent->SetDestination(points[next])) << "point " << next;
      ++next;
    }
    world.Step();
    if (frame > 60) slowest = std::min(slowest, glm::length(agent->velocity()));
  }
  ASSERT_EQ(next, points.size());
  EXPECT_NEAR(slowest, agent->speed, 1e-3f);
  ASSERT_TRUE(world.StepUntil([&] { return !agent->hasPath(); }, 300));
  EXPECT_LT(glm::distance(agent->transform()->position(), points.back()), 1e-3f);
}

TEST_F(Agents, StoppingDistanceEndsTheWalkShortOfTheDestination) {
  NavMeshAgent* agent = Spawn({-8, 0, -3});
  agent->stoppingDistance = 1.5f;
  ASSERT_TRUE(agent->SetDestination({-2, 0, -3}));
  ASSERT_TRUE(world.StepUntil([&] { return !agent->hasPath(); }, 1000));
  EXPECT_NEAR(Position(agent).x, -3.5f, 1e-3f);
}

TEST_F(Agents, AccelerationLimitsSpeedingUp) {
  NavMeshAgent* agent = Spawn({-8, 0, -3});
  agent->acceleration = 2;
  ASSERT_TRUE(agent->SetDestination({-2, 0, -3}));
  world.Steps(30);  // half a second
  EXPECT_NEAR(glm::length(agent->velocity()), 1.0f, 1e-3f);
  EXPECT_NEAR(Position(agent).x, -8 + 0.5f * 2 * 0.25f, 0.02f);
}

TEST_F(Agents, TurnTowardsTheirVelocityAtTheirAngularSpeed) {
  NavMeshAgent* agent = Spawn({-5, 0, 4});  // facing +z; the destination is behind it
  agent->angularSpeed = 90;
  agent->speed = 1;
  ASSERT_TRUE(agent->SetDestination({-5, 0, -4}));
  Quaternion previous = agent->transform()->rotation();
  for (int i = 0; i < 20; ++i) {
    world.Step();
    const Quaternion now = agent->transform()->rotation();
    const float turned = AngleBetween(previous, now);
    EXPECT_GT(turned, 1.0f) << "frame " << i;
    EXPECT_LE(turned, 1.5f + 1e-3f) << "frame " << i;
    previous = now;
  }
  // The agent walks its path while it turns; after 2 s it faces its way.
  EXPECT_LT(Position(agent).z, 4.0f);
  world.RunFor(1.8);
  EXPECT_NEAR(glm::dot(agent->transform()->forward(), Vector3(0, 0, -1)), 1.0f, 1e-3f);
}

TEST_F(Agents, WarpPlacesOnTheSurfaceAndDropsThePath) {
  NavMeshAgent* agent = Spawn({-5, 0, 0});
  ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
  world.Steps(10);

  ASSERT_TRUE(agent->Warp({-6, 0, 1}));
  EXPECT_NEAR(glm::distance(Position(agent), Vector3(-6, 0, 1)), 0, 1e-5f);
  EXPECT_FALSE(agent->hasPath());
  EXPECT_FLOAT_EQ(glm::length(agent->velocity()), 0);
  world.Steps(5);
  EXPECT_NEAR(glm::distance(Position(agent), Vector3(-6, 0, 1)), 0, 1e-5f);

  ASSERT_TRUE(agent->Warp({0, 0.5f, -2}));  // into the wall, a little above the floor
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_FLOAT_EQ(Position(agent).y, 0);
  EXPECT_LT(glm::distance(Position(agent), Vector3(0, 0, -2)), 0.7f);

  const Vector3 before = Position(agent);
  EXPECT_FALSE(agent->Warp({40, 0, 40}));
  EXPECT_EQ(Position(agent), before);
}

TEST_F(Agents, AnAgentMovedByOtherCodePlansAgainFromThere) {
  NavMeshAgent* agent = Spawn({-5, 0, -3});
  ASSERT_TRUE(agent->SetDestination({-5, 0, 3}));
  world.Steps(10);
  agent->transform()->SetPosition({5, 0, -3});  // across the wall: the old legs would cross it
  bool crossedThroughTheDoor = false;
  Vector3 previous = Position(agent);
  ASSERT_TRUE(world.StepUntil(
      [&] {
        const Vector3 now = Position(agent);
        EXPECT_TRUE(agent->isOnNavMesh());
        if ((previous.x < 0) != (now.x < 0)) crossedThroughTheDoor = now.z > kDoorLow && now.z < kDoorHigh;
        previous = now;
        return !agent->hasPath();
      },
      1000));
  EXPECT_TRUE(crossedThroughTheDoor);
  EXPECT_LT(glm::distance(Position(agent), Vector3(-5, 0, 3)), 1e-3f);

  agent->SetDestination({-5, 0, -3});
  agent->transform()->SetPosition({40, 0, 0});
  world.Step();
  EXPECT_FALSE(agent->hasPath());
  EXPECT_EQ(Position(agent), Vector3(40, 0, 0));
}

TEST_F(Agents, StopBrakesAndHoldsThePathUntilResumed) {
  NavMeshAgent* agent = Spawn({-8, 0, -3});
  agent->autoBraking = false;
  ASSERT_TRUE(agent->SetDestination({8, 0, -3}));
  world.Steps(60);
  agent->Stop();
  // From 3.5 m/s at 8 m/s² the agent is at rest within half a second.
  world.Steps(27);
  EXPECT_FLOAT_EQ(glm::length(agent->velocity()), 0);
  const Vector3 held = Position(agent);
  const float remaining = agent->remainingDistance();
  world.Steps(30);
  EXPECT_EQ(Position(agent), held);
  EXPECT_TRUE(agent->hasPath());
  EXPECT_FLOAT_EQ(agent->remainingDistance(), remaining);

  agent->Resume();
  world.Steps(2);
  EXPECT_GT(glm::length(agent->velocity()), 0);
  ASSERT_TRUE(world.StepUntil([&] { return !agent->hasPath(); }, 1000));
  EXPECT_NEAR(glm::distance(Position(agent), Vector3(8, 0, -3)), 0, 1e-3f);
}

TEST_F(Agents, RequestsFailWithoutSurfaceOrReachKeepingThePath) {
  NavMeshAgent* agent = Spawn({-5, 0, 0});
  ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
  const Vector3 destination = agent->destination();
  EXPECT_FALSE(agent->SetDestination({5, 0, 40}));
  EXPECT_TRUE(agent->hasPath());
  EXPECT_EQ(agent->destination(), destination);

  NavMeshAgent* outside = Spawn({40, 0, 0});
  EXPECT_FALSE(outside->isOnNavMesh());
  EXPECT_FALSE(outside->SetDestination({-5, 0, 0}));
  EXPECT_FALSE(outside->hasPath());
  EXPECT_FLOAT_EQ(outside->remainingDistance(), 0);

  NavSurface::SetActive(nullptr);
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->SetDestination({-6, 0, 0}));
  EXPECT_FALSE(agent->Warp({-6, 0, 0}));
}

TEST_F(Agents, ReplanWhenTheSurfaceIsRebuilt) {
  NavMeshAgent* agent = Spawn({-5, 0, 0});
  ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
  world.Steps(5);
  // The door is shut: the destination is no longer reachable.
  NavSurface::SetActive(TwoRooms({{{0, 1, 3.25f}, {0.2f, 2, 1.5f}}}));
  const Vector3 before = Position(agent);
  world.Step();
  EXPECT_FALSE(agent->hasPath());
  EXPECT_EQ(Position(agent), before);
}

// A chaser asks every frame. Its path is searched again only when the target enters another
// cell, or when, in the same cell, the path's last leg no longer sees it.
TEST_F(Agents, AChaserSearchesOnlyForANewCellOrABlockedLastLeg) {
  NavSurface::SetActive(TwoRooms({{{5, 1, -1}, {1, 2, 1}}}));  // a crate in the far room
  const NavSurface& surface = *NavSurface::Active();
  NavMeshAgent* agent = Spawn({-5, 0, 0});
  const Vector3 from = Position(agent);
  // A cell on the edge of the crate's shadow, seen from the last corner of the way to it: one
  // point of it is in sight of that corner, another is not.
  Vector3 seen{}, hidden{};
  bool found = false;
  std::vector<Vector3> corners;
  const float cs = surface.settings().cellSize;
  for (int x = 0; x < surface.width() && !found; ++x)
    for (int z = 0; z < surface.depth() && !found; ++z) {
      if (!surface.IsWalkableCell(x, z) || surface.CellCenter(x, z).x < 4) continue;
      const Vector3 c = surface.CellCenter(x, z);
      const Vector3 p = c + Vector3(-0.4f * cs, 0, -0.4f * cs);
      if (!surface.FindPath(from, p, corners) || corners.size() < 2) continue;
      const Vector3 legStart = corners[corners.size() - 2];
      if (!surface.LineOfSight(legStart, p)) continue;
      for (float fx : {-0.4f, 0.0f, 0.4f})
        for (float fz : {-0.4f, 0.0f, 0.4f}) {
          const Vector3 q = c + Vector3(fx * cs, 0, fz * cs);
          if (!found && !surface.LineOfSight(legStart, q)) seen = p, hidden = q, found = true;
        }
    }
  ASSERT_TRUE(found) << "no cell of the far room lies on the crate's shadow edge";

  ASSERT_TRUE(agent->SetDestination(seen));
  const uint64_t planned = surface.pathQueries();
  const size_t cornerCount = agent->corners().size();
  // Moving within the cell and in sight: the path's end follows, nothing is searched.
  int followed = 0;
  for (int i = 1; i <= 10; ++i, ++followed) {
    const Vector3 t = seen + Vector3(0.02f * cs * float(i), 0, 0.01f * cs * float(i));
    if (!surface.LineOfSight(agent->corners()[cornerCount - 2], t)) break;
    ASSERT_TRUE(agent->SetDestination(t));
    EXPECT_EQ(surface.pathQueries(), planned);
    EXPECT_EQ(agent->corners().back(), t);
    EXPECT_EQ(agent->corners().size(), cornerCount);
  }
  EXPECT_GT(followed, 0);
  ASSERT_TRUE(agent->SetDestination(seen));
  // The same cell behind the crate's edge: searched again, to the hidden point.
  const uint64_t before = surface.pathQueries();
  ASSERT_TRUE(agent->SetDestination(hidden));
  EXPECT_EQ(surface.pathQueries(), before + 1);
  EXPECT_EQ(agent->corners().back(), hidden);
  // Another cell: searched again.
  const uint64_t again = surface.pathQueries();
  ASSERT_TRUE(agent->SetDestination(seen + Vector3(0, 0, -2 * cs)));
  EXPECT_EQ(surface.pathQueries(), again + 1);
}

TEST(AgentDeterminism, SameInputsGiveTheSameMotion) {
  auto run = [] {
    World world;
    NavSurface::SetActive(TwoRooms());
    std::vector<NavMeshAgent*> agents;
    for (float z : {-3.0f, 0.0f, 3.0f}) {
      GameObject* go = GameObject::Create("Agent");
      go->transform()->SetPosition({-6, 0, z});
      agents.push_back(go->AddComponent<NavMeshAgent>());
    }
    std::vector<Vector3> trace;
    for (int frame = 0; frame < 240; ++frame) {
      for (size_t i = 0; i < agents.size(); ++i)
        if (frame % 20 == 0) agents[i]->SetDestination({6, 0, -4 + 4.0f * float(i) + 0.1f * float(frame % 40)});
      world.Step();
      for (NavMeshAgent* a : agents) trace.push_back(a->transform()->position());
    }
    return trace;
  };
  const std::vector<Vector3> first = run();
  const std::vector<Vector3> second = run();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "sample " << i;
  EXPECT_GT(first.back().x, 0) << "the agents moved through the door";
}

}  // namespace
