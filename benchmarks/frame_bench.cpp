// Cost of a frame of real play, headless: the game's own scene (interface, SDK, controller,
// actors) with the autoplay bot playing, on every authored level, and the largest level tiled up
// to 100 times to show how the cost grows with the house. Each frame's World::Step is timed alone
// (the bot thinks between frames, untimed) and its heap allocations counted at every entry point
// (benchmarks/alloc_count.h). Frames of play (the thief on foot and free before and after the
// frame) and frames of the end-of-level flow (caught or away, the result screens, the next start)
// are reported apart: p50, p99 and max of each, and their allocations. With HEIST_BENCH_EVIDENCE
// set to a folder, each row writes the call stacks of its allocations there.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/studio/autoplay_bot.h"
#include "benchmarks/alloc_count.h"
#include "game/level/manager_main.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "tests/support/game_scene_fixture.h"

// The replacements pair the C library's allocator with its free; GCC sees only the inlined halves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

constexpr int kMeasuredFrames = 3600;  // a minute of play at 60 frames a second
// The houses tiled 20x and more: ten seconds of play (a frame of the 100x house has cost up to
// 0.18 s, so a minute of it was most of ./bench's time), still 6 frames above the p99.
constexpr int kLargeHouseFrames = 600;

struct Spread {
  double p50 = 0, p99 = 0, max = 0;
};
Spread SpreadOf(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  const auto at = [&](double q) {
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
  };
  return {at(0.5), at(0.99), v.back()};
}

// This thread's processor time: beside the wall clock, it leaves out the time the scheduler gave
// to others, which is most of the tail on a loaded machine.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string EvidencePath(const std::string& row, const char* kind = ".allocs.txt") {
  const char* dir = std::getenv("HEIST_BENCH_EVIDENCE");
  if (!dir || !*dir) return {};
  std::string file = row;
  for (char& c : file)
    if (c == '/' || c == ' ' || c == '(' || c == ')') c = '_';
  return std::string(dir) + "/" + file + kind;
}

// Each timed frame in the order played, so that a tail can be told from a trend: "play" or
// "end" (the end-of-level flow), its microseconds and the microseconds of processor time.
struct Frame {
  bool inPlay;
  double us, cpuUs;
};
void WriteFrames(const std::string& path, const std::vector<Frame>& frames) {
  if (FILE* f = std::fopen(path.c_str(), "w")) {
    std::fprintf(f, "# kind wall_us cpu_us\n");
    for (const Frame& k : frames) std::fprintf(f, "%s %.1f %.1f\n", k.inPlay ? "play" : "end", k.us, k.cpuUs);
    std::fclose(f);
  }
}

void Play(benchmark::State& state, const LevelData* level, int times, bool manAll, const std::string& row) {
  engine::World world;
  heist::fixture::GameSceneOptions options;
  options.launch = true;
  heist::fixture::GameScene scene(world, options);
  scene.PlayOnly(heist::fixture::Tiled(*level, times));
  if (!scene.StartLevel()) {
    state.SkipWithError("the level never let the thief move");
    return;
  }
  if (manAll) scene.ManAllPatrols();
  heist::app::AutoplayBot bot(0, false);
  // Two seconds of play first: pools and buffers reach their size.
  for (int i = 0; i < 120; ++i) {
    bot.BeforeFrame();
    world.Step();
  }
  alloc_count::WarmUp();
  alloc_count::ClearStacks();
  std::vector<double> play, end;
  play.reserve(kMeasuredFrames);
  end.reserve(kMeasuredFrames);
  std::vector<double> playCpu;
  playCpu.reserve(kMeasuredFrames);
  std::vector<Frame> frames;
  frames.reserve(kMeasuredFrames);
  uint64_t playAllocs = 0, endAllocs = 0;
  size_t police = 0;
  for (auto _ : state) {
    // The game mans a random number of a level's patrols each time it starts one; the scaling
    // rows are measured with all of them, on every replay too (untimed, between frames).
    if (manAll && scene.InPlay() && scene.main->GetPoliceList().size() < scene.main->GetSplines().size())
      scene.ManAllPatrols();
    bot.BeforeFrame();
    const bool before = scene.InPlay();
    if (before) police = std::max(police, scene.main->GetPoliceList().size());
    const uint64_t count0 = alloc_count::count;
    const int stacks0 = alloc_count::stackCount;
    alloc_count::counting = true;
    alloc_count::recording = before;
    const double c0 = ThreadSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    world.Step();
    const auto t1 = std::chrono::steady_clock::now();
    const double c1 = ThreadSeconds();
    alloc_count::counting = alloc_count::recording = false;
    const uint64_t made = alloc_count::count - count0;
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(seconds);
    frames.push_back({before && scene.InPlay(), seconds * 1e6, (c1 - c0) * 1e6});
    if (before && scene.InPlay()) {
      play.push_back(seconds * 1e6);
      playCpu.push_back((c1 - c0) * 1e6);
      playAllocs += made;
    } else {
      end.push_back(seconds * 1e6);
      endAllocs += made;
      alloc_count::stackCount = stacks0;  // the stacks kept are those of frames of play
    }
  }
  const Spread p = SpreadOf(play), e = SpreadOf(end), cpu = SpreadOf(playCpu);
  state.counters["p50_us"] = p.p50;
  state.counters["p99_us"] = p.p99;
  state.counters["max_us"] = p.max;
  state.counters["cpu_p50_us"] = cpu.p50;
  state.counters["cpu_p99_us"] = cpu.p99;
  state.counters["cpu_max_us"] = cpu.max;
  state.counters["play_frames"] = static_cast<double>(play.size());
  state.counters["play_allocs"] = static_cast<double>(playAllocs);
  state.counters["end_frames"] = static_cast<double>(end.size());
  state.counters["end_allocs"] = static_cast<double>(endAllocs);
  state.counters["end_p99_us"] = e.p99;
  state.counters["end_max_us"] = e.max;
  state.counters["levels_played"] = static_cast<double>(bot.Results().size());
  state.counters["police"] = static_cast<double>(police);  // the most on duty in a frame of play
  state.counters["loot"] = static_cast<double>(level->loot.size() * static_cast<size_t>(times));
  if (const std::string path = EvidencePath(row, ".frames.txt"); !path.empty()) WriteFrames(path, frames);
  if (const std::string path = EvidencePath(row); !path.empty())
    alloc_count::WriteStacks(path, row + ": " + std::to_string(playAllocs) + " allocations in " +
                                       std::to_string(play.size()) + " frames of play, " + std::to_string(endAllocs) +
                                       " in " + std::to_string(end.size()) + " frames of the end-of-level flow; " +
                                       "below the first " + std::to_string(alloc_count::kMaxStacks) +
                                       " stacks of frames of play (benchmarks/alloc_stacks.py BINARY FILE names them)");
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderr(false);
  for (const LevelData& level : heist::fixture::AuthoredLevels()) {
    if (level.kind == LevelKind::Tutorial) continue;
    const std::string row = "Play/" + level.name;
    benchmark::RegisterBenchmark(row.c_str(), Play, &level, 1, false, row)
        ->UseManualTime()
        ->Iterations(kMeasuredFrames)
        ->Unit(benchmark::kMicrosecond);
  }
  if (!heist::fixture::AuthoredLevels().empty()) {
    const LevelData* largest = &heist::fixture::LargestLevel();
    for (int times : {1, 2, 5, 10, 20, 50, 100}) {
      const std::string row = "Scale/" + std::to_string(times) + "x";
      benchmark::RegisterBenchmark(row.c_str(), Play, largest, times, true, row)
          ->UseManualTime()
          ->Iterations(times >= 20 ? kLargeHouseFrames : kMeasuredFrames)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
