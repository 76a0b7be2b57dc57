#pragma once
// The service overlays a front end puts over the game (a shown ad, the store-rating dialog, the
// leaderboard) as plain data: what the topmost one shows, laid out in screen pixels, and which of
// its buttons lies under a point. Nothing here touches GL, so layout and hit-testing are tested
// without a context; the renderer only walks the items.
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ui/rect.h"

namespace heist::render {

/// What the service stand-ins have on screen at one moment (see CurrentOverlayState).
struct OverlayState {
  enum class Ad { None, Interstitial, Rewarded };
  Ad ad = Ad::None;
  double adSecondsShown = 0;
  double adSecondsLeft = 0;
  /// The ad's countdown has run: its close button shows (and a rewarded video has earned its reward).
  bool adClosable = false;

  bool rateDialog = false;
  std::string rateTitle, rateMessage;
  /// The dialog's button texts; an empty one means the dialog has no such button.
  std::string rateText, laterText, neverText;

  bool leaderboard = false;
  std::string leaderboardId;
  /// The signed-in player's best score as the game keeps it (none: no game finished yet).
  int playerBest = -1;
};

/// The name a player reads for a leaderboard id: its last part, words apart, capitalised
/// ("heist.best_money" is "Best money").
std::string LeaderboardName(const std::string& id);

/// What a button of an overlay does when clicked.
enum class OverlayAction { CloseAd, OpenAd, Rate, Later, Never, CloseLeaderboard };

struct OverlayButton {
  OverlayAction action;
  engine::Rect rect;  // screen pixels, y up
};

/// One thing to draw; items are drawn in order, back to front.
struct OverlayItem {
  enum class Kind { Shape, Text };
  enum class Align { Left, Center, Right };
  Kind kind = Kind::Shape;
  engine::Rect rect;
  engine::Color color;
  /// Shapes: the corner radius in pixels (half the short side makes a disc or a pill).
  float radius = 0;
  /// Texts: drawn at `size` pixels, smaller when it would not fit the rectangle, centred vertically.
  std::string text;
  float size = 0;
  bool bold = true;
  Align align = Align::Center;
};

struct OverlayLayout {
  enum class Kind { None, Ad, RateDialog, Leaderboard };
  Kind kind = Kind::None;
  std::vector<OverlayItem> items;
  std::vector<OverlayButton> buttons;

  /// An overlay takes every pointer while it is shown: the game under it gets none.
  bool modal() const { return kind != Kind::None; }
  /// The button whose rectangle holds `point` (edges included), or null. Valid while the layout lives.
  const OverlayButton* ButtonAt(engine::Vector2 point) const;
  /// The button with this action, or null.
  const OverlayButton* Find(OverlayAction action) const;
};

/// Which overlay is on top: an ad covers the rate dialog, which covers the leaderboard.
OverlayLayout::Kind TopOverlay(const OverlayState& state);

/// Lays out the topmost overlay of `state` on a `screen` (pixels, y up) whose `safe` part is
/// clear of notches and home bars; sizes follow the game's 1080 × 1920 reference screen. Only the
/// topmost overlay is laid out: it is the one the player sees and answers.
OverlayLayout LayoutOverlay(const OverlayState& state, const engine::Rect& screen, const engine::Rect& safe);

/// Whole seconds left on an ad's countdown as the player reads them (2.2 s left shows "3").
int CountdownSeconds(double secondsLeft);

}  // namespace heist::render
