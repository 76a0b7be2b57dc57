// Absolute costs of the path and navigation queries the police make every frame.
#include <vector>

#include <benchmark/benchmark.h>

#include "tests/support/game_scene_fixture.h"
#include "content/level_navigation.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/path.h"

using namespace engine;

namespace {

// A 40 m × 30 m house: a 4 × 3 grid of 10 m rooms, each wall with a 1.5 m door in its middle.
std::shared_ptr<NavSurface> House(float cellSize) {
  std::vector<NavObstacle> walls;
  for (int i = 1; i < 4; ++i)  // walls along z at x = -20 + 10 i
    for (int j = 0; j < 3; ++j) {
      const float x = -20.0f + 10.0f * i, z0 = -15.0f + 10.0f * j;
      walls.push_back({{x, 1, z0 + 2.125f}, {0.2f, 2, 4.25f}});
      walls.push_back({{x, 1, z0 + 7.875f}, {0.2f, 2, 4.25f}});
    }
  for (int j = 1; j < 3; ++j)  // walls along x at z = -15 + 10 j
    for (int i = 0; i < 4; ++i) {
      const float z = -15.0f + 10.0f * j, x0 = -20.0f + 10.0f * i;
      walls.push_back({{x0 + 2.125f, 1, z}, {4.25f, 2, 0.2f}});
      walls.push_back({{x0 + 7.875f, 1, z}, {4.25f, 2, 0.2f}});
    }
  NavBuildSettings settings;
  settings.cellSize = cellSize;
  return NavSurface::Build({{{0, 0, 0}, {40, 30}}}, walls, settings);
}

void BuildHouse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(House(0.25f));
}
BENCHMARK(BuildHouse)->Unit(benchmark::kMillisecond);

// Corner room to corner room: through four doors.
void FindPathAcrossTheHouse(benchmark::State& state) {
  const auto house = House(0.25f);
  std::vector<Vector3> corners;
  for (auto _ : state) {
    if (!house->FindPath({-17, 0, -12}, {17, 0, 12}, corners)) state.SkipWithError("no path");
  }
}
BENCHMARK(FindPathAcrossTheHouse)->Unit(benchmark::kMicrosecond);

void ComputePointsAtFineSpacing(benchmark::State& state) {
  std::vector<OrientedPoint> points;
  for (int i = 0; i < 10; ++i) points.push_back({{5.0f * i, 0, (i % 2) * 3.0f}, IdentityRotation()});
  Path path(points, false);
  for (auto _ : state) {
    path.ComputePoints(0.001f, 1);
    benchmark::DoNotOptimize(path.NumPoints());
  }
}
BENCHMARK(ComputePointsAtFineSpacing)->Unit(benchmark::kMicrosecond);

void PointLookups(benchmark::State& state) {
  std::vector<OrientedPoint> points;
  for (int i = 0; i < 10; ++i) points.push_back({{5.0f * i, 0, (i % 2) * 3.0f}, IdentityRotation()});
  Path path(points, true);
  path.ComputePoints(0.001f, 1);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(path.GetPointAtIndex(i));
    benchmark::DoNotOptimize(path.GetPoint(static_cast<float>(i) * 1e-5f));
    i = (i + 7919) % path.NumPoints();
  }
}
BENCHMARK(PointLookups);

// The authored levels and the largest one tiled ten times: build the surface from the level's
// geometry, and paths from the car spot to each loot item in turn (as the police and the bot ask).
void BuildLevelSurface(benchmark::State& state, const LevelData level) {
  const LevelNavGeometry geometry = NavGeometryOf(level);
  for (auto _ : state) benchmark::DoNotOptimize(NavSurface::Build(geometry.floors, geometry.obstacles));
}

// On a tiled level each query stays inside one copy of the house (`lootPerTile` items a copy,
// `tileStep` apart along x), as the houses are fenced.
void LevelPathQueries(benchmark::State& state, const LevelData level, size_t lootPerTile, float tileStep) {
  const LevelNavGeometry geometry = NavGeometryOf(level);
  const auto surface = NavSurface::Build(geometry.floors, geometry.obstacles);
  std::vector<Vector3> corners;
  size_t i = 0, found = 0;
  for (auto _ : state) {
    const size_t k = level.loot.empty() ? 0 : i++ % level.loot.size();
    const Vector3 to = level.loot.empty() ? level.carSpot.position : level.loot[k].position;
    const Vector3 from = level.carSpot.position + Vector3{tileStep * static_cast<float>(k / lootPerTile), 0, 0};
    found += surface->FindPath(from, {to.x, 0, to.z}, corners);
  }
  state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderr(false);
  for (const LevelData& level : heist::fixture::AuthoredLevels()) {
    benchmark::RegisterBenchmark(("NavBuild/" + level.name).c_str(), BuildLevelSurface, level)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("NavPath/" + level.name).c_str(), LevelPathQueries, level,
                                 std::max<size_t>(1, level.loot.size()), 0.0f)
        ->Unit(benchmark::kMicrosecond);
  }
  if (!heist::fixture::AuthoredLevels().empty()) {
    const LevelData& largest = heist::fixture::LargestLevel();
    const LevelData stress = heist::fixture::Tiled(largest, 10);
    const std::string name = "stress " + stress.name;
    benchmark::RegisterBenchmark(("NavBuild/" + name).c_str(), BuildLevelSurface, stress)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("NavPath/" + name).c_str(), LevelPathQueries, stress,
                                 std::max<size_t>(1, largest.loot.size()), largest.floor.size.x + 2.0f)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
