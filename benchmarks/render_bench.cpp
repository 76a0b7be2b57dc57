// Frame time of the renderer on the largest authored level in play at 1080×1920, offscreen on
// the machine's GL (Mesa's software driver when there is no GPU): the draw and glFinish only,
// the simulation step between frames is not timed. The last frame timed is kept as a picture
// ($HEIST_BENCH_PICTURE, default render_frame.png) and the row fails when that picture is blank
// (one colour over most of it), so a figure always comes with the frame it measured. Each frame
// is timed alone (p50, p99, max), and the GL calls and draws of a frame are counted by wrapping
// the driver's functions at link time (gl_calls.inc).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/render/frame_renderer.h"
#include "app/render/gpu.h"
#include "app/render/offscreen.h"
#include "app/studio/autoplay_bot.h"
#include "game/ui/ui_loading_screen.h"
#include "game/ui/ui_sub_canvas.h"
#include "platform/log.h"
#include "tests/support/game_scene_fixture.h"

namespace {

struct GlTally {
  long calls = 0, draws = 0, vertices = 0;
} gl_tally;

}  // namespace

#include "benchmarks/gl_calls.inc"

namespace {

// Processor time of the whole process (every rasteriser thread), in seconds.
double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

void RenderLargestLevel(benchmark::State& state) {
  engine::Log::SetStderr(false);
  heist::render::DriverScope driver;
  heist::render::OffscreenContext context;
  std::string error;
  if (!context.Create(1080, 1920, error)) {
    state.SkipWithError(("no offscreen GL context: " + error).c_str());
    return;
  }
  heist::render::FrameRenderer renderer;
  if (!renderer.Init(error)) {
    state.SkipWithError(("renderer: " + error).c_str());
    return;
  }
  engine::World world;
  heist::fixture::GameScene scene(world);
  scene.PlayOnly(heist::fixture::LargestLevel());
  if (!scene.StartLevel()) {
    state.SkipWithError("the level never let the thief move");
    return;
  }
  // The launcher lifts the loading curtain as a level starts; the frame timed is play, not it.
  UI_LoadingScreen::CloseLoading();
  world.StepUntil(
      [] {
        engine::Animator* curtain = UI_SubCanvas::LoadingScreen();
        return !curtain || !curtain->gameObject()->activeInHierarchy();
      },
      600);
  heist::app::AutoplayBot bot(0, false);
  for (int frame = 0; frame < 60; ++frame) {
    bot.BeforeFrame();
    world.Step();
  }
  std::vector<double> frames, work;
  long calls = 0, draws = 0, vertices = 0;
  for (auto _ : state) {
    bot.BeforeFrame();
    world.Step();
    const GlTally before = gl_tally;
    const double cpuStart = ProcessSeconds();
    const auto start = std::chrono::steady_clock::now();
    renderer.Render(1080, 1920);
    glFinish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    work.push_back((ProcessSeconds() - cpuStart) * 1e3);
    state.SetIterationTime(seconds);
    frames.push_back(seconds * 1e3);
    calls += gl_tally.calls - before.calls - 1;  // not the glFinish
    draws += gl_tally.draws - before.draws;
    vertices += gl_tally.vertices - before.vertices;
  }
  const double n = static_cast<double>(std::max<size_t>(1, frames.size()));
  state.counters["p50_ms"] = Percentile(frames, 0.5);
  state.counters["p99_ms"] = Percentile(frames, 0.99);
  state.counters["max_ms"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
  // The processor time a frame costs over all threads: less swayed by other work on the machine
  // than the wall time, which is the figure.
  state.counters["cpu_p50_ms"] = Percentile(work, 0.5);
  state.counters["gl_calls"] = static_cast<double>(calls) / n;
  state.counters["draws"] = static_cast<double>(draws) / n;
  state.counters["vertices"] = static_cast<double>(vertices) / n;
  const heist::render::Pixels picture = context.Read();
  const char* path = std::getenv("HEIST_BENCH_PICTURE");
  if (!heist::render::WritePng(picture, path && *path ? path : "render_frame.png", error)) {
    state.SkipWithError(("the timed frame could not be kept: " + error).c_str());
    return;
  }
  // Blank: one colour (a clear screen, a curtain) over 60 % of the frame.
  std::map<uint32_t, int> colours;
  int most = 0;
  for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    const uint32_t c = uint32_t(picture.rgba[i]) << 16 | uint32_t(picture.rgba[i + 1]) << 8 | picture.rgba[i + 2];
    most = std::max(most, ++colours[c]);
  }
  const double share = picture.rgba.empty() ? 1.0 : most / (picture.rgba.size() / 4.0);
  state.counters["one_colour_share"] = share;
  if (share > 0.6) {
    state.SkipWithError("the timed frame is blank: one colour covers most of it");
    return;
  }
  const char* vendor = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  state.SetLabel(vendor ? vendor : "unknown GL");
}
BENCHMARK(RenderLargestLevel)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace
