#pragma once
// Navigation: a walkable surface built per level from its geometry, and agents that move on it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

/// A walkable floor area: a rectangle lying flat at height `center.y`, turned by `yawDegrees`
/// about the vertical axis. `size` is its extent along its own x and z.
struct NavFloorRect {
  Vector3 center{0, 0, 0};
  Vector2 size{1, 1};
  float yawDegrees = 0;
};

/// Something agents cannot walk through: a world-space box of any orientation (a wall, a solid
/// prop). It blocks only the floor it overlaps between step height and agent height.
struct NavObstacle {
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};
  Quaternion rotation = IdentityRotation();
};

struct NavBuildSettings {
  /// Grid cell edge in metres: the precision of the surface's edges.
  float cellSize = 0.25f;
  /// Agents keep at least this much distance (within a cell) from obstacles and floor edges.
  float agentRadius = 0.5f;
  /// Obstacles whose bottom is above floor + agentHeight (roofs, lamps) do not block.
  float agentHeight = 2.0f;
  /// Obstacles whose top is below floor + stepHeight (rugs, thin slabs) do not block.
  float stepHeight = 0.2f;
  /// How far a point may lie from the surface, across it, and still be moved onto it by a query
  /// (destinations beside a wall, a warp just off the floor).
  float maxSnapDistance = 2.0f;
  /// How far above or below the floor a point may be and still count as on it.
  float verticalTolerance = 1.0f;
};

/// The walkable surface of one level: floor rectangles rasterised into a grid of cells (where
/// rectangles overlap, the highest floor counts), minus every cell whose centre is within the
/// agent radius of an obstacle's footprint or of the floor's edge. Clearance is thus exact at cell
/// centres and good to within a cell elsewhere. Connected regions are labelled at build time, so
/// an unreachable destination is refused without a search.
///
/// Grids are limited to 32 767 cells along each side (8 km at the default cell size); a larger
/// floor gives a surface without walkable cells, as one over the total cell limit does.
///
/// Queries reuse scratch buffers held by the surface: they are not reentrant and belong to the
/// main thread, like everything else in the frame loop.
class NavSurface {
 public:
  /// Builds a surface; cells are laid over the bounds of the floor rectangles. Always succeeds;
  /// without floor the surface has no walkable cell.
  static std::shared_ptr<NavSurface> Build(const std::vector<NavFloorRect>& floors,
                                           const std::vector<NavObstacle>& obstacles,
                                           const NavBuildSettings& settings = {});

  /// The current world's surface, used by every agent; null until one is set. A surface set in
  /// one world is gone in the next.
  static NavSurface* Active();
  static void SetActive(std::shared_ptr<NavSurface> surface);

  /// The nearest walkable point within `maxDistance` (across the floor) of `point`, at floor
  /// height (of equally near cells, the one lowest in z, then x). False when there is none, or
  /// when `point` is further than the vertical tolerance above or below the floor.
  bool SamplePosition(const Vector3& point, float maxDistance, Vector3* hit) const;
  /// Whether `point` stands on a walkable cell (within the vertical tolerance of its floor).
  bool IsOnSurface(const Vector3& point) const;
  /// Whether the straight line from `a` to `b` crosses walkable cells only.
  bool LineOfSight(const Vector3& a, const Vector3& b) const;

  /// A path from `from` to `to`, both moved onto the surface first (within maxSnapDistance):
  /// the shortest path over the grid with 8 neighbours (no diagonal past a blocked corner, found by
  /// jump point search), then shortened to the corners where the line of sight breaks. `corners`
  /// is cleared and receives the points to walk through, the start excluded and the (moved)
  /// destination last. False, with `corners` empty, when either end is off the surface or the two
  /// are not connected.
  bool FindPath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) const;

  /// The walkable cell `point` is moved onto by a query (within maxSnapDistance), as an index
  /// x + z * width, with the moved point in `snapped` when given; -1 when it is off the surface.
  int NearestCell(const Vector3& point, Vector3* snapped = nullptr) const {
    return NearestWalkableCell(point, settings_.maxSnapDistance, snapped);
  }

  /// Whether a path joins the two points (each moved onto the surface as FindPath does), without
  /// searching one; for content checks such as "every loot item can be reached".
  bool Connected(const Vector3& a, const Vector3& b) const;

  const NavBuildSettings& settings() const { return settings_; }
  /// FindPath calls answered so far (agents' re-plans among them).
  uint64_t pathQueries() const { return pathQueries_; }
  /// Changes with every build; agents re-plan when the active surface's id changes.
  uint64_t id() const { return id_; }

  // The grid, for debug drawing and tests. Cells are indexed x + z * width.
  int width() const { return width_; }
  int depth() const { return depth_; }
  bool IsWalkableCell(int x, int z) const;
  /// The centre of a cell, at its floor height (0 for cells without floor).
  Vector3 CellCenter(int x, int z) const;
  /// The outer corner (least x and z) of cell (0, 0).
  Vector2 gridOrigin() const { return {originX_, originZ_}; }
  int walkableCellCount() const;

 private:
  NavSurface() = default;
  int CellIndexAt(float x, float z) const;  // -1 outside the grid
  int NearestWalkableCell(const Vector3& point, float maxDistance, Vector3* closest) const;
  bool CellLine(float ax, float az, float bx, float bz) const;
  bool CellSight(double x0, double z0, double x1, double z1) const;
  bool CellWalk(double x0, double z0, double x1, double z1) const;
  bool CellTriangleClear(double ax, double az, double bx, double bz, double cx, double cz) const;
  bool RunWalkable(bool rows, int line, int from, int to) const;
  void LabelRegions();
  void PrecomputeJumps();
  int RowOf(int cell) const;
  int JumpStraight(int cell, int x, int z, int dir, int goalX, int goalZ) const;
  int JumpDiagonal(int cell, int x, int z, int dir, int goalX, int goalZ) const;

  NavBuildSettings settings_;
  uint64_t id_ = 0;
  float originX_ = 0, originZ_ = 0;  // corner of cell (0, 0)
  int width_ = 0, depth_ = 0;
  // cell / width_ as a multiply and a shift (searches split cell indices often).
  uint64_t rowMagic_ = 0;
  int rowShift_ = 0;
  std::vector<uint8_t> walkable_;
  std::vector<float> height_;
  std::vector<int> region_;  // connected region of each walkable cell, -1 elsewhere
  // Per cell and straight direction (+x, -x, +z, -z): how many walkable cells follow in a row
  // (`run_`), and how many steps on the first cell where a way round a corner opens (`jump_`, 0
  // for none before the run ends). Per diagonal (+x+z, -x+z, +x-z, -x-z): the steps a diagonal
  // run can take before it is blocked, or, with kDiagonalJump set, to the first cell whose straight
  // runs find such a cell. Searches read these instead of scanning; lines of sight read `run_`.
  std::vector<uint16_t> run_[4];
  std::vector<uint16_t> jump_[4];
  std::vector<uint16_t> diagonal_[4];

  // Search scratch; a cell's entry is valid only when its stamp equals searchStamp_.
  // One record per cell, so a search touches one cache line where it reads or writes a cell.
  struct SearchNode {
    uint32_t stamp;
    float cost;
    int cameFrom;
    uint8_t closed;
    int8_t dx, dz;  // the step of the run that reached the cell (0, 0 at the start)
    uint8_t unused;
  };
  mutable std::vector<SearchNode> nodes_;
  // The open list: a min-heap of the estimate's bits (a non-negative float orders as its bits)
  // above the cell index, so one integer comparison orders by estimate, then by cell.
  mutable std::vector<uint64_t> open_;
  // The cells of a search's path, start to goal, with their coordinates.
  struct PathCell {
    int cell;
    int16_t x, z;
  };
  mutable std::vector<PathCell> cellPath_;
  mutable uint32_t searchStamp_ = 0;
  mutable uint64_t pathQueries_ = 0;
};

/// Moves its object over the active NavSurface towards a destination.
///
/// Agents move after LateUpdate, each frame, by that frame's Time::deltaTime: the speed along the
/// path grows or shrinks by `acceleration`, up to `speed`; with `autoBraking` it falls so as to
/// stop `stoppingDistance` short of the destination; the object's rotation turns towards the
/// velocity by at most `angularSpeed` degrees a second. Movement follows the path's straight legs
/// exactly, so the agent never leaves the surface. The object's transform is the agent's
/// position: an agent whose object was moved by other code plans its path again from there (and
/// drops it if that place is off the surface).
/// Path requests are answered at once (`pathPending` is always false). Agents move in the order
/// they were enabled, so the same inputs give the same motion.
class NavMeshAgent : public Behaviour {
 public:
  /// Top speed along the path (metres a second).
  float speed = 3.5f;
  /// Turning rate of the object towards its velocity (degrees a second).
  float angularSpeed = 120.0f;
  /// Rate of speeding up and braking (metres a second squared).
  float acceleration = 8.0f;
  /// The agent stops this far short of its destination.
  float stoppingDistance = 0.0f;
  /// Brake so as to come to rest at the destination; when off the agent arrives at full speed
  /// and stops there.
  bool autoBraking = true;
  /// Holds the agent: it brakes to rest along its path and keeps the path for when it resumes.
  bool isStopped = false;

  /// Places the agent at the surface point nearest `position` (within the snap distance), drops
  /// its path and its speed. False, with nothing changed, when no surface point is near.
  bool Warp(const Vector3& position);
  /// Plans a path from the agent's position to the surface point nearest `target`. False when
  /// there is no surface, the agent is not on it, or the target is unreachable; the current path
  /// is kept then. A chaser asks every frame: while the target stays in the surface cell of the
  /// last request and the path's last leg still sees it, only the path's end moves to it; a new
  /// cell, a blocked leg, a new surface or an agent moved by other code plans afresh.
  bool SetDestination(const Vector3& target);
  /// Drops the path; the agent stands still.
  void ResetPath();
  void Stop() { isStopped = true; }
  void Resume() { isStopped = false; }

  /// The destination on the surface of the last accepted SetDestination.
  Vector3 destination() const { return destination_; }
  /// Distance along the path to the destination; 0 without a path.
  float remainingDistance() const;
  Vector3 velocity() const { return velocity_; }
  bool hasPath() const { return hasPath_; }
  bool pathPending() const { return false; }
  /// Whether the agent stands on the active surface.
  bool isOnNavMesh() const;
  /// The corners still ahead, the destination last; valid until the agent's next move or request.
  const std::vector<Vector3>& corners() const { return corners_; }

  void OnEnable() override;
  void OnDisable() override;

  /// Moves every enabled agent of the current world by `deltaTime`; the engine runs it once per
  /// frame, after LateUpdate.
  static void StepAll(float deltaTime);

 private:
  void Move(float deltaTime);
  float PathLength(const Vector3& from) const;
  Vector3 Advance(Vector3 position, float distance);

  std::vector<Vector3> corners_;
  std::vector<Vector3> plan_;  // a request's answer, swapped in when it succeeds
  size_t nextCorner_ = 0;
  Vector3 destination_{0, 0, 0};
  Vector3 velocity_{0, 0, 0};
  float currentSpeed_ = 0;
  bool hasPath_ = false;
  uint64_t surfaceId_ = 0;   // surface the path was planned on
  int goalCell_ = -1;        // surface cell of the planned destination
  Vector3 placed_{0, 0, 0};  // where the agent last put itself; elsewhere means it was moved
};

}  // namespace engine
