// Frame time of the renderer on the largest authored level in play at 1080×1920, offscreen on
// the machine's GL (Mesa's software driver when there is no GPU): the draw and glFinish only,
// the simulation step between frames is not timed.
#include <benchmark/benchmark.h>

#include "app/render/frame_renderer.h"
#include "app/render/gpu.h"
#include "app/render/offscreen.h"
#include "app/studio/autoplay_bot.h"
#include "tests/support/game_scene_fixture.h"
#include "platform/log.h"

namespace {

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
  heist::app::AutoplayBot bot(0, false);
  for (int frame = 0; frame < 60; ++frame) {
    bot.BeforeFrame();
    world.Step();
  }
  for (auto _ : state) {
    state.PauseTiming();
    bot.BeforeFrame();
    world.Step();
    state.ResumeTiming();
    renderer.Render(1080, 1920);
    glFinish();
  }
  const char* vendor = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  state.SetLabel(vendor ? vendor : "unknown GL");
}
BENCHMARK(RenderLargestLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
