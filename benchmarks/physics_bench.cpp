// Ray casts and a frame's trigger pass against 100, 1 000 and 10 000 box colliders scattered over
// a 200 m square (a tenth of them triggers), with no behaviours, so the step is the physics. Every
// row checks what it measured against testing every collider, and fails when they disagree.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"

using namespace engine;

namespace {

std::vector<BoxCollider*> Scatter(int count) {
  uint32_t s = 12345;
  auto next = [&s] {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
  };
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetPosition({next() * 200 - 100, 0.5f, next() * 200 - 100});
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({0.5f + next(), 1, 0.5f + next()});
    box->SetTrigger(i % 10 == 0);
    boxes.push_back(box);
  }
  return boxes;
}

Vector3 RayDirection(int i) {
  const float a = static_cast<float>(i) * 0.618f;
  return {std::cos(a), 0, std::sin(a)};
}

// Whether ray i of the sequence hits a solid box, found by testing every box.
bool HitsByTestingAll(const std::vector<BoxCollider*>& boxes, int i, float length) {
  const Vector3 origin(0, 0.5f, 0);
  for (const BoxCollider* b : boxes) {
    float t;
    if (!b->isTrigger() && b->WorldBox().Raycast(origin, RayDirection(i), length, &t, nullptr)) return true;
  }
  return false;
}

// Trigger pairs that overlap, by testing every pair (the boxes are unturned, so their bounds are
// the boxes).
int ContactsByTestingAll(const std::vector<BoxCollider*>& boxes) {
  std::vector<Bounds> b;
  b.reserve(boxes.size());
  for (const BoxCollider* c : boxes) b.push_back(c->bounds());
  int pairs = 0;
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      if ((boxes[i]->isTrigger() || boxes[j]->isTrigger()) && b[i].Intersects(b[j])) ++pairs;
  return pairs;
}

// Rays of range(1) decimetres from the middle of the area, turning from cast to cast.
void Raycast(benchmark::State& state) {
  World world;
  const std::vector<BoxCollider*> boxes = Scatter(static_cast<int>(state.range(0)));
  world.Step();
  const float length = static_cast<float>(state.range(1)) / 10.0f;
  constexpr int kChecked = 512;
  std::vector<char> got(kChecked, 0);
  RaycastHit hit;
  int i = 0, hits = 0;
  for (auto _ : state) {
    const bool h = Physics::Raycast({0, 0.5f, 0}, RayDirection(i), hit, length);
    if (i < kChecked) got[static_cast<size_t>(i)] = h;
    hits += h;
    ++i;
  }
  for (int k = 0; k < std::min(i, kChecked); ++k)
    if (static_cast<bool>(got[static_cast<size_t>(k)]) != HitsByTestingAll(boxes, k, length)) {
      state.SkipWithError(("ray " + std::to_string(k) + " disagrees with testing every box").c_str());
      return;
    }
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(Raycast)->ArgsProduct({{100, 1000, 10000}, {5, 500}})->Unit(benchmark::kMicrosecond);

// One frame of 0.02 s: exactly one fixed step and its trigger pass; range(1) of the boxes (every
// tenth of them a trigger) move by a few centimetres and back, the rest stand still.
void TriggerPass(benchmark::State& state) {
  WorldOptions options;
  options.frameSeconds = 0.02;
  World world(std::move(options));
  const std::vector<BoxCollider*> boxes = Scatter(static_cast<int>(state.range(0)));
  const size_t movers = std::min(boxes.size(), static_cast<size_t>(state.range(1)));
  // Spread over the area, and one in ten of them a trigger, like the rest.
  const size_t stride = movers ? boxes.size() / movers : 1;
  std::vector<Transform*> moving;
  for (size_t k = 0; k < movers; ++k) moving.push_back(boxes[k * stride + k % std::min<size_t>(10, stride)]->transform());
  world.Step();
  int frame = 0;
  for (auto _ : state) {
    const Vector3 step(frame % 2 ? -0.05f : 0.05f, 0, 0);
    for (Transform* t : moving) t->SetLocalPosition(t->localPosition() + step);
    world.Step();
    ++frame;
  }
  const int contacts = Physics::contactCount();
  const int expected = ContactsByTestingAll(boxes);
  if (contacts != expected) {
    state.SkipWithError(("kept " + std::to_string(contacts) + " contacts, testing every pair finds " +
                         std::to_string(expected))
                            .c_str());
    return;
  }
  state.counters["contacts"] = contacts;
  state.counters["movers"] = static_cast<double>(movers);
}
BENCHMARK(TriggerPass)
    ->ArgsProduct({{100, 1000, 10000}, {0, 100}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
