#include "content/level_navigation.h"

#include <cmath>

#include "content/level_reachability.h"

LevelNavGeometry NavGeometryOf(const LevelData& level) {
  LevelNavGeometry g;
  g.floors.push_back({{level.floor.center.x, 0, level.floor.center.y}, level.floor.size, 0});
  for (const LevelWall& wall : level.walls) {
    const engine::Vector2 delta = wall.to - wall.from;
    const float length = glm::length(delta);
    if (length <= 0) continue;
    const engine::Vector2 dir = delta / length;
    const float yaw = glm::degrees(std::atan2(dir.x, dir.y)) - 90.0f;  // the box's x runs along the wall
    for (auto [s, e] : WallSolidSpans(wall)) {
      const engine::Vector2 mid = wall.from + dir * ((s + e) / 2);
      g.obstacles.push_back(
          {{mid.x, wall.height / 2, mid.y}, {e - s, wall.height, wall.thickness}, engine::Euler(0, yaw, 0)});
    }
  }
  return g;
}
