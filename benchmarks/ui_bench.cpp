// Interface cost per frame: a HUD-sized canvas (images with fills, texts, buttons under groups)
// laid out and turned into the draw list, with and without a text changing every frame, and the
// same canvas among thousands of objects that are no interface (the walk starts at the
// registered canvases, so they should cost nothing). Each row counts its heap allocations per
// frame (benchmarks/alloc_count.h), which should be none for a canvas whose texts do not change.
#include <string>

#include <benchmark/benchmark.h>

#include "benchmarks/alloc_count.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

// The replacements pair the C library's allocator with its free; GCC sees only the inlined halves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

using namespace engine;

namespace {

template <class T>
T* Widget(GameObject* parent, const std::string& name, Vector2 at, Vector2 size) {
  GameObject* go = GameObject::Create(name, parent->transform());
  T* w = go->AddComponent<T>();
  RectTransform* rt = RectTransform::Of(go);
  rt->anchoredPosition = at;
  rt->sizeDelta = size;
  return w;
}

// `panels` panels of 3 images, 2 texts and a button each.
Text* BuildScreen(int panels) {
  GameObject* root = GameObject::Create("Canvas");
  root->AddComponent<Canvas>();
  Text* first = nullptr;
  for (int p = 0; p < panels; ++p) {
    GameObject* panel = GameObject::Create("Panel" + std::to_string(p), root->transform());
    panel->AddComponent<CanvasGroup>();
    const Vector2 at{static_cast<float>((p % 4) * 250 - 375), static_cast<float>((p / 4) * 120 - 800)};
    Widget<Image>(panel, "Back", at, {240, 110});
    Widget<Image>(panel, "Bar", at + Vector2{0, -30}, {200, 20})->SetFillAmount(0.5f);
    Widget<Image>(panel, "Icon", at + Vector2{-90, 20}, {40, 40});
    Text* t = Widget<Text>(panel, "Label", at + Vector2{20, 20}, {160, 40});
    t->text = "LEVEL " + std::to_string(p);
    Widget<Text>(panel, "Count", at + Vector2{20, -5}, {160, 30})->text = "0 / 10";
    Widget<Image>(panel, "Button", at + Vector2{90, -30}, {50, 40})->gameObject()->AddComponent<Button>();
    if (!first) first = t;
  }
  return first;
}

void Measure(benchmark::State& state, World& world, Text* score, bool changingText) {
  world.Step();
  world.Step();
  int i = 0;
  uint64_t made = 0;
  for (auto _ : state) {
    if (changingText) score->text = std::to_string(i++ % 100) + " $";
    const uint64_t before = alloc_count::count;
    alloc_count::counting = true;
    world.Step();
    alloc_count::counting = false;
    made += alloc_count::count - before;
  }
  state.counters["draw_items"] = static_cast<double>(UiDrawList::Items().size());
  state.counters["allocs_per_frame"] = static_cast<double>(made) / static_cast<double>(state.iterations());
  if (UiDrawList::Items().empty()) state.SkipWithError("the canvas drew nothing");
}

void UiFrame(benchmark::State& state, bool changingText) {
  World world;
  Text* score = BuildScreen(static_cast<int>(state.range(0)));
  Measure(state, world, score, changingText);
}
BENCHMARK_CAPTURE(UiFrame, static, false)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UiFrame, changing_text, true)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

// The 32-panel canvas among `range(0)` plain objects in small trees, as a level's props are.
void UiFrameAmongObjects(benchmark::State& state) {
  World world;
  for (int64_t i = 0; i < state.range(0); i += 4) {
    GameObject* prop = GameObject::Create("Prop");
    for (int k = 0; k < 3; ++k) GameObject::Create("Part", prop->transform());
  }
  Text* score = BuildScreen(32);
  Measure(state, world, score, false);
  state.counters["objects"] = static_cast<double>(world.objectCount());
}
BENCHMARK(UiFrameAmongObjects)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The empty world's frame, to subtract from the above.
void EmptyFrame(benchmark::State& state) {
  World world;
  world.Step();
  for (auto _ : state) world.Step();
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
