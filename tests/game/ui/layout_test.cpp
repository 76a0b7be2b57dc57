// The screens on phones of other shapes: every widget that takes taps lies inside the safe area
// and keeps a finger-sized target, whichever screen is open.
#include "tests/support/game_scene_test.h"

using namespace engine;

namespace {

struct Phone {
  int width, height;
  Rect safe;  // pixels, y up
  friend void PrintTo(const Phone& p, std::ostream* os) { *os << p.width << "x" << p.height; }
};

class Layout : public GameSceneTest, public testing::WithParamInterface<Phone> {
 protected:
  Layout() : GameSceneTest(SceneAds::Fake) {}
};

TEST_P(Layout, ButtonsOfEveryScreenSitInsideTheSafeArea) {
  const Phone phone = GetParam();
  world.SetScreenSize(phone.width, phone.height);
  Screen::SetSafeArea(phone.safe);
  level->runtimeValue = 1;
  const std::vector<Holder_UIScene*> sets = {ui.sets.mainMenu, ui.sets.inGame,   ui.sets.endGame, ui.sets.gameOver,
                                             ui.sets.chest,    ui.sets.charShop, ui.sets.bagShop, ui.sets.carShop};
  const float scale = static_cast<float>(phone.width) / 1080.0f;
  for (Holder_UIScene* set : sets) {
    Run(10, 10, 1);
    set->OpenScene();
    world.RunFor(1.2);  // slides, entrances, the safe area's update
    SCOPED_TRACE(set->sceneName);
    int checked = 0;
    for (const UiDrawItem& item : UiDrawList::Items()) {
      if (!item.object) continue;
      auto* button = item.object->GetComponent<Button>();
      // Skin buttons of other pages wait beyond the viewport, clipped.
      if (!button || item.object->GetComponent<UI_Shop_SkinButton>()) continue;
      const Rect r = item.rect;
      ++checked;
      EXPECT_GE(r.xMin(), phone.safe.xMin() - 0.5f) << item.object->name;
      EXPECT_LE(r.xMax(), phone.safe.xMax() + 0.5f) << item.object->name;
      EXPECT_GE(r.yMin(), phone.safe.yMin() - 0.5f) << item.object->name;
      EXPECT_LE(r.yMax(), phone.safe.yMax() + 0.5f) << item.object->name;
      EXPECT_GE(std::min(r.width, r.height), 90 * scale) << item.object->name << " is a finger-sized target";
    }
    if (set != ui.sets.inGame) {
      EXPECT_GT(checked, 0) << "the HUD alone has no button up";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, Layout,
                         testing::Values(Phone{1080, 1920, {0, 0, 1080, 1920}},
                                         Phone{1080, 2340, {0, 60, 1080, 2180}},     // a notch and a home bar
                                         Phone{720, 1600, {0, 40, 720, 1500}},       // a smaller, taller phone
                                         Phone{1242, 2688, {0, 100, 1242, 2456}}));  // a large phone

}  // namespace
