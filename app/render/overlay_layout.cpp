/*
 * Turns the overlay state into a flat list of shapes, texts and buttons in screen pixels, without
 * drawing anything. LayoutOverlay asks TopOverlay which single overlay to show, and the matching
 * layout function fills the result through a Builder, which scales reference units to the screen.
 * Rectangles start at their lower-left corner and y grows upwards, so the layouts work down from
 * yMax(). Items are added from back to front, which makes their order part of the result. ButtonAt
 * and Find then look up the buttons of a finished layout.
 */
#include "app/render/overlay_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/render/palette.h"

namespace heist::render {

using engine::Color;
using engine::Rect;
using Align = OverlayItem::Align;

namespace {

// Collects items and buttons in reference units (1080 × 1920) scaled to the screen.
class Builder {
 public:
  // Keeps a reference to the layout it fills, so that layout must outlive the builder. A safe area
  // without width or height is replaced by the whole screen.
  Builder(OverlayLayout& out, const Rect& screen, const Rect& safe)
      : out_(out), screen_(screen), safe_(safe.width > 0 && safe.height > 0 ? safe : screen) {
    // Pixels per reference unit. The tighter side decides, so the design fits both ways: a 540 ×
    // 1200 screen gives min(0.5, 0.625) = 0.5. The lower bound keeps the scale above zero for an
    // empty screen.
    k_ = std::max(0.05f, std::min(screen.width / 1080.0f, screen.height / 1920.0f));
  }
  float k() const { return k_; }
  const Rect& screen() const { return screen_; }
  const Rect& safe() const { return safe_; }

  // A rectangle of w × h reference units whose centre is at (cx, cy) in pixels.
  Rect Centered(float cx, float cy, float w, float h) const {
    // The centre is in pixels but the size is in reference units: at a scale of 0.5, a width of
    // 880 becomes 440 pixels, starting 220 left of cx.
    return {cx - w * k_ * 0.5f, cy - h * k_ * 0.5f, w * k_, h * k_};
  }
  void Shape(const Rect& r, const Color& color, float radiusUnits) {
    OverlayItem item;
    item.rect = r;
    item.color = color;
    // Half the shorter side is the largest radius that fits. Callers pass 1e6 to get exactly that,
    // which makes a pill of an oblong and a circle of a square.
    item.radius = std::min(radiusUnits * k_, std::min(r.width, r.height) * 0.5f);
    out_.items.push_back(std::move(item));
  }
  void Disc(const Rect& r, const Color& color) { Shape(r, color, 1e6f); }
  void Text(const Rect& r, const std::string& text, float sizeUnits, const Color& color, bool bold = true,
            Align align = Align::Center) {
    // An empty text adds no item, so a button can be given an empty label and have its sign drawn
    // separately.
    if (text.empty()) return;
    OverlayItem item;
    item.kind = OverlayItem::Kind::Text;
    item.rect = r;
    item.text = text;
    item.size = sizeUnits * k_;
    item.color = color;
    item.bold = bold;
    item.align = align;
    out_.items.push_back(std::move(item));
  }
  // A pill button with its label, and its hit area.
  void Button(OverlayAction action, const Rect& r, const std::string& label, const Color& fill, const Color& ink) {
    // A darker lip under the button, as the game's buttons have.
    Shape({r.x, r.y - 8 * k_, r.width, r.height}, Color(fill.r * 0.6f, fill.g * 0.6f, fill.b * 0.6f, fill.a), 1e6f);
    Shape(r, fill, 1e6f);
    Text(r, label, 54, ink);
    // The hit area is the button's face; the lip below it does not count.
    out_.buttons.push_back({action, r});
  }

 private:
  OverlayLayout& out_;
  Rect screen_, safe_;
  float k_ = 1;
};

// On a 1080 × 1920 screen that is safe to its edges, the card spans y 420 to 1540. Going down it
// holds the picture from 980, the title from 850, the status from 760, the track from 696 and the
// button from 460 to 590. Each box hangs from the one above, so changing a height moves those
// below it, but not the button, which is placed from the card's bottom.
void LayoutAd(const OverlayState& s, Builder& b) {
  const float k = b.k();
  const Rect& safe = b.safe();
  const bool rewarded = s.ad == OverlayState::Ad::Rewarded;
  b.Shape(b.screen(), palette::kAdBackdrop, 0);

  // The top bar: the "AD" badge on the left; the countdown, then the close button, on the right.
  const float margin = 44 * k, barY = safe.yMax() - margin - 60 * k;
  // The badge and the corner button are both centred on barY, 40 units either way for the one and
  // 60 for the other.
  const Rect badge(safe.x + margin, barY - 40 * k, 150 * k, 80 * k);
  b.Shape(badge, palette::kGold, 1e6f);
  b.Text(badge, "AD", 52, palette::kDarkText);
  b.Text({badge.xMax() + 24 * k, badge.y, 560 * k, badge.height}, "Sponsored", 44, palette::kMutedText, false,
         Align::Left);
  const Rect corner(safe.xMax() - margin - 120 * k, barY - 60 * k, 120 * k, 120 * k);
  // Until the ad may be closed, the corner is a plain disc with the seconds left. It registers no
  // button, so a tap there finds nothing.
  if (s.adClosable) {
    b.Button(OverlayAction::CloseAd, corner, "", palette::kCardInset, palette::kText);
    // Drawn apart from the button because a label would get size 54, too small for this sign.
    b.Text(corner, "\xC3\x97", 96, palette::kText);  // ×
  } else {
    b.Disc(corner, palette::kCardInset);
    b.Text(corner, std::to_string(CountdownSeconds(s.adSecondsLeft)), 60, palette::kGold);
  }

  // The card: the advertisement itself, what it is, how long it runs, and its call to action.
  const engine::Vector2 c = b.screen().center();
  const Rect card = b.Centered(c.x, c.y + 20 * k, 880, 1120);
  b.Shape(card, palette::kCard, 48);
  const Rect picture(card.x + 40 * k, card.yMax() - 40 * k - 520 * k, card.width - 80 * k, 520 * k);
  b.Shape(picture, palette::kCardInset, 32);
  b.Text({picture.x, picture.y + 170 * k, picture.width, 300 * k}, "AD", 230, palette::kGold);
  b.Text({picture.x, picture.y + 50 * k, picture.width, 100 * k}, "Your game could be here", 44, palette::kMutedText,
         false);

  const Rect title(card.x + 40 * k, picture.y - 40 * k - 90 * k, card.width - 80 * k, 90 * k);
  b.Text(title, rewarded ? "Rewarded video" : "Interstitial", 68, palette::kText);
  const int left = CountdownSeconds(s.adSecondsLeft);
  std::string status;
  Color statusColor = palette::kMutedText;
  // For a rewarded ad, adClosable also means that the reward is earned: it decides the text here
  // and the green track below.
  if (rewarded && s.adClosable) {
    status = "Reward earned!";
    statusColor = palette::kReward;
  } else if (rewarded) {
    status = "Reward in " + std::to_string(left) + " s";
  } else {
    status = s.adClosable ? "You can close the ad" : "Close in " + std::to_string(left) + " s";
  }
  const Rect statusBox(title.x, title.y - 20 * k - 70 * k, title.width, 70 * k);
  b.Text(statusBox, status, 48, statusColor, false);

  // How much of the countdown has run.
  const Rect track(card.x + 80 * k, statusBox.y - 40 * k - 24 * k, card.width - 160 * k, 24 * k);
  b.Shape(track, palette::kCardInset, 1e6f);
  // The track fills by the share of time shown: 3 s shown and 2 s left give 3 / 5 = 0.6. A
  // closable ad or a total of zero counts as full, which also avoids dividing by zero.
  const double total = s.adSecondsShown + s.adSecondsLeft;
  const float run =
      s.adClosable || total <= 0 ? 1.0f : static_cast<float>(std::clamp(s.adSecondsShown / total, 0.0, 1.0));
  // Green once the reward is earned.
  if (run > 0)
    b.Shape({track.x, track.y, track.width * run, track.height},
            rewarded && s.adClosable ? palette::kReward : palette::kGold, 1e6f);

  b.Button(OverlayAction::OpenAd, b.Centered(c.x, card.y + 40 * k + 65 * k, 600, 130), "LEARN MORE",
           palette::kButtonAlt, palette::kText);
}

void LayoutRateDialog(const OverlayState& s, Builder& b) {
  const float k = b.k();
  struct Choice {
    OverlayAction action;
    std::string label;
    Color fill, ink;
  };
  std::vector<Choice> choices;
  // The order here is the order on the card from top to bottom. A choice whose text is empty gets
  // no button.
  if (!s.rateText.empty()) choices.push_back({OverlayAction::Rate, s.rateText, palette::kButton, palette::kDarkText});
  if (!s.laterText.empty()) choices.push_back({OverlayAction::Later, s.laterText, palette::kButtonAlt, palette::kText});
  if (!s.neverText.empty())
    choices.push_back({OverlayAction::Never, s.neverText, palette::kCardInset, palette::kMutedText});
  // A dialog without buttons would hold the game for ever: it can at least be put off.
  if (choices.empty()) choices.push_back({OverlayAction::Later, "Later", palette::kButtonAlt, palette::kText});

  const float n = static_cast<float>(choices.size());
  const float buttonH = 130, gap = 34, pad = 60;
  // The sum repeats, in reference units, the steps that y takes below, so the two must change
  // together. Three buttons give 550 + 390 + 68 + 60 = 1068, and one gives 550 + 130 + 60 = 740.
  const float height = pad + 110 + 30 + 90 + 20 + 200 + 40 + n * buttonH + (n - 1) * gap + pad;
  b.Shape(b.screen(), palette::kDialogVeil, 0);
  const engine::Vector2 c = b.screen().center();
  const Rect card = b.Centered(c.x, c.y, 900, height);
  b.Shape(card, palette::kCard, 48);
  const float inner = card.width - 2 * pad * k;
  float y = card.yMax() - pad * k;
  // Moves y down by h units and returns the box that now stands on it, so calls must come in order
  // from top to bottom. The gaps between boxes are taken off y by hand.
  auto next = [&](float h) {
    y -= h * k;
    return Rect(card.x + pad * k, y, inner, h * k);
  };
  b.Text(next(110), "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85", 96, palette::kGold);  // ★★★★★
  y -= 30 * k;
  b.Text(next(90), s.rateTitle, 70, palette::kText);
  y -= 20 * k;
  b.Text(next(200), s.rateMessage, 48, palette::kMutedText, false);
  y -= 40 * k;
  for (size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) y -= gap * k;
    const Rect row = next(buttonH);
    const Choice& ch = choices[i];
    // The row spans the card's inner width; the button takes only its centre and is 640 units
    // wide.
    b.Button(ch.action, b.Centered(row.center().x, row.center().y, 640, buttonH), ch.label, ch.fill, ch.ink);
  }
}

void LayoutLeaderboard(const OverlayState& s, Builder& b) {
  const float k = b.k();
  b.Shape(b.screen(), palette::kDialogVeil, 0);
  const engine::Vector2 c = b.screen().center();
  const Rect card = b.Centered(c.x, c.y, 900, 900);
  b.Shape(card, palette::kCard, 48);
  // Already in pixels, unlike the pad of the rate dialog, so it must not be multiplied by k again.
  const float pad = 60 * k, inner = card.width - 2 * pad;
  // The offsets count down from the card's top edge. At a scale of 1 on a 1920 high screen the
  // card spans 510 to 1410, so the heading starts at 1250, the name at 1180 and the player's row
  // at 970.
  b.Text({card.x + pad, card.yMax() - pad - 100 * k, inner, 100 * k}, "LEADERBOARD", 76, palette::kGold);
  b.Text({card.x + pad, card.yMax() - pad - 170 * k, inner, 60 * k}, LeaderboardName(s.leaderboardId), 48,
         palette::kText, false);

  // The local player's entry: the service knows who is signed in; the best is the game's own.
  const Rect row(card.x + pad, card.yMax() - pad - 380 * k, inner, 150 * k);
  b.Shape(row, palette::kCardInset, 32);
  const Rect medal(row.x + 30 * k, row.center().y - 45 * k, 90 * k, 90 * k);
  b.Disc(medal, palette::kGold);
  b.Text(medal, "\xE2\x98\x85", 60, palette::kDarkText);  // ★
  b.Text({medal.xMax() + 30 * k, row.y, 300 * k, row.height}, "You", 56, palette::kText, true, Align::Left);
  // A negative best means that there is no score yet; 0 is a score and is shown as one.
  if (s.playerBest >= 0)
    b.Text({row.x, row.y, row.width - 40 * k, row.height}, std::to_string(s.playerBest), 64, palette::kGold, true,
           Align::Right);
  else
    b.Text({row.x, row.y, row.width - 40 * k, row.height}, "No score yet", 44, palette::kMutedText, false,
           Align::Right);
  b.Text({card.x + pad, row.y - 140 * k, inner, 100 * k}, "Your best level's money", 44, palette::kMutedText, false);

  b.Button(OverlayAction::CloseLeaderboard, b.Centered(c.x, card.y + pad + 65 * k, 600, 130), "CLOSE", palette::kButton,
           palette::kDarkText);
}

}  // namespace

std::string LeaderboardName(const std::string& id) {
  // Keeps what follows the last dot, or the whole id without one: "game.best_money" becomes "Best
  // money". An id that is empty or ends in a dot leaves nothing and gets the general name.
  const size_t dot = id.find_last_of('.');
  std::string name = dot == std::string::npos ? id : id.substr(dot + 1);
  for (char& ch : name)
    if (ch == '_' || ch == '-') ch = ' ';
  // toupper is defined only for unsigned char values and EOF, so a plain char that may be negative
  // is converted first.
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name.empty() ? "Leaderboard" : name;
}

const OverlayButton* OverlayLayout::ButtonAt(engine::Vector2 point) const {
  // Searches from the last button added, so where two overlap the one on top wins. The pointer
  // leads into buttons and holds only while that list is unchanged.
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
    if (it->rect.Contains(point)) return &*it;
  return nullptr;
}

const OverlayButton* OverlayLayout::Find(OverlayAction action) const {
  for (const OverlayButton& b : buttons)
    if (b.action == action) return &b;
  return nullptr;
}

OverlayLayout::Kind TopOverlay(const OverlayState& s) {
  // An ad comes before the rate dialog, and that before the leaderboard. Only the first that
  // applies is laid out, even if several are set.
  if (s.ad != OverlayState::Ad::None) return OverlayLayout::Kind::Ad;
  if (s.rateDialog) return OverlayLayout::Kind::RateDialog;
  if (s.leaderboard) return OverlayLayout::Kind::Leaderboard;
  return OverlayLayout::Kind::None;
}

int CountdownSeconds(double secondsLeft) {
  // Rounds up, so 0.2 s still shows 1 and the count reaches 0 only at the end. The small tolerance
  // absorbs rounding errors: 3.0000001 shows 3, not 4.
  if (secondsLeft <= 1e-6) return 0;
  return static_cast<int>(std::ceil(secondsLeft - 1e-6));
}

OverlayLayout LayoutOverlay(const OverlayState& state, const Rect& screen, const Rect& safe) {
  OverlayLayout out;
  // Set even when there is nothing to show: the result then has kind None and no items or buttons.
  out.kind = TopOverlay(state);
  Builder b(out, screen, safe);
  switch (out.kind) {
    case OverlayLayout::Kind::Ad: LayoutAd(state, b); break;
    case OverlayLayout::Kind::RateDialog: LayoutRateDialog(state, b); break;
    case OverlayLayout::Kind::Leaderboard: LayoutLeaderboard(state, b); break;
    case OverlayLayout::Kind::None: break;
  }
  return out;
}

}  // namespace heist::render
