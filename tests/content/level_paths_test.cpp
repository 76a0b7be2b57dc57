// Paths on every authored house, checked against a plain jump point search kept here as the
// reference: it scans the grid cell by cell through the surface's public accessors and walks
// every line of sight cell by cell, as the surface did before it precomputed its jump distances
// and row runs. Same reachability, lengths within 1 %, and every leg walkable when sampled finely.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "content/level_navigation.h"
#include "platform/navigation.h"
#include "tests/support/game_scene_fixture.h"

using namespace engine;

namespace {

class ReferencePaths {
 public:
  explicit ReferencePaths(const NavSurface& s) : s_(s), w_(s.width()) {}

  bool Walk(int c) const { return s_.IsWalkableCell(c % w_, c / w_); }

  // Every cell the segment touches (both side cells where it crosses a corner exactly).
  bool Line(const Vector3& a, const Vector3& b) const {
    const double cs = s_.settings().cellSize;
    const float ox = s_.gridOrigin().x, oz = s_.gridOrigin().y;  // differences taken in float, as the surface does
    const double x0 = (a.x - ox) / cs, z0 = (a.z - oz) / cs, x1 = (b.x - ox) / cs, z1 = (b.z - oz) / cs;
    int ix = int(std::floor(x0)), iz = int(std::floor(z0));
    const int ex = int(std::floor(x1)), ez = int(std::floor(z1));
    if (!s_.IsWalkableCell(ix, iz)) return false;
    const double dx = x1 - x0, dz = z1 - z0;
    const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sz = dz > 0 ? 1 : (dz < 0 ? -1 : 0);
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double tdx = sx ? 1.0 / std::abs(dx) : inf, tdz = sz ? 1.0 / std::abs(dz) : inf;
    double tx = sx > 0 ? (ix + 1 - x0) / dx : (sx < 0 ? (x0 - ix) / -dx : inf);
    double tz = sz > 0 ? (iz + 1 - z0) / dz : (sz < 0 ? (z0 - iz) / -dz : inf);
    int guard = std::abs(ex - ix) + std::abs(ez - iz);
    while ((ix != ex || iz != ez) && guard-- > 0) {
      if (ix != ex && iz != ez && std::abs(tx - tz) < 1e-9) {
        if (!s_.IsWalkableCell(ix + sx, iz) || !s_.IsWalkableCell(ix, iz + sz)) return false;
        ix += sx, iz += sz, tx += tdx, tz += tdz;
      } else if (iz == ez || (ix != ex && tx < tz)) {
        ix += sx, tx += tdx;
      } else {
        iz += sz, tz += tdz;
      }
      if (!s_.IsWalkableCell(ix, iz)) return false;
    }
    return s_.IsWalkableCell(ex, ez);
  }

  bool Find(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) const {
    corners.clear();
    Vector3 start, goal;
    const int startCell = s_.NearestCell(from, &start), goalCell = s_.NearestCell(to, &goal);
    if (startCell < 0 || goalCell < 0 || !s_.Connected(from, to)) return false;
    if (startCell == goalCell || Line(start, goal)) {
      corners.push_back(goal);
      return true;
    }
    const size_t n = static_cast<size_t>(s_.width() * s_.depth());
    std::vector<float> cost(n, std::numeric_limits<float>::infinity());
    std::vector<int> cameFrom(n, -1);
    std::vector<uint8_t> closed(n, 0);
    const float cs = s_.settings().cellSize;
    const int w = w_;
    auto octile = [&](int a, int b) {
      const int ddx = std::abs(a % w - b % w), ddz = std::abs(a / w - b / w);
      return cs * (float(std::max(ddx, ddz)) + (1.41421356f - 1) * float(std::min(ddx, ddz)));
    };
    auto runStraight = [&](int c, int d, int side) {
      for (;;) {
        c += d;
        if (!Walk(c)) return -1;
        if (c == goalCell) return c;
        if ((Walk(c + side) && !Walk(c - d + side)) || (Walk(c - side) && !Walk(c - d - side))) return c;
      }
    };
    auto runDiagonal = [&](int c, int dx, int dz) {
      for (;;) {
        if (!Walk(c + dx) || !Walk(c + dz)) return -1;
        c += dx + dz;
        if (!Walk(c)) return -1;
        if (c == goalCell) return c;
        if (runStraight(c, dx, w) >= 0 || runStraight(c, dz, 1) >= 0) return c;
      }
    };
    const auto later = std::greater<std::pair<float, int>>();
    std::vector<std::pair<float, int>> open{{octile(startCell, goalCell), startCell}};
    cost[size_t(startCell)] = 0;
    bool reached = false;
    auto reach = [&](int from, int to) {
      if (to < 0 || closed[size_t(to)]) return;
      const float g = cost[size_t(from)] + octile(from, to);
      if (g < cost[size_t(to)]) {
        cost[size_t(to)] = g;
        cameFrom[size_t(to)] = from;
        open.push_back({g + octile(to, goalCell), to});
        std::push_heap(open.begin(), open.end(), later);
      }
    };
    while (!open.empty()) {
      std::pop_heap(open.begin(), open.end(), later);
      const int cell = open.back().second;
      open.pop_back();
      if (closed[size_t(cell)]) continue;
      closed[size_t(cell)] = 1;
      if (cell == goalCell) {
        reached = true;
        break;
      }
      const int parent = cameFrom[size_t(cell)];
      if (parent < 0) {
        for (int dz : {-w, w}) reach(cell, runStraight(cell, dz, 1));
        for (int dx : {-1, 1}) reach(cell, runStraight(cell, dx, w));
        for (int dz : {-w, w})
          for (int dx : {-1, 1}) reach(cell, runDiagonal(cell, dx, dz));
        continue;
      }
      const int px = parent % w, pz = parent / w, x = cell % w, z = cell / w;
      const int dx = x > px ? 1 : (x < px ? -1 : 0);
      const int dz = z > pz ? w : (z < pz ? -w : 0);
      if (dx && dz) {
        reach(cell, runStraight(cell, dz, 1));
        reach(cell, runStraight(cell, dx, w));
        reach(cell, runDiagonal(cell, dx, dz));
      } else {
        const int d = dx ? dx : dz, side = dx ? w : 1;
        reach(cell, runStraight(cell, d, side));
        for (int sd : {side, -side}) {
          if (!Walk(cell + sd)) continue;
          reach(cell, runStraight(cell, sd, dx ? 1 : w));
          reach(cell, dx ? runDiagonal(cell, dx, sd) : runDiagonal(cell, sd, dz));
        }
      }
    }
    if (!reached) return false;
    std::vector<int> cells;
    for (int c = goalCell; c >= 0; c = cameFrom[size_t(c)]) {
      const int from = cameFrom[size_t(c)];
      cells.push_back(c);
      if (from < 0) break;
      const int sx = (from % w > c % w) - (from % w < c % w), sz = (from / w > c / w) - (from / w < c / w);
      for (int k = c + sx + sz * w; k != from; k += sx + sz * w) cells.push_back(k);
    }
    std::reverse(cells.begin(), cells.end());
    const size_t m = cells.size();
    auto waypoint = [&](size_t k) {
      if (k == 0) return start;
      if (k + 1 >= m) return goal;
      return s_.CellCenter(cells[k] % w, cells[k] / w);
    };
    Vector3 anchor = start;
    for (size_t k = 1; k + 1 < m; ++k)
      if (!Line(anchor, waypoint(k + 1))) {
        anchor = waypoint(k);
        corners.push_back(anchor);
      }
    corners.push_back(goal);
    return true;
  }

 private:
  const NavSurface& s_;
  int w_;
};

float Length(Vector3 p, const std::vector<Vector3>& corners) {
  float total = 0;
  for (const Vector3& c : corners) total += glm::distance(p, c), p = c;
  return total;
}

// Independent of the surface's line walk: points every 2 cm along the leg, each on a walkable cell.
bool LegWalkable(const NavSurface& s, const Vector3& a, const Vector3& b) {
  const int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(a, b) / 0.02f)));
  for (int i = 0; i <= steps; ++i)
    if (!s.IsOnSurface(glm::mix(a, b, static_cast<float>(i) / static_cast<float>(steps)))) return false;
  return true;
}

TEST(AuthoredHousePaths, MatchTheReferenceSearchAndStayOnTheSurface) {
  ASSERT_FALSE(heist::fixture::AuthoredLevels().empty());
  std::vector<Vector3> corners, expected;
  for (const LevelData& level : heist::fixture::AuthoredLevels()) {
    SCOPED_TRACE(level.name);
    const LevelNavGeometry g = NavGeometryOf(level);
    const auto surface = NavSurface::Build(g.floors, g.obstacles);
    const ReferencePaths reference(*surface);
    const std::vector<Vector3> places = LevelPlaces(level);
    int found = 0;
    for (const Vector3& a : places)
      for (const Vector3& b : places) {
        if (&a == &b) continue;
        const bool ok = surface->FindPath(a, b, corners);
        ASSERT_EQ(ok, reference.Find(a, b, expected)) << "from " << a.x << "," << a.z << " to " << b.x << "," << b.z;
        if (!ok) continue;
        ++found;
        Vector3 start;
        ASSERT_GE(surface->NearestCell(a, &start), 0);
        const float length = Length(start, corners), want = Length(start, expected);
        EXPECT_NEAR(length, want, 0.01f * want + 1e-4f) << "from " << a.x << "," << a.z << " to " << b.x << "," << b.z;
        ASSERT_EQ(corners.back(), expected.back());
        Vector3 p = start;
        for (const Vector3& c : corners) {
          ASSERT_TRUE(LegWalkable(*surface, p, c)) << "leg " << p.x << "," << p.z << " to " << c.x << "," << c.z;
          p = c;
        }
      }
    EXPECT_GT(found, 0);
  }
}

// The line of sight on its own, across each house: between random points and cell centres, and
// along exact diagonals and grid lines where the row-run shortcut is closest to its edge cases.
TEST(AuthoredHousePaths, LineOfSightMatchesTheCellWalk) {
  uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (const LevelData& level : heist::fixture::AuthoredLevels()) {
    SCOPED_TRACE(level.name);
    const LevelNavGeometry g = NavGeometryOf(level);
    const auto surface = NavSurface::Build(g.floors, g.obstacles);
    const ReferencePaths reference(*surface);
    const int w = surface->width(), d = surface->depth();
    const float cs = surface->settings().cellSize;
    int seen = 0, blocked = 0;
    for (int i = 0; i < 3000; ++i) {
      const int ax = int(next() % uint32_t(w)), az = int(next() % uint32_t(d));
      int bx = int(next() % uint32_t(w)), bz = int(next() % uint32_t(d));
      if (i % 3 == 1) bz = az + (bx - ax) * ((i & 4) ? 1 : -1);  // an exact diagonal through corners
      if (i % 3 == 2) bz = az;                                    // along a row
      Vector3 a = surface->CellCenter(ax, az), b = surface->CellCenter(bx, bz);
      if (i % 2) {  // off the centres, on a grid line now and then
        a.x += cs * (float(next() % 5) / 4 - 0.5f);
        b.z += cs * (float(next() % 5) / 4 - 0.5f);
      }
      const bool want = reference.Line(a, b);
      ASSERT_EQ(surface->LineOfSight(a, b), want) << a.x << "," << a.z << " to " << b.x << "," << b.z;
      (want ? seen : blocked)++;
    }
    EXPECT_GT(seen, 0);
    EXPECT_GT(blocked, 0);
  }
}

// Where a point is moved onto the surface, against a plain scan of every cell near it in index
// order: the nearest cell's nearest point (the surface keeps snapped points 1 mm inside their
// cell), of equally near cells the one lowest in z, then x. Points off the floor, beside walls,
// on cell edges and corners, and halfway between two cells (where the tie decides).
TEST(AuthoredHousePaths, PointsSnapToTheCellAScanInIndexOrderFinds) {
  uint32_t seed = 777;
  auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (const LevelData& level : heist::fixture::AuthoredLevels()) {
    SCOPED_TRACE(level.name);
    const LevelNavGeometry g = NavGeometryOf(level);
    const auto surface = NavSurface::Build(g.floors, g.obstacles);
    const int w = surface->width(), d = surface->depth();
    const float cs = surface->settings().cellSize, reach = surface->settings().maxSnapDistance;
    const float ox = surface->gridOrigin().x, oz = surface->gridOrigin().y, inset = 1e-3f;
    int moved = 0;
    for (int i = 0; i < 600; ++i) {
      Vector3 p{ox + cs * float(next() % uint32_t(w * 16)) / 16, 0, oz + cs * float(next() % uint32_t(d * 16)) / 16};
      if (i % 4 == 1) p.x = ox + cs * float(next() % uint32_t(w));          // on a cell edge
      if (i % 4 == 2) p.z = oz + cs * (float(next() % uint32_t(d)) + 0.5f);  // halfway across a row
      if (i % 8 == 3) p.y = 1.5f;                                           // above the vertical tolerance
      int want = -1;
      float best = reach * reach;
      Vector3 wantPoint{};
      const int x0 = std::max(0, int(std::floor((p.x - reach - ox) / cs)) - 1), x1 = std::min(w - 1, int(std::floor((p.x + reach - ox) / cs)) + 1);
      const int z0 = std::max(0, int(std::floor((p.z - reach - oz) / cs)) - 1), z1 = std::min(d - 1, int(std::floor((p.z + reach - oz) / cs)) + 1);
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
          const Vector3 c = surface->CellCenter(x, z);
          if (!surface->IsWalkableCell(x, z) || std::abs(p.y - c.y) > surface->settings().verticalTolerance) continue;
          const float cx0 = ox + x * cs + inset, cz0 = oz + z * cs + inset;
          const float qx = std::clamp(p.x, cx0, cx0 + cs - 2 * inset), qz = std::clamp(p.z, cz0, cz0 + cs - 2 * inset);
          const float d2 = (qx - p.x) * (qx - p.x) + (qz - p.z) * (qz - p.z);
          if (d2 <= best && (want < 0 || d2 < best)) want = x + z * w, best = d2, wantPoint = {qx, c.y, qz};
        }
      // A point standing on a walkable cell keeps its place (the scan agrees but for the inset).
      const bool onSurface = surface->IsOnSurface(p);
      Vector3 got;
      const int cell = surface->NearestCell(p, &got);
      if (onSurface) {
        ASSERT_GE(cell, 0);
        EXPECT_EQ(got, (Vector3{p.x, surface->CellCenter(cell % w, cell / w).y, p.z}));
        continue;
      }
      ASSERT_EQ(cell, want) << p.x << "," << p.y << "," << p.z;
      if (want < 0) continue;
      EXPECT_EQ(got, wantPoint);
      ++moved;
    }
    EXPECT_GT(moved, 0);
  }
}

}  // namespace
