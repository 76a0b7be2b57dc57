// The service overlays drawn offscreen over a small scene: a shown ad, the rate dialog and the
// leaderboard, checked by what the picture shows in the regions where a player looks for the
// card, its texts and its buttons.
#include <gtest/gtest.h>

#include "app/render/overlays.h"
#include "overlay_fixture.h"
#include "render_test_support.h"

using namespace engine;
using heist::render::OverlayAction;
using heist::render::Pixels;
using namespace heist::render::testing;

namespace {

bool Dark(Pixel p) { return p.r < 30 && p.g < 30 && p.b < 40; }
bool Gold(Pixel p) { return p.r > 200 && p.g > 150 && p.g < 235 && p.b < 90; }
bool White(Pixel p) { return p.r > 225 && p.g > 225 && p.b > 225; }
bool Green(Pixel p) { return p.g > 150 && p.g > p.r + 60 && p.g > p.b + 40; }
// The card's panel colour, and the insets drawn on it.
bool Panel(Pixel p) { return p.b > p.r && p.r < 70 && p.g < 70 && p.b < 90 && p.b > 25; }

class RenderOverlay : public RenderScreenshot {
 protected:
  RenderOverlay() {
    // A bright scene under the overlays, so a veil or a backdrop shows as darkening.
    Box("Wall", {0, 0, 2}, {0.9f, 0.9f, 0.85f}, 30);
  }
  Rect ButtonRect(OverlayAction action) {
    const heist::render::OverlayLayout layout = heist::render::CurrentOverlayLayout();
    const heist::render::OverlayButton* b = layout.Find(action);
    EXPECT_NE(b, nullptr);
    return b ? b->rect : Rect();
  }
  // The middle of a rectangle, clear of its rounded corners.
  static Rect Middle(const Rect& r, float keep = 0.5f) {
    return {r.x + r.width * (1 - keep) * 0.5f, r.y + r.height * (1 - keep) * 0.5f, r.width * keep, r.height * keep};
  }
  InteractiveServices services_;
};

TEST_F(RenderOverlay, NothingIsDrawnOverTheGameWithoutAnOverlay) {
  const Pixels image = Shoot();
  EXPECT_GT(Share(image, {100, 200, 70, 80}, [](Pixel p) { return p.r > 120 && p.g > 120; }), 0.99);
}

TEST_F(RenderOverlay, AShownRewardedAdCoversTheScreenWithItsCardAndCountdown) {
  ASSERT_NO_FATAL_FAILURE(ShowAd(AdKind::Rewarded));
  RunSeconds(1);
  const Pixels running = Shoot();
  // The dark full-screen backdrop hides the bright scene, also outside the card.
  EXPECT_GT(Share(running, {0, 0, 20, 20}, Dark), 0.99);
  EXPECT_GT(Share(running, {kWidth - 20.0f, 0, 20, 20}, Dark), 0.99);
  // The card in the middle, with the gold "AD" in its picture (upper part of the card).
  EXPECT_GT(Share(running, {40, 120, 20, 40}, Panel), 0.9);
  const double adLetters = Share(running, {95, 285, 80, 60}, Gold);
  EXPECT_GT(adLetters, 0.15) << "the big AD";
  EXPECT_LT(adLetters, 0.9);
  // The badge in the upper-left corner is a gold pill.
  EXPECT_GT(Share(running, {14, kHeight - 30.0f, 8, 10}, Gold), 0.8);
  // Upper right: the countdown's gold digit, no close button yet.
  EXPECT_EQ(heist::render::CurrentOverlayLayout().Find(OverlayAction::CloseAd), nullptr);
  const Rect corner(kWidth - 41.0f, kHeight - 56.0f, 30, 30);
  EXPECT_GT(Share(running, corner, Gold), 0.01) << "the seconds left";
  EXPECT_EQ(Share(running, corner, White), 0.0) << "no close cross";
  EXPECT_EQ(Share(running, {0, 0, kWidth, kHeight}, Green), 0.0) << "no reward yet";

  RunSeconds(5);
  const Pixels run = Shoot();
  const Rect close = ButtonRect(OverlayAction::CloseAd);
  EXPECT_GT(close.x, kWidth * 0.75f);
  EXPECT_GT(close.y, kHeight * 0.85f);
  EXPECT_GT(Share(run, Middle(close), White), 0.05) << "the close cross";
  EXPECT_EQ(Share(run, close, Gold), 0.0) << "the countdown gave way to the button";
  EXPECT_GT(Share(run, {40, 150, 190, 100}, Green), 0.01) << "the reward line and the full green bar";
}

TEST_F(RenderOverlay, AnInterstitialNamesItselfAndOffersItsCallToAction) {
  ASSERT_NO_FATAL_FAILURE(ShowAd(AdKind::Interstitial));
  const Pixels image = Shoot();
  const Rect cta = ButtonRect(OverlayAction::OpenAd);
  EXPECT_GT(cta.y, kHeight * 0.15f);
  EXPECT_LT(cta.yMax(), kHeight * 0.5f);
  const double letters = Share(image, Middle(cta, 0.8f), White);
  EXPECT_GT(letters, 0.05) << "LEARN MORE";
  EXPECT_LT(letters, 0.7);
  EXPECT_EQ(Share(image, {0, 0, kWidth, kHeight}, Green), 0.0) << "an interstitial earns nothing";
}

TEST_F(RenderOverlay, TheRateDialogIsACardWithItsTextsAndButtonsOverADimmedGame) {
  ASSERT_NO_FATAL_FAILURE(OpenRateDialog());
  const Pixels image = Shoot();
  // The game shows through the veil, darkened.
  EXPECT_GT(Share(image, {0, 0, 15, 15}, [](Pixel p) { return p.r > 40 && p.r < 140 && p.g > 40 && p.g < 140; }), 0.99);
  const Rect rate = ButtonRect(OverlayAction::Rate), later = ButtonRect(OverlayAction::Later),
             never = ButtonRect(OverlayAction::Never);
  EXPECT_GT(rate.y, later.yMax()) << "Rate first, then Later";
  EXPECT_GT(later.y, never.yMax()) << "Never last";
  EXPECT_GT(Share(image, {rate.x + rate.width * 0.1f, rate.y + 3, 6, rate.height - 6}, Gold), 0.9) << "Rate is gold";
  const double rateLetters = Share(image, Middle(rate), [](Pixel p) { return p.r < 90 && p.g < 90; });
  EXPECT_GT(rateLetters, 0.03) << "its dark label";
  EXPECT_GT(Share(image, Middle(later), White), 0.03) << "Later's label";
  EXPECT_GT(Share(image, Middle(never), [](Pixel p) { return p.r > 140 && p.b > 160; }), 0.02) << "Never's label";
  // Above the buttons: the stars and the title.
  EXPECT_GT(Share(image, {rate.x, rate.yMax() + 75, rate.width, 25}, White), 0.05) << "the title";
  EXPECT_GT(Share(image, {rate.x, rate.yMax() + 95, rate.width, 25}, Gold), 0.05) << "the stars";
}

TEST_F(RenderOverlay, TheLeaderboardShowsItsTitleThePlayerAndAGoldCloseButton) {
  ASSERT_NO_FATAL_FAILURE(OpenLeaderboard());
  const Pixels image = Shoot();
  const Rect close = ButtonRect(OverlayAction::CloseLeaderboard);
  EXPECT_LT(close.yMax(), kHeight * 0.4f);
  EXPECT_GT(Share(image, {close.x + close.width * 0.1f, close.y + 3, 6, close.height - 6}, Gold), 0.9);
  EXPECT_GT(Share(image, {45, close.yMax() + 140, 180, 20}, Gold), 0.08) << "LEADERBOARD";
  // The player's row: "You" on the left, the row's inset colour between it and the score. Its
  // letters are thin at this size, so their light edges count too (pure white alone covered 11 %
  // of the box, too near any threshold).
  auto light = [](Pixel p) { return p.r > 150 && p.g > 150 && p.b > 150; };
  EXPECT_GT(Share(image, {74, close.yMax() + 78, 28, 18}, light), 0.1) << "the player's entry";
  EXPECT_EQ(Share(image, {110, close.yMax() + 78, 40, 18}, light), 0.0);
}

}  // namespace
