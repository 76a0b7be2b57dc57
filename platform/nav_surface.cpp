#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/navigation.h"
#include "platform/world.h"

namespace engine {

namespace {

constexpr float kSqrt2 = 1.41421356f;
// Snapped points stay this far inside their cell so that they map back to it.
constexpr float kCellInset = 1e-3f;
constexpr long kMaxCells = 16L * 1024 * 1024;
// Run lengths and jump distances are kept in 16 bits (15 for diagonals, with a flag).
constexpr int kMaxSide = 32767;
constexpr uint16_t kDiagonalJump = 0x8000;
constexpr uint16_t kStepsMask = 0x7fff;

// Surfaces are built on several threads at once (the level check runs a house a core).
std::atomic<uint64_t> g_nextSurfaceId{1};
WorldStatic<std::shared_ptr<NavSurface>> g_active;

struct Point2 {
  float x, z;
};

// floor and ceil of a value well inside the int range, without the library's general path (the
// band loops below run them several times a band).
int FloorToInt(double x) {
  const int i = static_cast<int>(x);
  return i - (x < i ? 1 : 0);
}
int CeilToInt(double x) {
  const int i = static_cast<int>(x);
  return i + (x > i ? 1 : 0);
}

float Cross(const Point2& o, const Point2& a, const Point2& b) {
  return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// Counter-clockwise convex hull of a box's projected corners (monotone chain).
std::vector<Point2> Hull(std::vector<Point2> pts) {
  std::sort(pts.begin(), pts.end(),
            [](const Point2& a, const Point2& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  std::vector<Point2> hull(2 * pts.size());
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
    hull[k++] = pts[i - 1];
  }
  hull.resize(k > 1 ? k - 1 : k);
  return hull;
}

float SegmentDistance(const Point2& p, const Point2& a, const Point2& b) {
  const float ex = b.x - a.x, ez = b.z - a.z;
  const float len2 = ex * ex + ez * ez;
  float t = len2 > 0 ? ((p.x - a.x) * ex + (p.z - a.z) * ez) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  const float dx = p.x - (a.x + t * ex), dz = p.z - (a.z + t * ez);
  return std::sqrt(dx * dx + dz * dz);
}

// Distance from p to a convex counter-clockwise polygon; 0 inside.
float PolygonDistance(const Point2& p, const std::vector<Point2>& poly) {
  if (poly.empty()) return std::numeric_limits<float>::infinity();
  if (poly.size() == 1) return SegmentDistance(p, poly[0], poly[0]);
  bool inside = poly.size() >= 3;
  float best = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < poly.size(); ++i) {
    const Point2& a = poly[i];
    const Point2& b = poly[(i + 1) % poly.size()];
    if (Cross(a, b, p) < 0) inside = false;
    best = std::min(best, SegmentDistance(p, a, b));
  }
  return inside ? 0.0f : best;
}

}  // namespace

NavSurface* NavSurface::Active() { return g_active.get().get(); }
void NavSurface::SetActive(std::shared_ptr<NavSurface> surface) { g_active.get() = std::move(surface); }

std::shared_ptr<NavSurface> NavSurface::Build(const std::vector<NavFloorRect>& floors,
                                              const std::vector<NavObstacle>& obstacles,
                                              const NavBuildSettings& settings) {
  assert(settings.cellSize > 0 && settings.agentRadius >= 0);
  std::shared_ptr<NavSurface> s(new NavSurface());
  s->settings_ = settings;
  if (!(s->settings_.cellSize > 0)) s->settings_.cellSize = 0.25f;
  s->id_ = g_nextSurfaceId.fetch_add(1, std::memory_order_relaxed);
  const float cs = s->settings_.cellSize;
  if (floors.empty()) return s;

  auto rectCorners = [](const NavFloorRect& r) {
    const Quaternion q = Euler(0, r.yawDegrees, 0);
    std::array<Point2, 4> out;
    int i = 0;
    for (float sx : {-0.5f, 0.5f})
      for (float sz : {-0.5f, 0.5f}) {
        const Vector3 p = r.center + q * Vector3(sx * r.size.x, 0, sz * r.size.y);
        out[static_cast<size_t>(i++)] = {p.x, p.z};
      }
    return out;
  };
  float minX = std::numeric_limits<float>::infinity(), minZ = minX, maxX = -minX, maxZ = -minX;
  for (const NavFloorRect& r : floors)
    for (const Point2& p : rectCorners(r)) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
  // One cell of margin: the floor's edge always has a non-floor cell beside it.
  s->originX_ = minX - cs;
  s->originZ_ = minZ - cs;
  s->width_ = static_cast<int>(std::ceil((maxX - minX) / cs)) + 2;
  s->depth_ = static_cast<int>(std::ceil((maxZ - minZ) / cs)) + 2;
  const bool fits = static_cast<long>(s->width_) * s->depth_ <= kMaxCells && s->width_ <= kMaxSide &&
                    s->depth_ <= kMaxSide;
  assert(fits && "floor too large for its cell size");
  if (!fits) {
    s->width_ = s->depth_ = 0;
    return s;
  }
  const int w = s->width_, d = s->depth_;
  const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(d);
  // Cell indices stay below 2^24, so with 2^shift >= 2^24 * width the rounded-up reciprocal is exact.
  int log2Width = 0;
  while ((1 << log2Width) < w) ++log2Width;
  s->rowShift_ = 24 + log2Width;
  s->rowMagic_ = ((uint64_t{1} << s->rowShift_) + static_cast<uint64_t>(w) - 1) / static_cast<uint64_t>(w);
  std::vector<uint8_t> floor(cells, 0);
  s->height_.assign(cells, 0.0f);

  for (const NavFloorRect& r : floors) {
    const Quaternion inv = glm::inverse(Euler(0, r.yawDegrees, 0));
    float rx0 = std::numeric_limits<float>::infinity(), rz0 = rx0, rx1 = -rx0, rz1 = -rx0;
    for (const Point2& p : rectCorners(r)) {
      rx0 = std::min(rx0, p.x), rx1 = std::max(rx1, p.x);
      rz0 = std::min(rz0, p.z), rz1 = std::max(rz1, p.z);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor((rx0 - s->originX_) / cs)));
    const int x1 = std::min(w - 1, static_cast<int>(std::floor((rx1 - s->originX_) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((rz0 - s->originZ_) / cs)));
    const int z1 = std::min(d - 1, static_cast<int>(std::floor((rz1 - s->originZ_) / cs)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        const Vector3 c(s->originX_ + (x + 0.5f) * cs, r.center.y, s->originZ_ + (z + 0.5f) * cs);
        const Vector3 local = inv * (c - r.center);
        if (std::abs(local.x) > r.size.x * 0.5f || std::abs(local.z) > r.size.y * 0.5f) continue;
        const size_t i = static_cast<size_t>(x + z * w);
        s->height_[i] = floor[i] ? std::max(s->height_[i], r.center.y) : r.center.y;
        floor[i] = 1;
      }
  }

  // Erode the floor's edges: a cell stays when no non-floor cell centre is closer than the radius
  // plus half a cell (the distance from this centre to the edge between them).
  const float reach = s->settings_.agentRadius + cs * 0.5f;
  const int window = static_cast<int>(std::ceil(reach / cs));
  std::vector<std::pair<int, int>> near;  // cell offsets whose centres are closer than the reach
  for (int dz = -window; dz <= window; ++dz)
    for (int dx = -window; dx <= window; ++dx)
      if (std::sqrt(float(dx * dx + dz * dz)) * cs < reach - 1e-5f) near.push_back({dx, dz});
  s->walkable_.assign(cells, 0);
  for (int z = 0; z < d; ++z)
    for (int x = 0; x < w; ++x) {
      if (!floor[static_cast<size_t>(x + z * w)]) continue;
      bool clear = true;
      for (const auto& [dx, dz] : near) {
        const int nx = x + dx, nz = z + dz;
        if (nx < 0 || nz < 0 || nx >= w || nz >= d || !floor[static_cast<size_t>(nx + nz * w)]) {
          clear = false;
          break;
        }
      }
      s->walkable_[static_cast<size_t>(x + z * w)] = clear ? 1 : 0;
    }

  for (const NavObstacle& o : obstacles) {
    std::vector<Point2> projected;
    float yMin = std::numeric_limits<float>::infinity(), yMax = -yMin;
    for (float sx : {-0.5f, 0.5f})
      for (float sy : {-0.5f, 0.5f})
        for (float sz : {-0.5f, 0.5f}) {
          const Vector3 p = o.center + o.rotation * (Vector3(sx, sy, sz) * o.size);
          projected.push_back({p.x, p.z});
          yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
        }
    const std::vector<Point2> hull = Hull(projected);
    float hx0 = std::numeric_limits<float>::infinity(), hz0 = hx0, hx1 = -hx0, hz1 = -hx0;
    for (const Point2& p : hull) {
      hx0 = std::min(hx0, p.x), hx1 = std::max(hx1, p.x);
      hz0 = std::min(hz0, p.z), hz1 = std::max(hz1, p.z);
    }
    const float r = s->settings_.agentRadius;
    const int x0 = std::max(0, static_cast<int>(std::floor((hx0 - r - s->originX_) / cs)));
    const int x1 = std::min(w - 1, static_cast<int>(std::floor((hx1 + r - s->originX_) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((hz0 - r - s->originZ_) / cs)));
    const int z1 = std::min(d - 1, static_cast<int>(std::floor((hz1 + r - s->originZ_) / cs)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        const size_t i = static_cast<size_t>(x + z * w);
        if (!s->walkable_[i]) continue;
        const float base = s->height_[i];
        if (yMax <= base + s->settings_.stepHeight || yMin >= base + s->settings_.agentHeight) continue;
        const Point2 c{s->originX_ + (x + 0.5f) * cs, s->originZ_ + (z + 0.5f) * cs};
        const float distance = PolygonDistance(c, hull);
        if (distance == 0.0f || distance < r) s->walkable_[i] = 0;
      }
  }

  // The outer ring is never floor; keeping it unwalkable lets searches skip bounds checks.
  for (int x = 0; x < w; ++x)
    s->walkable_[static_cast<size_t>(x)] = s->walkable_[cells - 1 - static_cast<size_t>(x)] = 0;
  for (int z = 0; z < d; ++z)
    s->walkable_[static_cast<size_t>(z * w)] = s->walkable_[static_cast<size_t>(z * w + w - 1)] = 0;
  s->LabelRegions();
  s->PrecomputeJumps();
  s->nodes_.assign(cells, SearchNode{0, 0.0f, -1, 0, 0, 0, 0});
  // Room for the longest searches up front, so that queries during play never grow a buffer.
  s->open_.reserve(std::min<size_t>(cells, 4096));
  s->cellPath_.reserve(static_cast<size_t>(2 * (w + d)));
  return s;
}

void NavSurface::LabelRegions() {
  // 4-connectivity is enough: a diagonal step is only allowed past two walkable orthogonal cells,
  // which already connect its ends.
  region_.assign(walkable_.size(), -1);
  std::vector<int> stack;
  int next = 0;
  for (size_t start = 0; start < walkable_.size(); ++start) {
    if (!walkable_[start] || region_[start] >= 0) continue;
    region_[start] = next;
    stack.push_back(static_cast<int>(start));
    while (!stack.empty()) {
      const int c = stack.back();
      stack.pop_back();
      const int x = c % width_, z = c / width_;
      const int nbr[4][2] = {{x - 1, z}, {x + 1, z}, {x, z - 1}, {x, z + 1}};
      for (const auto& n : nbr) {
        if (!IsWalkableCell(n[0], n[1])) continue;
        const size_t ni = static_cast<size_t>(n[0] + n[1] * width_);
        if (region_[ni] >= 0) continue;
        region_[ni] = next;
        stack.push_back(static_cast<int>(ni));
      }
    }
    ++next;
  }
}

void NavSurface::PrecomputeJumps() {
  const int w = width_;
  const long cells = static_cast<long>(walkable_.size());
  const uint8_t* walk = walkable_.data();
  const int step[4] = {1, -1, w, -w};
  // Cells are filled in index order against the direction, so the next cell along is done first.
  // A walkable cell never lies on the grid's outer ring, so its neighbours are valid indices.
  for (int dir = 0; dir < 4; ++dir) {
    const int d = step[dir], side = dir < 2 ? w : 1;
    std::vector<uint16_t>& run = run_[dir];
    std::vector<uint16_t>& jump = jump_[dir];
    run.assign(walkable_.size(), 0);
    jump.assign(walkable_.size(), 0);
    for (long k = 0; k < cells; ++k) {
      const long c = d > 0 ? cells - 1 - k : k, n = c + d;
      if (n < 0 || n >= cells || !walk[n]) continue;
      const size_t ci = static_cast<size_t>(c), ni = static_cast<size_t>(n);
      run[ci] = static_cast<uint16_t>(run[ni] + 1);
      const bool forced = (walk[n + side] && !walk[n - d + side]) || (walk[n - side] && !walk[n - d - side]);
      jump[ci] = forced ? 1 : (jump[ni] ? static_cast<uint16_t>(jump[ni] + 1) : 0);
    }
  }
  for (int dir = 0; dir < 4; ++dir) {
    const int sx = (dir & 1) ? -1 : 1, sz = (dir & 2) ? -w : w, d = sx + sz;
    const std::vector<uint16_t>& alongX = jump_[sx > 0 ? 0 : 1];
    const std::vector<uint16_t>& alongZ = jump_[sz > 0 ? 2 : 3];
    std::vector<uint16_t>& diagonal = diagonal_[dir];
    diagonal.assign(walkable_.size(), 0);
    for (long k = 0; k < cells; ++k) {
      const long c = d > 0 ? cells - 1 - k : k;
      if (!walk[c] || !walk[c + sx] || !walk[c + sz] || !walk[c + d]) continue;
      const size_t ni = static_cast<size_t>(c + d);
      const uint16_t next = diagonal[ni];
      diagonal[static_cast<size_t>(c)] =
          alongX[ni] || alongZ[ni] ? static_cast<uint16_t>(1 | kDiagonalJump)
                                   : static_cast<uint16_t>(((next & kStepsMask) + 1) | (next & kDiagonalJump));
    }
  }
}

// How many steps a straight run from `cell` (at x, z) takes before it stops: on the goal, if the
// run reaches it first; else on the first cell where a way round a corner opens; 0 when the run
// ends against a blocked cell first.
int NavSurface::JumpStraight(int cell, int x, int z, int dir, int goalX, int goalZ) const {
  const size_t ci = static_cast<size_t>(cell);
  const int jump = jump_[dir][ci];
  const int reach = jump ? jump : run_[dir][ci];
  int toGoal = 0;
  switch (dir) {
    case 0: toGoal = goalZ == z ? goalX - x : 0; break;
    case 1: toGoal = goalZ == z ? x - goalX : 0; break;
    case 2: toGoal = goalX == x ? goalZ - z : 0; break;
    default: toGoal = goalX == x ? z - goalZ : 0; break;
  }
  if (toGoal > 0 && toGoal <= reach) return toGoal;
  return jump;
}

// How many steps a diagonal run from `cell` (at x, z) takes before it stops: on the first cell that
// is the goal or from which a straight run along either of its axes stops (on the goal or where a
// way opens); 0 when it is blocked first. The goal's row and column are the only places the goal
// can stop it early.
int NavSurface::JumpDiagonal(int cell, int x, int z, int dir, int goalX, int goalZ) const {
  const uint16_t entry = diagonal_[dir][static_cast<size_t>(cell)];
  const int steps = entry & kStepsMask;
  if (steps == 0) return 0;
  const int sx = (dir & 1) ? -1 : 1, sz = (dir & 2) ? -1 : 1;
  int stop = (entry & kDiagonalJump) ? steps : std::numeric_limits<int>::max();
  const int toRow = (goalZ - z) * sz;  // steps to the goal's row
  if (toRow >= 1 && toRow <= steps && toRow < stop) {
    const int cx = x + toRow * sx, along = (goalX - cx) * sx;
    if (along == 0 || (along > 0 && along <= run_[sx > 0 ? 0 : 1][static_cast<size_t>(cx + goalZ * width_)]))
      stop = toRow;
  }
  const int toColumn = (goalX - x) * sx;
  if (toColumn >= 1 && toColumn <= steps && toColumn < stop) {
    const int cz = z + toColumn * sz, along = (goalZ - cz) * sz;
    if (along == 0 || (along > 0 && along <= run_[sz > 0 ? 2 : 3][static_cast<size_t>(goalX + cz * width_)]))
      stop = toColumn;
  }
  return stop == std::numeric_limits<int>::max() ? 0 : stop;
}

int NavSurface::RowOf(int cell) const {
  int z = static_cast<int>((static_cast<uint64_t>(cell) * rowMagic_) >> rowShift_);
  const int rest = cell - z * width_;
  if (rest < 0) --z;
  if (rest >= width_) ++z;
  return z;
}

bool NavSurface::IsWalkableCell(int x, int z) const {
  return x >= 0 && z >= 0 && x < width_ && z < depth_ && walkable_[static_cast<size_t>(x + z * width_)];
}

Vector3 NavSurface::CellCenter(int x, int z) const {
  const float cs = settings_.cellSize;
  const bool inside = x >= 0 && z >= 0 && x < width_ && z < depth_;
  const float y = inside ? height_[static_cast<size_t>(x + z * width_)] : 0.0f;
  return {originX_ + (x + 0.5f) * cs, y, originZ_ + (z + 0.5f) * cs};
}

int NavSurface::walkableCellCount() const {
  return static_cast<int>(std::count(walkable_.begin(), walkable_.end(), uint8_t{1}));
}

int NavSurface::CellIndexAt(float x, float z) const {
  const float cs = settings_.cellSize;
  const float fx = std::floor((x - originX_) / cs), fz = std::floor((z - originZ_) / cs);
  if (fx < 0 || fz < 0 || fx >= width_ || fz >= depth_) return -1;
  return static_cast<int>(fx) + static_cast<int>(fz) * width_;
}

int NavSurface::NearestWalkableCell(const Vector3& p, float maxDistance, Vector3* closest) const {
  if (width_ == 0) return -1;
  const float cs = settings_.cellSize;
  const float tol = settings_.verticalTolerance;
  const int here = CellIndexAt(p.x, p.z);
  if (here >= 0 && walkable_[static_cast<size_t>(here)] && std::abs(p.y - height_[static_cast<size_t>(here)]) <= tol) {
    if (closest) *closest = {p.x, height_[static_cast<size_t>(here)], p.z};
    return here;
  }
  const float reach = std::max(0.0f, maxDistance);
  const int x0 = std::max(0, static_cast<int>(std::floor((p.x - reach - originX_) / cs)));
  const int x1 = std::min(width_ - 1, static_cast<int>(std::floor((p.x + reach - originX_) / cs)));
  const int z0 = std::max(0, static_cast<int>(std::floor((p.z - reach - originZ_) / cs)));
  const int z1 = std::min(depth_ - 1, static_cast<int>(std::floor((p.z + reach - originZ_) / cs)));
  if (x0 > x1 || z0 > z1) return -1;
  int best = -1;
  float bestD2 = reach * reach;
  Vector3 bestPoint{};
  // Rows outward from the point's own, so that near cells are found first and the rows further
  // than the best so far are passed over; of equally near cells the lowest index wins, as a scan
  // in index order would give.
  const int zc = std::clamp(static_cast<int>(std::floor((p.z - originZ_) / cs)), z0, z1);
  for (int k = 0; zc - k >= z0 || zc + k <= z1; ++k)
    for (int side = 0; side < (k == 0 ? 1 : 2); ++side) {
      const int z = side ? zc + k : zc - k;
      if (z < z0 || z > z1) continue;
      const float cz0 = originZ_ + z * cs + kCellInset;
      const float qz = std::clamp(p.z, cz0, cz0 + cs - 2 * kCellInset);
      const float dz2 = (qz - p.z) * (qz - p.z);
      if (dz2 > bestD2) continue;
      for (int x = x0; x <= x1; ++x) {
        const size_t i = static_cast<size_t>(x + z * width_);
        if (!walkable_[i] || std::abs(p.y - height_[i]) > tol) continue;
        const float cx0 = originX_ + x * cs + kCellInset;
        const float qx = std::clamp(p.x, cx0, cx0 + cs - 2 * kCellInset);
        const float d2 = (qx - p.x) * (qx - p.x) + dz2;
        if (d2 < bestD2 || (d2 == bestD2 && (best < 0 || static_cast<int>(i) < best))) {
          best = static_cast<int>(i);
          bestD2 = d2;
          bestPoint = {qx, height_[i], qz};
        }
      }
    }
  if (best >= 0 && closest) *closest = bestPoint;
  return best;
}

bool NavSurface::SamplePosition(const Vector3& point, float maxDistance, Vector3* hit) const {
  return NearestWalkableCell(point, maxDistance, hit) >= 0;
}

bool NavSurface::IsOnSurface(const Vector3& point) const {
  const int i = CellIndexAt(point.x, point.z);
  return i >= 0 && walkable_[static_cast<size_t>(i)] &&
         std::abs(point.y - height_[static_cast<size_t>(i)]) <= settings_.verticalTolerance;
}

bool NavSurface::LineOfSight(const Vector3& a, const Vector3& b) const { return CellLine(a.x, a.z, b.x, b.z); }

// Cells `from`..`to` of one row (or column) all walkable; false where any lies outside the grid.
bool NavSurface::RunWalkable(bool rows, int line, int from, int to) const {
  if (line < 0 || from < 0 || line >= (rows ? depth_ : width_) || to >= (rows ? width_ : depth_)) return false;
  const size_t c = static_cast<size_t>(rows ? from + line * width_ : line + from * width_);
  return walkable_[c] && run_[rows ? 0 : 2][c] >= to - from;
}

// The answer of the cell walk below, found a row (or column) at a time from the run lengths: the
// line is cut into bands across its shorter axis, and in each band the cells it passes well
// inside (a blocked one decides) and the cells within a hair of it (all walkable decides) are
// each one run. Only a blocked cell within that hair of the line leaves the answer to the walk.
bool NavSurface::CellLine(float ax, float az, float bx, float bz) const {
  const double cs = settings_.cellSize;
  return CellSight((ax - originX_) / cs, (az - originZ_) / cs, (bx - originX_) / cs, (bz - originZ_) / cs);
}

// CellLine with its ends in cell units.
bool NavSurface::CellSight(double x0, double z0, double x1, double z1) const {
  // The ends on walkable cells (a value in [0, side) truncates to its floor).
  auto walkableAt = [&](double x, double z) {
    return x >= 0 && z >= 0 && x < width_ && z < depth_ &&
           walkable_[static_cast<size_t>(static_cast<int>(x) + static_cast<int>(z) * width_)];
  };
  if (!walkableAt(x0, z0) || !walkableAt(x1, z1)) return false;
  const bool rows = std::abs(x1 - x0) >= std::abs(z1 - z0);
  const double u0 = rows ? x0 : z0, u1 = rows ? x1 : z1, v0 = rows ? z0 : x0, v1 = rows ? z1 : x1;
  const double vMin = std::min(v0, v1), vMax = std::max(v0, v1), dv = v1 - v0;
  const double slope = dv != 0 ? (u1 - u0) / dv : 0;
  // Far above the walk's rounding (its corner test is 1e-9 of the line), far below a cell.
  constexpr double e = 1e-4;
  auto span = [&](double lo, double hi, double& uLo, double& uHi) {
    if (dv == 0) {
      uLo = std::min(u0, u1), uHi = std::max(u0, u1);
      return;
    }
    const double a = u0 + (lo - v0) * slope, b = u0 + (hi - v0) * slope;
    uLo = std::min(a, b), uHi = std::max(a, b);
  };
  bool clear = true;
  // Bands from the far end (x1, z1) back: a path's waypoint is looked at from its anchor, and the
  // corner that hides it is nearer the waypoint. Any order gives the same answer.
  const int first = FloorToInt(vMin - e), last = FloorToInt(vMax + e);
  const int bandStep = v1 >= v0 ? -1 : 1;
  for (int band = bandStep < 0 ? last : first, left = last - first; left >= 0; band += bandStep, --left) {
    double uLo, uHi;
    const double inLo = std::max(vMin, band + e), inHi = std::min(vMax, band + 1 - e);
    if (inLo <= inHi) {
      span(inLo, inHi, uLo, uHi);
      const int from = FloorToInt(uLo + e), to = CeilToInt(uHi - e) - 1;
      if (from <= to && !RunWalkable(rows, band, from, to)) return false;
    }
    if (clear) {
      span(std::max(vMin, band - e), std::min(vMax, band + 1 + e), uLo, uHi);
      const int from = CeilToInt(uLo - 1 - e), to = FloorToInt(uHi + e);
      clear = RunWalkable(rows, band, from, to);
    }
  }
  return clear || CellWalk(x0, z0, x1, z1);
}

// Visits every cell the segment touches (both side cells where it crosses a cell corner exactly);
// the ends are in cell units.
bool NavSurface::CellWalk(double x0, double z0, double x1, double z1) const {
  int ix = static_cast<int>(std::floor(x0)), iz = static_cast<int>(std::floor(z0));
  const int ex = static_cast<int>(std::floor(x1)), ez = static_cast<int>(std::floor(z1));
  if (!IsWalkableCell(ix, iz)) return false;
  const double dx = x1 - x0, dz = z1 - z0;
  const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sz = dz > 0 ? 1 : (dz < 0 ? -1 : 0);
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double tdx = sx ? 1.0 / std::abs(dx) : inf, tdz = sz ? 1.0 / std::abs(dz) : inf;
  double tx = sx > 0 ? (ix + 1 - x0) / dx : (sx < 0 ? (x0 - ix) / -dx : inf);
  double tz = sz > 0 ? (iz + 1 - z0) / dz : (sz < 0 ? (z0 - iz) / -dz : inf);
  int guard = std::abs(ex - ix) + std::abs(ez - iz);
  while ((ix != ex || iz != ez) && guard-- > 0) {
    // Once an axis has reached the end cell, only the other one moves: rounding cannot overshoot.
    if (ix != ex && iz != ez && std::abs(tx - tz) < 1e-9) {
      if (!IsWalkableCell(ix + sx, iz) || !IsWalkableCell(ix, iz + sz)) return false;
      ix += sx, iz += sz, tx += tdx, tz += tdz;
    } else if (iz == ez || (ix != ex && tx < tz)) {
      ix += sx, tx += tdx;
    } else {
      iz += sz, tz += tdz;
    }
    if (!IsWalkableCell(ix, iz)) return false;
  }
  return IsWalkableCell(ex, ez);
}

bool NavSurface::Connected(const Vector3& a, const Vector3& b) const {
  const int ca = NearestWalkableCell(a, settings_.maxSnapDistance, nullptr);
  const int cb = NearestWalkableCell(b, settings_.maxSnapDistance, nullptr);
  return ca >= 0 && cb >= 0 && region_[static_cast<size_t>(ca)] == region_[static_cast<size_t>(cb)];
}

bool NavSurface::FindPath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) const {
  corners.clear();
  ++pathQueries_;
  Vector3 start, goal;
  const int startCell = NearestWalkableCell(from, settings_.maxSnapDistance, &start);
  const int goalCell = NearestWalkableCell(to, settings_.maxSnapDistance, &goal);
  if (startCell < 0 || goalCell < 0) return false;
  if (region_[static_cast<size_t>(startCell)] != region_[static_cast<size_t>(goalCell)]) return false;
  if (startCell == goalCell || LineOfSight(start, goal)) {
    corners.push_back(goal);
    return true;
  }

  if (++searchStamp_ == 0) {
    for (SearchNode& node : nodes_) node.stamp = 0;
    searchStamp_ = 1;
  }
  const float cs = settings_.cellSize;
  const int w = width_;
  const uint8_t* walk = walkable_.data();
  SearchNode* nodes = nodes_.data();
  // The octile distance over ddx, ddz cells, in metres: the cost of the straight or diagonal run
  // between a jump point and its successor, and the search's estimate.
  auto octile = [cs](int ddx, int ddz) {
    return cs * (static_cast<float>(std::max(ddx, ddz)) + (kSqrt2 - 1) * static_cast<float>(std::min(ddx, ddz)));
  };
  auto key = [](float estimate, int cell) {
    uint32_t bits;
    std::memcpy(&bits, &estimate, sizeof bits);
    return (static_cast<uint64_t>(bits) << 32) | static_cast<uint32_t>(cell);
  };
  // Jump point search, for 8 neighbours without cutting a blocked corner: a straight run stops
  // where a side cell opens beside a blocked one behind it (a way round a corner begins there),
  // a diagonal run where one of its two straight runs would stop. Only those cells enter the
  // open list, and the path found is as short as A* over every cell would find. Where each run
  // stops is read from the tables made at build time; only the goal is looked for at query time.
  const int goalX = goalCell % w, goalZ = goalCell / w;
  // Min-heap on (estimate, cell): ties resolve by cell index, so the same query gives the same path.
  const auto later = std::greater<uint64_t>();
  open_.clear();
  {
    SearchNode& node = nodes[startCell];
    node = {searchStamp_, 0.0f, -1, 0, 0, 0, 0};
    open_.push_back(key(octile(std::abs(startCell % w - goalX), std::abs(startCell / w - goalZ)), startCell));
  }
  bool reached = false;
  // The run of `steps` steps of (sx, sz) from `cell` (at x, z) offers its end to the open list.
  auto reach = [&](int cell, int x, int z, float cost, int sx, int sz, int steps) {
    if (steps == 0) return;
    const int to = cell + steps * (sx + sz * w);
    SearchNode& node = nodes[to];
    if (node.stamp != searchStamp_) {
      node = {searchStamp_, std::numeric_limits<float>::infinity(), -1, 0, 0, 0, 0};
    } else if (node.closed) {
      return;
    }
    const float g = cost + octile(sx ? steps : 0, sz ? steps : 0);
    if (g < node.cost) {
      node.cost = g;
      node.cameFrom = cell;
      node.dx = static_cast<int8_t>(sx), node.dz = static_cast<int8_t>(sz);
      const int tx = x + steps * sx, tz = z + steps * sz;
      open_.push_back(key(g + octile(std::abs(tx - goalX), std::abs(tz - goalZ)), to));
      std::push_heap(open_.begin(), open_.end(), later);
    }
  };
  // Straight directions as the tables number them: +x, -x, +z, -z; diagonals: x sign, then z.
  auto straight = [&](int cell, int x, int z, float cost, int sx, int sz) {
    reach(cell, x, z, cost, sx, sz, JumpStraight(cell, x, z, sx > 0 ? 0 : sx < 0 ? 1 : sz > 0 ? 2 : 3, goalX, goalZ));
  };
  auto diagonal = [&](int cell, int x, int z, float cost, int sx, int sz) {
    reach(cell, x, z, cost, sx, sz, JumpDiagonal(cell, x, z, (sx < 0 ? 1 : 0) + (sz < 0 ? 2 : 0), goalX, goalZ));
  };
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), later);
    const int cell = static_cast<int>(static_cast<uint32_t>(open_.back()));
    open_.pop_back();
    SearchNode& node = nodes[cell];
    if (node.closed) continue;
    node.closed = 1;
    if (cell == goalCell) {
      reached = true;
      break;
    }
    const int z = RowOf(cell), x = cell - z * w;
    const float cost = node.cost;
    const int dx = node.dx, dz = node.dz;
    if (node.cameFrom < 0) {  // the start: every way out
      for (int sz : {-1, 1}) straight(cell, x, z, cost, 0, sz);
      for (int sx : {-1, 1}) straight(cell, x, z, cost, sx, 0);
      for (int sz : {-1, 1})
        for (int sx : {-1, 1}) diagonal(cell, x, z, cost, sx, sz);
      continue;
    }
    if (dx && dz) {
      straight(cell, x, z, cost, 0, dz);
      straight(cell, x, z, cost, dx, 0);
      diagonal(cell, x, z, cost, dx, dz);
    } else if (dx) {
      straight(cell, x, z, cost, dx, 0);
      for (int s : {1, -1}) {
        if (!walk[cell + s * w]) continue;
        straight(cell, x, z, cost, 0, s);
        diagonal(cell, x, z, cost, dx, s);
      }
    } else {
      straight(cell, x, z, cost, 0, dz);
      for (int s : {1, -1}) {
        if (!walk[cell + s]) continue;
        straight(cell, x, z, cost, s, 0);
        diagonal(cell, x, z, cost, s, dz);
      }
    }
  }
  if (!reached) return false;

  // The cells between each jump point and the next (straight or diagonal runs), with their
  // coordinates counted back from the goal's.
  cellPath_.clear();
  {
    int x = goalX, z = goalZ;
    for (int c = goalCell; c >= 0; c = nodes[c].cameFrom) {
      const SearchNode& node = nodes[c];
      cellPath_.push_back({c, static_cast<int16_t>(x), static_cast<int16_t>(z)});
      if (node.cameFrom < 0) break;
      const int back = -(node.dx + node.dz * w);
      for (int k = c + back; k != node.cameFrom; k += back) {
        x -= node.dx, z -= node.dz;
        cellPath_.push_back({k, static_cast<int16_t>(x), static_cast<int16_t>(z)});
      }
      x -= node.dx, z -= node.dz;
    }
  }
  std::reverse(cellPath_.begin(), cellPath_.end());

  // String pulling: from each corner, go on while the next waypoint is still in sight.
  const size_t n = cellPath_.size();
  auto waypoint = [&](size_t k) {
    if (k == 0) return start;
    if (k + 1 >= n) return goal;
    const PathCell& c = cellPath_[k];
    return Vector3{originX_ + (c.x + 0.5f) * cs, height_[static_cast<size_t>(c.cell)], originZ_ + (c.z + 0.5f) * cs};
  };
  // Points in cell units, as the line of sight takes them.
  struct Units {
    double x, z;
  };
  const double cellSize = cs;
  auto units = [&](const Vector3& p) { return Units{(p.x - originX_) / cellSize, (p.z - originZ_) / cellSize}; };
  // A waypoint between the ends is its cell's centre, in cell units without a division (a query
  // makes two dozen sight tests, each on a waypoint).
  const Units startUnits = units(start), goalUnits = units(goal);
  auto unitsOf = [&](size_t k) {
    if (k == 0) return startUnits;
    if (k + 1 >= n) return goalUnits;
    const PathCell& c = cellPath_[k];
    return Units{c.x + 0.5, c.z + 0.5};
  };
  auto inSight = [&](const Units& a, size_t k) {
    const Units b = unitsOf(k);
    return CellSight(a.x, a.z, b.x, b.z);
  };
  auto triangleClear = [&](const Units& a, const Units& b, size_t k) {
    const Units c = unitsOf(k);
    return CellTriangleClear(a.x, a.z, b.x, b.z, c.x, c.z);
  };
  // Waypoints along one straight or diagonal run of cells lie on a line: when the triangle from
  // the anchor to that stretch is clear, every one of them is in sight and none is looked at alone.
  // Otherwise the stretch is most often blocked right at its start: its first waypoint is looked
  // at alone, and when it is in sight the longest clear part is found by doubling from it, then
  // halving. The rest is walked waypoint by waypoint until the anchor moves.
  Vector3 anchor = start;
  Units anchorUnits = startUnits;
  size_t walkUntil = 0;  // waypoints up to here are looked at one by one
  size_t stretchFrom = 0, stretchEnd = 0;  // the last stretch measured
  auto turn = [&](size_t k) {  // the anchor moves to waypoint k
    anchor = waypoint(k);
    anchorUnits = unitsOf(k);
    corners.push_back(anchor);
    walkUntil = 0;
  };
  for (size_t k = 1; k + 1 < n; ++k) {
    if (k + 2 < n && k + 1 > walkUntil) {
      size_t end;  // last waypoint of the stretch, which ends before the goal
      if (k + 1 > stretchFrom && k + 1 < stretchEnd) {
        end = stretchEnd;  // a later start in the same stretch ends where it does
      } else {
        const int step = cellPath_[k + 2].cell - cellPath_[k + 1].cell;
        end = k + 2;
        while (end + 2 < n && cellPath_[end + 1].cell - cellPath_[end].cell == step) ++end;
        stretchFrom = k + 1, stretchEnd = end;
      }
      if (end + 1 < n && end > k + 1) {
        const Units near = unitsOf(k + 1);
        if (triangleClear(anchorUnits, near, end)) {
          k = end - 1;
          continue;
        }
        walkUntil = end;
        if (!inSight(anchorUnits, k + 1)) {
          turn(k);
          continue;
        }
        size_t clear = k + 1, blocked = end;
        for (size_t step = 1; k + 1 + step < blocked; step *= 2) {
          const size_t probe = k + 1 + step;
          if (!triangleClear(anchorUnits, near, probe)) {
            blocked = probe;
            break;
          }
          clear = probe;
        }
        while (blocked - clear > 1) {
          const size_t mid = (clear + blocked) / 2;
          (triangleClear(anchorUnits, near, mid) ? clear : blocked) = mid;
        }
        k = clear - 1;
        continue;
      }
    }
    if (!inSight(anchorUnits, k + 1)) turn(k);
  }
  corners.push_back(goal);
  return true;
}

// Whether every cell within a hair of the triangle (corners in cell units) is walkable, in bands
// of cells across its shorter axis. Then every line between two of its points is in sight.
bool NavSurface::CellTriangleClear(double ax, double az, double bx, double bz, double cx, double cz) const {
  const double px[3] = {ax, bx, cx}, pz[3] = {az, bz, cz};
  const double xExtent = std::max(std::max(ax, bx), cx) - std::min(std::min(ax, bx), cx);
  const double zExtent = std::max(std::max(az, bz), cz) - std::min(std::min(az, bz), cz);
  const bool rows = zExtent <= xExtent;
  const double* u = rows ? px : pz;
  const double* v = rows ? pz : px;
  // The corners in order across the bands: A first, C last. A band's part of the triangle lies
  // between the edge AC and the edges AB then BC, so its extent along the band is found from those
  // edges where they cross the band's two sides, and B when it lies between them.
  int ia = 0, ib = 1, ic = 2;
  if (v[ib] < v[ia]) std::swap(ia, ib);
  if (v[ic] < v[ib]) std::swap(ib, ic);
  if (v[ib] < v[ia]) std::swap(ia, ib);
  const double ua = u[ia], ub = u[ib], uc = u[ic], va = v[ia], vb = v[ib], vc = v[ic];
  constexpr double e = 1e-4;  // as in CellLine
  const int first = FloorToInt(va - e), last = FloorToInt(vc + e);
  if (!(vc > va)) {  // flat across the bands: one band holds it all
    const int from = CeilToInt(std::min({ua, ub, uc}) - 1 - e);
    const int to = FloorToInt(std::max({ua, ub, uc}) + e);
    for (int band = first; band <= last; ++band)
      if (!RunWalkable(rows, band, from, to)) return false;
    return true;
  }
  const double slopeAC = (uc - ua) / (vc - va);
  const double slopeAB = vb > va ? (ub - ua) / (vb - va) : 0.0;
  const double slopeBC = vc > vb ? (uc - ub) / (vc - vb) : 0.0;
  auto other = [&](double t) { return t < vb ? ua + (t - va) * slopeAB : ub + (t - vb) * slopeBC; };
  // Bands from the side away from the first corner (the anchor of a path's string pulling: what
  // blocks a triangle lies most often by the waypoints). Any order gives the same answer.
  const int bandStep = v[0] <= vb ? -1 : 1;
  for (int band = bandStep < 0 ? last : first, left = last - first; left >= 0; band += bandStep, --left) {
    const double lo = std::max(va, band - e), hi = std::min(vc, band + 1 + e);
    const double acLo = ua + (lo - va) * slopeAC, acHi = ua + (hi - va) * slopeAC;
    const double oLo = other(lo), oHi = other(hi);
    double uLo = std::min(std::min(acLo, acHi), std::min(oLo, oHi));
    double uHi = std::max(std::max(acLo, acHi), std::max(oLo, oHi));
    if (lo < vb && vb < hi) uLo = std::min(uLo, ub), uHi = std::max(uHi, ub);
    if (!RunWalkable(rows, band, CeilToInt(uLo - 1 - e), FloorToInt(uHi + e)))
      return false;
  }
  return true;
}

}  // namespace engine
