#pragma once
// Where the thief can walk in an authored house: the floor minus the walls (doors are gaps) and
// the solid furniture, on a grid, flooded from where he steps out of his car. The validator uses it to find loot,
// keys and cars he could never reach.
#include <vector>

#include "content/level_data.h"

class LevelWalkGrid {
 public:
  static constexpr float kCell = 0.25f;
  /// The thief's body, for keeping clear of walls.
  static constexpr float kThiefRadius = 0.3f;
  /// A loot item's pickup collider grows its mesh by this much on each axis.
  static constexpr float kPickupGrowth = 3.0f;

  explicit LevelWalkGrid(const LevelData& level);

  bool OnFloor(const engine::Vector3& p) const;
  /// On the floor and clear of every wall.
  bool Walkable(const engine::Vector3& p) const;
  /// Walkable and connected to the thief's start.
  bool Reached(const engine::Vector3& p) const;
  /// Some reached cell lies inside the item's pickup collider.
  bool CanPickUp(const LevelPiece& item) const;
  bool startWalkable() const { return startWalkable_; }
  /// Whether the thief can reach the floor's edge (and walk off it, where nothing stops him);
  /// `where` is the first such place found.
  bool ReachesEdge(engine::Vector3* where) const;

 private:
  int CellIndex(const engine::Vector3& p) const;  // -1 off the grid
  engine::Vector2 CellCentre(int ix, int iz) const;

  engine::Vector2 origin_;
  int width_ = 0, depth_ = 0;
  std::vector<bool> blocked_;
  std::vector<bool> reached_;
  bool startWalkable_ = false;
};

/// The wall's solid pieces between its doors, as (start, end) distances along the wall.
std::vector<std::pair<float, float>> WallSolidSpans(const LevelWall& wall);
