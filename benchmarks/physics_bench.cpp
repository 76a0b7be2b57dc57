// Ray casts and a frame's trigger pass against 100, 1 000 and 10 000 box colliders scattered over
// a 200 m square (a tenth of them triggers), with no behaviours, so the step is the physics.
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/random.h"

using namespace engine;

namespace {

void Scatter(int count) {
  uint32_t s = 12345;
  auto next = [&s] {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetPosition({next() * 200 - 100, 0.5f, next() * 200 - 100});
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({0.5f + next(), 1, 0.5f + next()});
    box->SetTrigger(i % 10 == 0);
  }
}

// Rays of range(1) decimetres from the middle of the area, turning from cast to cast.
void Raycast(benchmark::State& state) {
  World world;
  Scatter(static_cast<int>(state.range(0)));
  world.Step();
  const float length = static_cast<float>(state.range(1)) / 10.0f;
  RaycastHit hit;
  int i = 0, hits = 0;
  for (auto _ : state) {
    const float a = static_cast<float>(i++) * 0.618f;
    hits += Physics::Raycast({0, 0.5f, 0}, {std::cos(a), 0, std::sin(a)}, hit, length);
  }
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(Raycast)->ArgsProduct({{100, 1000, 10000}, {5, 500}})->Unit(benchmark::kMicrosecond);

// One frame of 0.02 s: exactly one fixed step, whose trigger pass looks at every collider.
void TriggerPass(benchmark::State& state) {
  WorldOptions options;
  options.frameSeconds = 0.02;
  World world(std::move(options));
  Scatter(static_cast<int>(state.range(0)));
  world.Step();
  for (auto _ : state) world.Step();
  state.counters["contacts"] = Physics::contactCount();
}
BENCHMARK(TriggerPass)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
