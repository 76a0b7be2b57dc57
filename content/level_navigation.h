#pragma once
// The solid geometry of an authored house, computed in one place: every wall span between its
// doors and every solid piece of furniture. The colliders, the police's navigation surface and
// the validator's walk grid are all made from it, so they cannot disagree.
#include <vector>

#include "content/level_data.h"
#include "platform/navigation.h"

/// A solid box standing on the floor.
struct LevelSolid {
  engine::Vector3 center;  // of the box; y is half its height
  engine::Vector3 size;    // x along its own right, z along its own forward
  float yawDegrees = 0;    // about the vertical axis, as a piece's rotationY
  int wall = -1;           // index into walls, or -1
  int furniture = -1;      // index into furniture, or -1
};

/// Wall spans first, in wall order, then solid furniture in its order.
std::vector<LevelSolid> LevelSolids(const LevelData& level);

/// The solid's footprint: its own right and forward directions on the floor plane (x, z).
void SolidAxes(float yawDegrees, engine::Vector2& right, engine::Vector2& forward);
/// Distance on the floor from `p` (x, z) to the solid's footprint; 0 inside.
float DistanceToSolid(const LevelSolid& solid, engine::Vector2 p);

struct LevelNavGeometry {
  std::vector<engine::NavFloorRect> floors;
  std::vector<engine::NavObstacle> obstacles;
};

LevelNavGeometry NavGeometryOf(const LevelData& level);

/// The places the police and the thief walk between, on the floor (y = 0): the car spot, the
/// loot, the key spots and every patrol point, in that order.
std::vector<engine::Vector3> LevelPlaces(const LevelData& level);
