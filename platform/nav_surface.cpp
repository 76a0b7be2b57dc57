#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cmath>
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
  s->nodes_.assign(cells, SearchNode{0, 0.0f, -1, 0});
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

// Where a straight run from `cell` stops: the goal, if the run reaches it first; else the first
// cell where a way round a corner opens; -1 when the run ends against a blocked cell first.
int NavSurface::JumpStraight(int cell, int dir, int goalX, int goalZ) const {
  const size_t ci = static_cast<size_t>(cell);
  const int x = cell % width_, z = cell / width_;
  const int jump = jump_[dir][ci];
  const int reach = jump ? jump : run_[dir][ci];
  int toGoal = 0;
  switch (dir) {
    case 0: toGoal = goalZ == z ? goalX - x : 0; break;
    case 1: toGoal = goalZ == z ? x - goalX : 0; break;
    case 2: toGoal = goalX == x ? goalZ - z : 0; break;
    default: toGoal = goalX == x ? z - goalZ : 0; break;
  }
  const int d = dir == 0 ? 1 : dir == 1 ? -1 : dir == 2 ? width_ : -width_;
  if (toGoal > 0 && toGoal <= reach) return cell + toGoal * d;
  return jump ? cell + jump * d : -1;
}

// Where a diagonal run from `cell` stops: the first cell that is the goal or from which a straight
// run along either of its axes stops (on the goal or where a way opens); -1 when it is blocked
// first. The goal's row and column are the only places the goal can stop it early.
int NavSurface::JumpDiagonal(int cell, int dir, int goalX, int goalZ) const {
  const uint16_t entry = diagonal_[dir][static_cast<size_t>(cell)];
  const int steps = entry & kStepsMask;
  if (steps == 0) return -1;
  const int sx = (dir & 1) ? -1 : 1, sz = (dir & 2) ? -1 : 1;
  const int x = cell % width_, z = cell / width_;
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
  return stop == std::numeric_limits<int>::max() ? -1 : cell + stop * (sx + sz * width_);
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
  int best = -1;
  float bestD2 = reach * reach;
  Vector3 bestPoint{};
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const size_t i = static_cast<size_t>(x + z * width_);
      if (!walkable_[i] || std::abs(p.y - height_[i]) > tol) continue;
      const float cx0 = originX_ + x * cs + kCellInset, cz0 = originZ_ + z * cs + kCellInset;
      const float qx = std::clamp(p.x, cx0, cx0 + cs - 2 * kCellInset);
      const float qz = std::clamp(p.z, cz0, cz0 + cs - 2 * kCellInset);
      const float d2 = (qx - p.x) * (qx - p.x) + (qz - p.z) * (qz - p.z);
      if (d2 <= bestD2 && (best < 0 || d2 < bestD2)) {
        best = static_cast<int>(i);
        bestD2 = d2;
        bestPoint = {qx, height_[i], qz};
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
  const double x0 = (ax - originX_) / cs, z0 = (az - originZ_) / cs;
  const double x1 = (bx - originX_) / cs, z1 = (bz - originZ_) / cs;
  if (!IsWalkableCell(static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(z0))) ||
      !IsWalkableCell(static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(z1))))
    return false;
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
  const int first = static_cast<int>(std::floor(vMin - e)), last = static_cast<int>(std::floor(vMax + e));
  for (int band = first; band <= last; ++band) {
    double uLo, uHi;
    const double inLo = std::max(vMin, band + e), inHi = std::min(vMax, band + 1 - e);
    if (inLo <= inHi) {
      span(inLo, inHi, uLo, uHi);
      const int from = static_cast<int>(std::floor(uLo + e)), to = static_cast<int>(std::ceil(uHi - e)) - 1;
      if (from <= to && !RunWalkable(rows, band, from, to)) return false;
    }
    if (clear) {
      span(std::max(vMin, band - e), std::min(vMax, band + 1 + e), uLo, uHi);
      const int from = static_cast<int>(std::ceil(uLo - 1 - e)), to = static_cast<int>(std::floor(uHi + e));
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
  // The octile distance between two cells, in metres: the cost of the straight or diagonal run
  // between a jump point and its successor, and the search's estimate.
  auto octile = [&](int a, int b) {
    const int ddx = std::abs(a % w - b % w), ddz = std::abs(a / w - b / w);
    return cs * (static_cast<float>(std::max(ddx, ddz)) + (kSqrt2 - 1) * static_cast<float>(std::min(ddx, ddz)));
  };
  auto touch = [&](int cell) {
    const size_t i = static_cast<size_t>(cell);
    if (nodes_[i].stamp != searchStamp_) nodes_[i] = {searchStamp_, std::numeric_limits<float>::infinity(), -1, 0};
  };
  // Jump point search, for 8 neighbours without cutting a blocked corner: a straight run stops
  // where a side cell opens beside a blocked one behind it (a way round a corner begins there),
  // a diagonal run where one of its two straight runs would stop. Only those cells enter the
  // open list, and the path found is as short as A* over every cell would find. Where each run
  // stops is read from the tables made at build time; only the goal is looked for at query time.
  const int goalX = goalCell % w, goalZ = goalCell / w;
  auto runStraight = [&](int c, int d) {
    return JumpStraight(c, d == 1 ? 0 : d == -1 ? 1 : d > 0 ? 2 : 3, goalX, goalZ);
  };
  auto runDiagonal = [&](int c, int dx, int dz) {
    return JumpDiagonal(c, (dx < 0 ? 1 : 0) + (dz < 0 ? 2 : 0), goalX, goalZ);
  };
  // Min-heap on (estimate, cell): ties resolve by cell index, so the same query gives the same path.
  const auto later = std::greater<std::pair<float, int>>();
  open_.clear();
  touch(startCell);
  nodes_[static_cast<size_t>(startCell)].cost = 0;
  open_.push_back({octile(startCell, goalCell), startCell});
  bool reached = false;
  auto reach = [&](int from, int to) {
    if (to < 0) return;
    touch(to);
    const size_t ti = static_cast<size_t>(to);
    SearchNode& node = nodes_[ti];
    if (node.closed) return;
    const float g = nodes_[static_cast<size_t>(from)].cost + octile(from, to);
    if (g < node.cost) {
      node.cost = g;
      node.cameFrom = from;
      open_.push_back({g + octile(to, goalCell), to});
      std::push_heap(open_.begin(), open_.end(), later);
    }
  };
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), later);
    const int cell = open_.back().second;
    open_.pop_back();
    const size_t ci = static_cast<size_t>(cell);
    if (nodes_[ci].closed) continue;
    nodes_[ci].closed = 1;
    if (cell == goalCell) {
      reached = true;
      break;
    }
    const int parent = nodes_[ci].cameFrom;
    if (parent < 0) {  // the start: every way out
      for (int dz : {-w, w}) reach(cell, runStraight(cell, dz));
      for (int dx : {-1, 1}) reach(cell, runStraight(cell, dx));
      for (int dz : {-w, w})
        for (int dx : {-1, 1}) reach(cell, runDiagonal(cell, dx, dz));
      continue;
    }
    const int px = parent % w, pz = parent / w, x = cell % w, z = cell / w;
    const int dx = x > px ? 1 : (x < px ? -1 : 0);
    const int dz = z > pz ? w : (z < pz ? -w : 0);
    if (dx && dz) {
      reach(cell, runStraight(cell, dz));
      reach(cell, runStraight(cell, dx));
      reach(cell, runDiagonal(cell, dx, dz));
    } else {
      const int d = dx ? dx : dz, side = dx ? w : 1;
      reach(cell, runStraight(cell, d));
      for (int s : {side, -side}) {
        if (!walk[cell + s]) continue;
        reach(cell, runStraight(cell, s));
        reach(cell, dx ? runDiagonal(cell, dx, s) : runDiagonal(cell, s, dz));
      }
    }
  }
  if (!reached) return false;

  // The cells between each jump point and the next (straight or diagonal runs).
  cellPath_.clear();
  for (int c = goalCell; c >= 0; c = nodes_[static_cast<size_t>(c)].cameFrom) {
    const int from = nodes_[static_cast<size_t>(c)].cameFrom;
    cellPath_.push_back(c);
    if (from < 0) break;
    const int sx = (from % w > c % w) - (from % w < c % w), sz = (from / w > c / w) - (from / w < c / w);
    for (int k = c + sx + sz * w; k != from; k += sx + sz * w) cellPath_.push_back(k);
  }
  std::reverse(cellPath_.begin(), cellPath_.end());

  // String pulling: from each corner, go on while the next waypoint is still in sight.
  const size_t n = cellPath_.size();
  auto waypoint = [&](size_t k) {
    if (k == 0) return start;
    if (k + 1 >= n) return goal;
    const int c = cellPath_[k];
    return CellCenter(c % width_, c / width_);
  };
  // Waypoints along one straight or diagonal run of cells lie on a line: when the triangle from
  // the anchor to that stretch is clear, every one of them is in sight and none is looked at alone.
  // Past the longest clear part of a stretch, the rest is walked waypoint by waypoint until the
  // anchor moves.
  Vector3 anchor = start;
  size_t walkUntil = 0;  // waypoints up to here are looked at one by one
  for (size_t k = 1; k + 1 < n; ++k) {
    if (k + 2 < n && k + 1 > walkUntil) {
      const int step = cellPath_[k + 2] - cellPath_[k + 1];
      size_t end = k + 2;  // last waypoint of the stretch, which ends before the goal
      while (end + 2 < n && cellPath_[end + 1] - cellPath_[end] == step) ++end;
      if (end + 1 < n && end > k + 1) {
        const Vector3 near = waypoint(k + 1);
        if (CellTriangleClear(anchor, near, waypoint(end))) {
          k = end - 1;
          continue;
        }
        walkUntil = end;
        // The triangles grow with the stretch, so the longest clear one is found by halving.
        size_t clear = k + 1, blocked = end;
        while (blocked - clear > 1) {
          const size_t mid = (clear + blocked) / 2;
          (CellTriangleClear(anchor, near, waypoint(mid)) ? clear : blocked) = mid;
        }
        if (clear > k + 1) {
          k = clear - 1;
          continue;
        }
      }
    }
    if (!LineOfSight(anchor, waypoint(k + 1))) {
      anchor = waypoint(k);
      corners.push_back(anchor);
      walkUntil = 0;
    }
  }
  corners.push_back(goal);
  return true;
}

// Whether every cell within a hair of the triangle is walkable, a band of cells at a time across
// its shorter axis. Then every line between two of its points is in sight.
bool NavSurface::CellTriangleClear(const Vector3& a, const Vector3& b, const Vector3& c) const {
  const double cs = settings_.cellSize;
  const double px[3] = {(a.x - originX_) / cs, (b.x - originX_) / cs, (c.x - originX_) / cs};
  const double pz[3] = {(a.z - originZ_) / cs, (b.z - originZ_) / cs, (c.z - originZ_) / cs};
  const double xExtent = std::max({px[0], px[1], px[2]}) - std::min({px[0], px[1], px[2]});
  const double zExtent = std::max({pz[0], pz[1], pz[2]}) - std::min({pz[0], pz[1], pz[2]});
  const bool rows = zExtent <= xExtent;
  const double* u = rows ? px : pz;
  const double* v = rows ? pz : px;
  const double vMin = std::min({v[0], v[1], v[2]}), vMax = std::max({v[0], v[1], v[2]});
  constexpr double e = 1e-4;  // as in CellLine
  const int first = static_cast<int>(std::floor(vMin - e)), last = static_cast<int>(std::floor(vMax + e));
  for (int band = first; band <= last; ++band) {
    const double lo = std::max(vMin, band - e), hi = std::min(vMax, band + 1 + e);
    double uLo = std::numeric_limits<double>::infinity(), uHi = -uLo;
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      const double dv = v[j] - v[i];
      double t0 = 0, t1 = 1;
      if (dv != 0) {
        t0 = (lo - v[i]) / dv, t1 = (hi - v[i]) / dv;
        if (t0 > t1) std::swap(t0, t1);
        t0 = std::max(t0, 0.0), t1 = std::min(t1, 1.0);
        if (t0 > t1) continue;
      } else if (v[i] < lo || v[i] > hi) {
        continue;
      }
      const double ua = u[i] + t0 * (u[j] - u[i]), ub = u[i] + t1 * (u[j] - u[i]);
      uLo = std::min({uLo, ua, ub}), uHi = std::max({uHi, ua, ub});
    }
    if (uLo > uHi) continue;
    if (!RunWalkable(rows, band, static_cast<int>(std::ceil(uLo - 1 - e)), static_cast<int>(std::floor(uHi + e))))
      return false;
  }
  return true;
}

}  // namespace engine
