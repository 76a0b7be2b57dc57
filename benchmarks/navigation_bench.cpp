// Absolute costs of the path and navigation queries the police make every frame.
#include <algorithm>
#include <chrono>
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

// Paths between every pair of the places the police and the bot walk between: the car spot, the
// loot, the key spots and the patrol points, each query timed alone. On a tiled level the pairs
// stay inside one copy of the house (`perTile` places a copy, `tileStep` apart along x), as the
// houses are fenced.
void LevelPathQueries(benchmark::State& state, const LevelData level, const LevelData house, int tiles, float tileStep) {
  const LevelNavGeometry geometry = NavGeometryOf(level);
  const auto surface = NavSurface::Build(geometry.floors, geometry.obstacles);
  const std::vector<Vector3> places = LevelPlaces(house);
  std::vector<std::pair<Vector3, Vector3>> pairs;
  for (int t = 0; t < tiles; ++t)
    for (const Vector3& a : places)
      for (const Vector3& b : places)
        if (&a != &b) pairs.push_back({a + Vector3{tileStep * static_cast<float>(t), 0, 0}, b + Vector3{tileStep * static_cast<float>(t), 0, 0}});
  std::vector<Vector3> corners;
  // Every timed query counts towards the percentiles, as towards the mean: the first four rounds
  // of pairs alone (a few milliseconds of a two-second row) once read p50 5.3 us where the
  // row's mean was 3.4 us.
  std::vector<double> us;
  us.reserve(static_cast<size_t>(state.max_iterations));
  size_t i = 0, found = 0;
  for (auto _ : state) {
    const auto& [from, to] = pairs[i++ % pairs.size()];
    const auto t0 = std::chrono::steady_clock::now();
    found += surface->FindPath(from, to, corners);
    const auto t1 = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(seconds);
    us.push_back(seconds * 1e6);
  }
  std::sort(us.begin(), us.end());
  const auto at = [&](double q) { return us.empty() ? 0.0 : us[std::min(us.size() - 1, static_cast<size_t>(q * static_cast<double>(us.size())))]; };
  state.counters["p50_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = us.empty() ? 0.0 : us.back();
  state.counters["pairs"] = static_cast<double>(pairs.size());
  state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderr(false);
  for (const LevelData& level : heist::fixture::AuthoredLevels()) {
    benchmark::RegisterBenchmark(("NavBuild/" + level.name).c_str(), BuildLevelSurface, level)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("NavPath/" + level.name).c_str(), LevelPathQueries, level, level, 1, 0.0f)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  }
  if (!heist::fixture::AuthoredLevels().empty()) {
    const LevelData& largest = heist::fixture::LargestLevel();
    const LevelData stress = heist::fixture::Tiled(largest, 10);
    const std::string name = "stress " + stress.name;
    benchmark::RegisterBenchmark(("NavBuild/" + name).c_str(), BuildLevelSurface, stress)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("NavPath/" + name).c_str(), LevelPathQueries, stress, largest, 10,
                                 largest.floor.size.x + 2.0f)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
