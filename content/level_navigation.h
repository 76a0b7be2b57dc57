#pragma once
// The walkable geometry of an authored house for the navigation surface: the floor, and every
// solid wall span between its doors.
#include <vector>

#include "content/level_data.h"
#include "platform/navigation.h"

struct LevelNavGeometry {
  std::vector<engine::NavFloorRect> floors;
  std::vector<engine::NavObstacle> obstacles;
};

LevelNavGeometry NavGeometryOf(const LevelData& level);
