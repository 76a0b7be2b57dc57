// The layout of the service overlays without GL: which overlay is on top, which buttons it offers
// in which state, and that every button can be hit where it is drawn, inside the safe area, on
// the screens a phone, a notched phone, a small test screen and a wide window have.
#include "app/render/overlay_layout.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using engine::Rect;
using engine::Vector2;
using namespace heist::render;

namespace {

using Ad = OverlayState::Ad;
using Kind = OverlayLayout::Kind;
using Actions = std::set<OverlayAction>;

// The seconds agree with the flag: a closable ad has run 5 s with 0 left, one still counting down
// has shown 2 s with 3 left. Both add up to five, and the countdown texts checked further down
// rest on that 3.
OverlayState AdState(Ad ad, bool closable) {
  OverlayState s;
  s.ad = ad;
  s.adSecondsShown = closable ? 5 : 2;
  s.adSecondsLeft = closable ? 0 : 3;
  s.adClosable = closable;
  return s;
}

// An empty button text means that button is not wanted, so the state table can vary the buttons
// through these three strings alone.
OverlayState RateState(const std::string& rate, const std::string& later, const std::string& never) {
  OverlayState s;
  s.rateDialog = true;
  s.rateTitle = "Like the game?";
  s.rateMessage = "Please take a moment to rate us.";
  s.rateText = rate;
  s.laterText = later;
  s.neverText = never;
  return s;
}

OverlayState Leaderboard() {
  OverlayState s;
  s.leaderboard = true;
  s.leaderboardId = "heist.best_money";
  return s;
}

// Lays the lower overlays under `base` without touching its ad fields. Only the flag and two
// button texts are taken over from the rate dialog; neverText stays as `base` has it, which is why
// the stacked dialog case expects Rate and Later but no Never.
OverlayState Stacked(OverlayState base, bool rate, bool leaderboard) {
  if (rate) {
    const OverlayState r = RateState("Rate", "Later", "");
    base.rateDialog = true;
    base.rateText = r.rateText;
    base.laterText = r.laterText;
  }
  if (leaderboard) {
    base.leaderboard = true;
    base.leaderboardId = "board";
  }
  return base;
}

// A set ignores order and drops duplicates, so a button laid out twice would go unnoticed here;
// the test compares the button count separately for that reason.
Actions ActionsOf(const OverlayLayout& layout) {
  Actions out;
  for (const OverlayButton& b : layout.buttons) out.insert(b.action);
  return out;
}

// Half a unit of slack on each side keeps float rounding in the layout from failing a rectangle
// that lies exactly on the border.
bool Inside(const Rect& inner, const Rect& outer) {
  const float e = 0.5f;
  return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.xMax() <= outer.xMax() + e &&
         inner.yMax() <= outer.yMax() + e;
}

// The comparisons are strict, so buttons that merely share an edge do not overlap: spans 0 to 10
// and 10 to 20 fail on 10 < 10.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

struct StateCase {
  const char* name;
  OverlayState state;
  Kind kind;
  Actions actions;
};

// Each row pairs a state with the overlay that must win and the exact set of actions it must
// offer. The rows with several overlays at once fix the order: ad over rate dialog over
// leaderboard. With all three texts empty the dialog must still offer Later, or the player could
// not leave it.
std::vector<StateCase> StateCases() {
  using A = OverlayAction;
  return {
      {"nothing shown", OverlayState{}, Kind::None, {}},
      {"interstitial counting down", AdState(Ad::Interstitial, false), Kind::Ad, {A::OpenAd}},
      {"interstitial run", AdState(Ad::Interstitial, true), Kind::Ad, {A::CloseAd, A::OpenAd}},
      {"rewarded counting down", AdState(Ad::Rewarded, false), Kind::Ad, {A::OpenAd}},
      {"rewarded run", AdState(Ad::Rewarded, true), Kind::Ad, {A::CloseAd, A::OpenAd}},
      {"rate dialog, three buttons",
       RateState("Rate", "Later", "Never"),
       Kind::RateDialog,
       {A::Rate, A::Later, A::Never}},
      {"rate dialog without a refusal", RateState("Rate", "Later", ""), Kind::RateDialog, {A::Rate, A::Later}},
      {"rate dialog with only a refusal", RateState("", "", "No thanks"), Kind::RateDialog, {A::Never}},
      {"rate dialog without button texts can still be put off", RateState("", "", ""), Kind::RateDialog, {A::Later}},
      {"leaderboard", Leaderboard(), Kind::Leaderboard, {A::CloseLeaderboard}},
      {"an ad covers the dialog and the leaderboard",
       Stacked(AdState(Ad::Rewarded, true), true, true),
       Kind::Ad,
       {A::CloseAd, A::OpenAd}},
      {"the rate dialog covers the leaderboard",
       Stacked(OverlayState{}, true, true),
       Kind::RateDialog,
       {A::Rate, A::Later}},
  };
}

struct ScreenCase {
  const char* name;
  Rect screen, safe;
};

// y grows upwards, so the notched phone keeps 80 free at the bottom and 120 at the top: its safe
// area is 2140 high and ends at 2220. The last row leaves the safe area at zero size to exercise
// the fallback to the whole screen.
const ScreenCase kScreens[] = {
    {"phone", {0, 0, 1080, 1920}, {0, 0, 1080, 1920}},
    {"notched phone", {0, 0, 1080, 2340}, {0, 80, 1080, 2340 - 80 - 120}},
    {"small offscreen", {0, 0, 270, 480}, {0, 0, 270, 480}},
    {"wide window", {0, 0, 1600, 900}, {0, 0, 1600, 900}},
    {"no safe area set", {0, 0, 540, 960}, {}},
};

TEST(OverlayLayout, TheTopOverlayOffersTheButtonsOfItsState) {
  for (const StateCase& c : StateCases()) {
    const OverlayLayout layout = LayoutOverlay(c.state, {0, 0, 1080, 1920}, {0, 0, 1080, 1920});
    EXPECT_EQ(layout.kind, c.kind) << c.name;
    EXPECT_EQ(layout.modal(), c.kind != Kind::None) << c.name;
    EXPECT_EQ(ActionsOf(layout), c.actions) << c.name;
    EXPECT_EQ(layout.buttons.size(), c.actions.size()) << c.name << ": one button per action";
    EXPECT_EQ(layout.items.empty(), c.kind == Kind::None) << c.name;
  }
}

TEST(OverlayLayout, ButtonsAreHitWhereTheyStandInsideTheSafeAreaOnEveryScreen) {
  for (const ScreenCase& screen : kScreens) {
    // A safe area without width counts as not set, and the whole screen is then the expected
    // bound. The layout itself is still given the raw value, so its own fallback is what gets
    // tested.
    const Rect safe = screen.safe.width > 0 ? screen.safe : screen.screen;
    for (const StateCase& c : StateCases()) {
      const std::string where = std::string(screen.name) + ", " + c.name;
      const OverlayLayout layout = LayoutOverlay(c.state, screen.screen, screen.safe);
      for (size_t i = 0; i < layout.buttons.size(); ++i) {
        const OverlayButton& b = layout.buttons[i];
        EXPECT_TRUE(Inside(b.rect, safe)) << where << ": button " << i;
        // The limit scales with the screen: 57.6 on a height of 1920, 14.4 on 480.
        EXPECT_GT(b.rect.height, screen.screen.height * 0.03f) << where << ": big enough for a finger";
        const OverlayButton* hit = layout.ButtonAt(b.rect.center());
        ASSERT_NE(hit, nullptr) << where;
        EXPECT_EQ(hit->action, b.action) << where;
        // Starting at i + 1 compares each pair once and never a button with itself.
        for (size_t j = i + 1; j < layout.buttons.size(); ++j)
          EXPECT_FALSE(Overlap(b.rect, layout.buttons[j].rect)) << where << ": buttons " << i << " and " << j;
      }
      // Items are held to the screen and not to the safe area, because backdrops may run under the
      // notch.
      for (const OverlayItem& item : layout.items)
        EXPECT_TRUE(Inside(item.rect, screen.screen)) << where << ": " << item.text;
      // The corners of the screen are backdrop or veil: a click there is nobody's.
      EXPECT_EQ(layout.ButtonAt({screen.screen.x + 2, screen.screen.y + 2}), nullptr) << where;
      EXPECT_EQ(layout.ButtonAt({screen.screen.xMax() - 2, screen.screen.y + 2}), nullptr) << where;
    }
  }
}

TEST(OverlayLayout, AnAdIsFullScreenWithItsCloseButtonInTheUpperRightOnceItHasRun) {
  for (const ScreenCase& screen : kScreens) {
    const Rect safe = screen.safe.width > 0 ? screen.safe : screen.screen;
    for (Ad ad : {Ad::Interstitial, Ad::Rewarded}) {
      const OverlayLayout layout = LayoutOverlay(AdState(ad, true), screen.screen, screen.safe);
      // Must stop the test here, since front() on an empty list is undefined.
      ASSERT_FALSE(layout.items.empty());
      EXPECT_EQ(layout.items.front().rect, screen.screen) << screen.name << ": the backdrop comes first";
      EXPECT_GT(layout.items.front().color.a, 0.9f) << "the game hardly shows through an ad";
      const OverlayButton* close = layout.Find(OverlayAction::CloseAd);
      ASSERT_NE(close, nullptr);
      // On the plain phone the centre must lie right of 540 + 324 = 864 and, by the next check,
      // above 1920 - 230.4 = 1689.6. Both limits follow the safe area, so a notch moves them
      // along.
      EXPECT_GT(close->rect.center().x, safe.center().x + safe.width * 0.3f) << screen.name;
      EXPECT_GT(close->rect.center().y, safe.yMax() - safe.height * 0.12f) << screen.name;
    }
  }
}

TEST(OverlayLayout, TheAdCardSaysWhatItIsAndHowLongIsLeft) {
  auto texts = [](const OverlayState& s) {
    std::vector<std::string> out;
    for (const OverlayItem& item : LayoutOverlay(s, {0, 0, 1080, 1920}, {0, 0, 1080, 1920}).items)
      if (item.kind == OverlayItem::Kind::Text) out.push_back(item.text);
    return out;
  };
  auto has = [](const std::vector<std::string>& all, const std::string& text) {
    return std::find(all.begin(), all.end(), text) != all.end();
  };
  OverlayState rewarded = AdState(Ad::Rewarded, false);
  // A fraction replaces the helper's whole 3 to show that the card rounds up: 2.3 s left must read
  // as 3.
  rewarded.adSecondsLeft = 2.3;
  const auto running = texts(rewarded);
  EXPECT_TRUE(has(running, "AD"));
  EXPECT_TRUE(has(running, "Rewarded video"));
  EXPECT_TRUE(has(running, "Reward in 3 s"));
  // The match is on an item's whole text, so "Reward in 3 s" cannot satisfy this; the bare figure
  // has to be an item of its own.
  EXPECT_TRUE(has(running, "3")) << "the countdown where the close button will be";
  EXPECT_TRUE(has(texts(AdState(Ad::Rewarded, true)), "Reward earned!"));
  const auto interstitial = texts(AdState(Ad::Interstitial, false));
  EXPECT_TRUE(has(interstitial, "Interstitial"));
  EXPECT_TRUE(has(interstitial, "Close in 3 s"));
  EXPECT_FALSE(has(interstitial, "Reward in 3 s"));
}

TEST(OverlayLayout, CountdownShowsTheSecondsAPlayerWaitsFor) {
  const struct {
    double left;
    // Seconds round up, so 4.2 shows 5 and 0.01 still shows 1, and negative time shows 0. The 1e-9
    // case rules out a bare ceiling, which would give 1: a remainder that small counts as
    // finished.
    int shown;
  } cases[] = {{5, 5}, {4.2, 5}, {1, 1}, {0.01, 1}, {0, 0}, {-0.5, 0}, {1e-9, 0}};
  for (const auto& c : cases) EXPECT_EQ(CountdownSeconds(c.left), c.shown) << c.left;
}

}  // namespace
