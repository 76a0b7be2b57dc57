/*
 * Turns an authored level into plain geometry: yawed boxes for its wall spans and solid furniture,
 * and flat lists of floors, obstacles and visited places. LevelSolids is the base that the
 * navigation obstacles, the walk grid and the house builder draw on, and SolidAxes gives the frame
 * in which DistanceToSolid measures. Nothing is cached; a call computes afresh from the level it
 * is given.
 */
#include "content/level_navigation.h"

#include <algorithm>
#include <cmath>

#include "content/level_reachability.h"

std::vector<LevelSolid> LevelSolids(const LevelData& level) {
  std::vector<LevelSolid> solids;
  for (size_t w = 0; w < level.walls.size(); ++w) {
    const LevelWall& wall = level.walls[w];
    const engine::Vector2 delta = wall.to - wall.from;
    const float length = glm::length(delta);
    // A wall without length has no direction, and dividing by it would spoil the yaw.
    if (length <= 0) continue;
    const engine::Vector2 dir = delta / length;
    // A wall along +x gives atan2(1, 0) = 90 and so yaw 0; one along +z gives 0 and so yaw -90.
    const float yaw = glm::degrees(std::atan2(dir.x, dir.y)) - 90.0f;  // the box's x runs along the wall
    for (auto [s, e] : WallSolidSpans(wall)) {
      const engine::Vector2 mid = wall.from + dir * ((s + e) / 2);
      solids.push_back({{mid.x, wall.height / 2, mid.y}, {e - s, wall.height, wall.thickness}, yaw,
                        static_cast<int>(w), -1});
    }
  }
  // The index counts skipped furniture too, so it still points into level.furniture.
  for (size_t i = 0; i < level.furniture.size(); ++i) {
    const LevelFurniture& f = level.furniture[i];
    if (!f.solid) continue;
    solids.push_back({{f.position.x, f.size.y / 2, f.position.z}, f.size, f.rotationY, -1, static_cast<int>(i)});
  }
  return solids;
}

void SolidAxes(float yawDegrees, engine::Vector2& right, engine::Vector2& forward) {
  // A positive yaw turns +z towards +x, and +x towards -z.
  const float t = glm::radians(yawDegrees);
  right = {std::cos(t), -std::sin(t)};
  forward = {std::sin(t), std::cos(t)};
}

float DistanceToSolid(const LevelSolid& solid, engine::Vector2 p) {
  engine::Vector2 right, forward;
  SolidAxes(solid.yawDegrees, right, forward);
  const engine::Vector2 d = p - engine::Vector2(solid.center.x, solid.center.z);
  // Half a side is taken off before clamping: 3 units along the right axis of a box 4 wide leaves
  // 1.
  const float dx = std::max(0.0f, std::abs(glm::dot(d, right)) - solid.size.x / 2);
  const float dz = std::max(0.0f, std::abs(glm::dot(d, forward)) - solid.size.z / 2);
  return std::sqrt(dx * dx + dz * dz);
}

LevelNavGeometry NavGeometryOf(const LevelData& level) {
  LevelNavGeometry g;
  g.floors.push_back({{level.floor.center.x, 0, level.floor.center.y}, level.floor.size, 0});
  for (const LevelSolid& s : LevelSolids(level))
    g.obstacles.push_back({s.center, s.size, engine::Euler(0, s.yawDegrees, 0)});
  return g;
}

std::vector<engine::Vector3> LevelPlaces(const LevelData& level) {
  std::vector<engine::Vector3> out{level.carSpot.position};
  for (const LevelPiece& p : level.loot) out.push_back(p.position);
  for (const LevelKeySpot& k : level.keySpots) out.push_back(k.position);
  for (const LevelPath& p : level.policePaths)
    for (const engine::Vector3& v : p.points) out.push_back(v);
  for (engine::Vector3& v : out) v.y = 0;
  return out;
}
