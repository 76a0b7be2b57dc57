// Simulation cost of a level in play, headless: every authored level, and the largest one tiled
// 1×, 2×, 5× and 10× to show how the cost grows with content. Per frame: the median time and the
// heap allocations, counted by the replaced global operator new below. Authored levels carry the
// police the game picks for them; the tiled series has an officer on every patrol path.
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchmarks/play_scene.h"
#include "platform/log.h"

// The replacements below pair malloc with free themselves; GCC 12 sees only the inlined halves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<uint64_t> g_allocations{0};
// HEIST_BENCH_TRACE_ALLOCS=1: the call stacks of the allocations in the measured frames of play go to
// stderr, to find what allocates (the timings then mean nothing). benchmarks/alloc_stacks.py groups them.
std::atomic<bool> g_trace{false};

void Trace() {
  if (!g_trace.exchange(false)) return;  // no tracing inside the tracer's own allocations
  void* frames[24];
  const int n = backtrace(frames, 24);
  const char line[] = "---- allocation\n";
  (void)!write(2, line, sizeof line - 1);
  backtrace_symbols_fd(frames, n, 2);
  g_trace = true;
}
}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_trace.load(std::memory_order_relaxed)) Trace();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr int kWarmUpFrames = 120;  // two seconds: pools and buffers reach their size
constexpr int kMeasuredFrames = 600;

void PlayLevel(benchmark::State& state, const LevelData* level, int times, bool everyPatrol) {
  engine::World world;
  bench::PlayScene scene(bench::Tiled(*level, times));
  if (!scene.Start(world)) {
    state.SkipWithError("the level never let the thief move");
    return;
  }
  if (everyPatrol) scene.FillAllPatrols();
  int frame = 0;
  for (; frame < kWarmUpFrames; ++frame) {
    scene.Steer(frame);
    world.Step();
  }
  const bool trace = std::getenv("HEIST_BENCH_TRACE_ALLOCS") != nullptr;
  if (trace) {
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder before tracing starts
  }
  std::vector<double> times_us;
  times_us.reserve(kMeasuredFrames);
  // Frames of play are those the thief could move in, before and after: the frame that ends the
  // level (caught, or away in the car) starts the end-of-level flow and is counted apart.
  uint64_t allocations = 0, framesInPlay = 0, playAllocations = 0, playFrames = 0;
  for (auto _ : state) {
    scene.Steer(frame++);
    const bool playBefore = scene.InPlay();
    framesInPlay += playBefore;
    const uint64_t before = g_allocations.load(std::memory_order_relaxed);
    const auto start = std::chrono::steady_clock::now();
    g_trace = trace && playBefore;
    world.Step();
    g_trace = false;
    const auto end = std::chrono::steady_clock::now();
    const uint64_t made = g_allocations.load(std::memory_order_relaxed) - before;
    allocations += made;
    if (playBefore && scene.InPlay()) {
      playAllocations += made;
      ++playFrames;
    }
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    times_us.push_back(seconds * 1e6);
  }
  std::sort(times_us.begin(), times_us.end());
  const double n = static_cast<double>(state.iterations());
  state.counters["median_us"] = times_us.empty() ? 0 : times_us[times_us.size() / 2];
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
  state.counters["allocs_per_play_frame"] =
      playFrames ? static_cast<double>(playAllocations) / static_cast<double>(playFrames) : 0.0;
  state.counters["in_play"] = static_cast<double>(framesInPlay) / n;  // share of frames the thief could move
  state.counters["police"] = static_cast<double>(scene.PoliceCount());
  state.counters["loot"] = static_cast<double>(level->loot.size() * static_cast<size_t>(times));
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderr(false);
  const CheckedContent& content = bench::AuthoredContent();
  for (const LevelData& level : content.levels) {
    if (level.kind == LevelKind::Tutorial) continue;
    benchmark::RegisterBenchmark(("PlayLevel/" + level.name).c_str(), PlayLevel, &level, 1, false)
        ->UseManualTime()
        ->Iterations(kMeasuredFrames)
        ->Unit(benchmark::kMicrosecond);
  }
  if (!content.levels.empty()) {
    const LevelData* largest = &bench::LargestLevel();
    for (int times : {1, 2, 5, 10})
      benchmark::RegisterBenchmark(("PlayStress/" + std::to_string(times) + "x").c_str(), PlayLevel, largest, times,
                                   true)
          ->UseManualTime()
          ->Iterations(kMeasuredFrames)
          ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
