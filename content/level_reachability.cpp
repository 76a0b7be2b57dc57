/*
 * Lays a square grid over the level's floor, blocks the cells where the thief's body would touch a
 * solid, and floods outward from his start. The constructor does all of this once; the queries
 * afterwards only read the two cell arrays, which share one row-by-row index (iz * width_ + ix).
 * The doors come in through WallSolidSpans, which LevelSolids uses to cut each wall into boxes.
 */
#include "content/level_reachability.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "content/level_navigation.h"

using engine::Vector2;
using engine::Vector3;

// Sweeps the doors in order along the wall, emitting the solid stretch before each gap. A wall 10
// long with 2-wide doors at 3 and 7 gives (0, 2), (4, 6) and (8, 10). Doors are clamped to the
// wall's ends.
std::vector<std::pair<float, float>> WallSolidSpans(const LevelWall& wall) {
  const float length = glm::length(wall.to - wall.from);
  std::vector<LevelDoor> doors = wall.doors;
  std::sort(doors.begin(), doors.end(), [](const LevelDoor& a, const LevelDoor& b) { return a.at < b.at; });
  std::vector<std::pair<float, float>> spans;
  float start = 0;
  for (const LevelDoor& d : doors) {
    const float open = std::clamp(d.at - d.width / 2, 0.0f, length);
    if (open > start) spans.emplace_back(start, open);
    // The max keeps a narrow door inside a wider one from moving the start back and emitting wall
    // across the opening.
    start = std::max(start, std::clamp(d.at + d.width / 2, 0.0f, length));
  }
  if (length > start) spans.emplace_back(start, length);
  return spans;
}

namespace {

// A cell coordinate, held where an int can take it: a damaged file must not reach a cast that
// overflows (readers bound authored numbers; this keeps the grid safe on its own).
int CellOf(float units) {
  const float cells = std::floor(units / LevelWalkGrid::kCell);
  if (!(cells > -1e9f)) return -1000000000;  // also NaN
  if (cells > 1e9f) return 1000000000;
  return static_cast<int>(cells);
}

}  // namespace

LevelWalkGrid::LevelWalkGrid(const LevelData& level) {
  origin_ = level.floor.center - level.floor.size / 2.0f;
  // Negating before and after the floor turns it into a ceiling: 10.1 units are 40.4 cells, so 41
  // are made and the last one overhangs the floor.
  width_ = std::max(0, -CellOf(-level.floor.size.x));  // rounded up
  depth_ = std::max(0, -CellOf(-level.floor.size.y));
  // Authored floors are tens of units; refuse absurd sizes rather than allocate them.
  if (static_cast<int64_t>(width_) * depth_ > 4'000'000) width_ = depth_ = 0;
  // With a zero width or depth both arrays are empty, and CellIndex then finds no cell to look up.
  blocked_.assign(static_cast<size_t>(width_) * depth_, false);
  reached_.assign(blocked_.size(), false);

  // Walls and solid furniture, grown by his body.
  for (const LevelSolid& solid : LevelSolids(level)) {
    // Half the footprint's diagonal bounds the box at any yaw, so the cell range holds without
    // working out rotated corners; DistanceToSolid then decides cell by cell.
    const float reach = glm::length(engine::Vector2(solid.size.x, solid.size.z)) / 2 + kThiefRadius;
    const int x0 = std::max(0, CellOf(solid.center.x - reach - origin_.x) - 1);
    const int x1 = std::min(width_ - 1, CellOf(solid.center.x + reach - origin_.x) + 1);
    const int z0 = std::max(0, CellOf(solid.center.z - reach - origin_.y) - 1);
    const int z1 = std::min(depth_ - 1, CellOf(solid.center.z + reach - origin_.y) + 1);
    for (int iz = z0; iz <= z1; ++iz)
      for (int ix = x0; ix <= x1; ++ix)
        if (DistanceToSolid(solid, CellCentre(ix, iz)) < kThiefRadius)
          blocked_[static_cast<size_t>(iz * width_ + ix)] = true;
  }

  const int start = CellIndex(ThiefStart(level));
  startWalkable_ = start >= 0 && !blocked_[static_cast<size_t>(start)];
  // With the start blocked or off the floor nothing is flooded, so Reached, CanPickUp and
  // ReachesEdge all answer false.
  if (!startWalkable_) return;
  std::deque<int> open{start};
  // Cells are marked when queued, not when taken out, so none enters the queue twice.
  reached_[static_cast<size_t>(start)] = true;
  while (!open.empty()) {
    const int c = open.front();
    open.pop_front();
    const int cx = c % width_, cz = c / width_;
    // Only side neighbours count; a diagonal step could slip between two blocked cells that touch
    // at a corner.
    const int next[4][2] = {{cx + 1, cz}, {cx - 1, cz}, {cx, cz + 1}, {cx, cz - 1}};
    for (const auto& n : next) {
      if (n[0] < 0 || n[1] < 0 || n[0] >= width_ || n[1] >= depth_) continue;
      const size_t i = static_cast<size_t>(n[1] * width_ + n[0]);
      if (blocked_[i] || reached_[i]) continue;
      reached_[i] = true;
      open.push_back(static_cast<int>(i));
    }
  }
}

Vector2 LevelWalkGrid::CellCentre(int ix, int iz) const {
  return origin_ + Vector2((static_cast<float>(ix) + 0.5f) * kCell, (static_cast<float>(iz) + 0.5f) * kCell);
}

// The range test comes before the casts because a cast truncates towards zero: -0.5 would
// otherwise land in cell 0.
int LevelWalkGrid::CellIndex(const Vector3& p) const {
  const float fx = (p.x - origin_.x) / kCell, fz = (p.z - origin_.y) / kCell;
  if (fx < 0 || fz < 0 || fx >= static_cast<float>(width_) || fz >= static_cast<float>(depth_)) return -1;
  return static_cast<int>(fz) * width_ + static_cast<int>(fx);
}

bool LevelWalkGrid::OnFloor(const Vector3& p) const { return CellIndex(p) >= 0; }

bool LevelWalkGrid::Walkable(const Vector3& p) const {
  const int i = CellIndex(p);
  return i >= 0 && !blocked_[static_cast<size_t>(i)];
}

bool LevelWalkGrid::Reached(const Vector3& p) const {
  const int i = CellIndex(p);
  return i >= 0 && reached_[static_cast<size_t>(i)];
}

bool LevelWalkGrid::CanPickUp(const LevelPiece& item) const {
  // The growth is split over both sides, so an item 1 wide reaches 0.5 + 1.5 = 2 from its centre.
  // Height plays no part.
  const Vector2 half(item.size.x / 2 + kPickupGrowth / 2, item.size.z / 2 + kPickupGrowth / 2);
  const float radius = glm::length(half);
  const float a = glm::radians(item.rotationY);
  // The engine turns +x towards -z for a positive yaw; work in the item's own frame.
  const Vector2 right(std::cos(a), -std::sin(a)), forward(std::sin(a), std::cos(a));
  const Vector2 centre(item.position.x, item.position.z);
  // The circle around the grown footprint picks the candidate cells; the test on the item's own
  // axes below drops those outside its corners.
  const int x0 = std::max(0, CellOf(centre.x - radius - origin_.x));
  const int x1 = std::min(width_ - 1, CellOf(centre.x + radius - origin_.x));
  const int z0 = std::max(0, CellOf(centre.y - radius - origin_.y));
  const int z1 = std::min(depth_ - 1, CellOf(centre.y + radius - origin_.y));
  for (int iz = z0; iz <= z1; ++iz)
    for (int ix = x0; ix <= x1; ++ix) {
      if (!reached_[static_cast<size_t>(iz * width_ + ix)]) continue;
      const Vector2 d = CellCentre(ix, iz) - centre;
      if (std::abs(glm::dot(d, right)) <= half.x && std::abs(glm::dot(d, forward)) <= half.y) return true;
    }
  return false;
}

// Scans row by row from the lowest z, so `where` is the centre of the first reached border cell
// and stays untouched when the answer is false. A null `where` is allowed.
bool LevelWalkGrid::ReachesEdge(Vector3* where) const {
  for (int iz = 0; iz < depth_; ++iz)
    for (int ix = 0; ix < width_; ++ix) {
      const bool edge = ix == 0 || iz == 0 || ix == width_ - 1 || iz == depth_ - 1;
      if (!edge || !reached_[static_cast<size_t>(iz * width_ + ix)]) continue;
      const Vector2 c = CellCentre(ix, iz);
      if (where) *where = {c.x, 0, c.y};
      return true;
    }
  return false;
}
