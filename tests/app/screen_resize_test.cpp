// A resized screen lays the interface out as a start at the new size would: the game run on one
// screen, resized mid-run (both ways, phone to tablet and back), against a run that started at
// the size it ends at.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/runner.h"
#include "app/studio/screen_preview.h"
#include "platform/engine.h"
#include "platform/ui/draw_list.h"
#include "platform/world.h"

namespace {

using engine::Rect;

std::string PathOf(const engine::GameObject* go) {
  std::string path;
  for (const engine::Transform* t = go->transform(); t; t = t->parent())
    path = path.empty() ? t->gameObject()->name : t->gameObject()->name + "/" + path;
  return path;
}

// Every drawn widget by its path (several of one path, such as a shop's tiles, in their order).
std::map<std::string, Rect> Layout() {
  std::map<std::string, Rect> out;
  std::map<std::string, int> seen;
  for (const engine::UiDrawItem& item : engine::UiDrawList::Items()) {
    const engine::GameObject* go = item.object.get();
    if (!go) continue;
    const std::string path = PathOf(go);
    out[path + "#" + std::to_string(seen[path]++)] = item.rect;
  }
  return out;
}

struct Size {
  int w, h;
};

// The layout of `screen` once settled at `end`, after starting at `start` and switching to `end`
// a second after the screen opened (`start` equal to `end`: no switch).
std::map<std::string, Rect> LayoutAfter(const std::string& screen, Size start, Size end) {
  const auto dataDir = std::filesystem::temp_directory_path() /
                       ("heist-resize-" + std::to_string(::getpid()) + "-" + std::to_string(start.w));
  std::filesystem::remove_all(dataDir);
  heist::app::Options options;
  options.headless = true;
  options.frames = 60 * 8;
  options.dataDir = dataDir.string();
  heist::app::RunHooks hooks;
  hooks.configureWorld = [&](engine::WorldOptions& wo) {
    wo.screenWidth = start.w;
    wo.screenHeight = start.h;
  };
  heist::app::AddScreenPreview(hooks, screen, true);
  int frame = 0;
  hooks.beforeFrame = [&, next = std::move(hooks.beforeFrame)] {
    if (next) next();
    // Well into the screen's life: its entrance has begun or ended, a slide may be under way.
    if (++frame == 150) engine::World::Current().SetScreenSize(end.w, end.h);
  };
  std::map<std::string, Rect> layout;
  hooks.afterRun = [&](engine::World&) {
    layout = Layout();
    return true;
  };
  EXPECT_EQ(heist::app::RunHeadless(options, hooks), 0);
  std::filesystem::remove_all(dataDir);
  return layout;
}

TEST(ScreenResize, EachScreenLaysOutAsAFreshStartAtTheNewSize) {
  const Size phone{1080, 1920}, tablet{1536, 2048}, small{540, 960};
  struct Case {
    const char* screen;
    Size from, to;
  };
  for (const Case& c : {Case{"menu", phone, tablet}, Case{"shop-cars", tablet, phone}, Case{"end", phone, small},
                        Case{"chest", small, tablet}}) {
    const auto resized = LayoutAfter(c.screen, c.from, c.to);
    const auto fresh = LayoutAfter(c.screen, c.to, c.to);
    ASSERT_FALSE(fresh.empty()) << c.screen;
    int compared = 0;
    for (const auto& [path, want] : fresh) {
      auto it = resized.find(path);
      if (it == resized.end()) continue;  // drawn in one run only (a moment of an effect)
      ++compared;
      const Rect& got = it->second;
      EXPECT_NEAR(got.x, want.x, 1.5) << c.screen << ": " << path;
      EXPECT_NEAR(got.y, want.y, 1.5) << c.screen << ": " << path;
      EXPECT_NEAR(got.width, want.width, 1.5) << c.screen << ": " << path;
      EXPECT_NEAR(got.height, want.height, 1.5) << c.screen << ": " << path;
    }
    EXPECT_GT(compared, 10) << c.screen;
  }
}

}  // namespace
