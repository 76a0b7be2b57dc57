/*
 * Gathers what the ad network, the rate box and the game service have on screen into one state,
 * lays out the topmost overlay from it, and sends a button's action back to the service that owns
 * it. The input router builds on these: it asks for the state afresh on each event that depends on
 * it, so nothing about the overlay is cached between events. What it does keep is who owns each
 * pressed pointer and key, so that a release goes to the side that saw the press.
 */
#include "app/render/overlays.h"

#include "platform/input.h"
#include "platform/log.h"
#include "platform/services/game_service.h"
#include "platform/services/ironsource.h"
#include "platform/services/ratebox.h"
#include "platform/world.h"
#include "sdk/core/velto_sdk.h"

namespace heist::render {

using engine::ironsource::AdOverlay;
using engine::ironsource::Agent;

OverlayState CurrentOverlayState() {
  OverlayState s;
  // With no world the default state comes back, which shows nothing, so input is routed to the
  // game.
  if (!engine::World::Exists()) return s;
  const AdOverlay ad = Agent::Overlay();
  s.ad = ad.kind == AdOverlay::Kind::Interstitial ? OverlayState::Ad::Interstitial
         : ad.kind == AdOverlay::Kind::Rewarded   ? OverlayState::Ad::Rewarded
                                                  : OverlayState::Ad::None;
  s.adSecondsShown = ad.secondsShown;
  s.adSecondsLeft = ad.secondsLeft;
  s.adClosable = ad.closable;
  const engine::RateBox& box = engine::RateBox::Instance();
  // The services are read independently, so an ad, the dialog and the leaderboard may all be set
  // at once; TopOverlay picks among them later.
  if (box.dialogOpen()) {
    const engine::RateBoxTexts& t = box.texts();
    s.rateDialog = true;
    s.rateTitle = t.title;
    s.rateMessage = t.message;
    s.rateText = t.rateButtonText;
    s.laterText = t.postponeButtonText;
    s.neverText = t.rejectButtonText;
  }
  if (engine::GameService::leaderboardVisible()) {
    s.leaderboard = true;
    s.leaderboardId = engine::GameService::leaderboardId();
    // Before the first finished game the best score stays at -1, which keeps "no score yet" apart
    // from a real score of 0.
    if (Velto::VeltoSDK::GamesCount() > 0) s.playerBest = Velto::VeltoSDK::BestScore();
  }
  return s;
}

OverlayLayout CurrentOverlayLayout() {
  const OverlayState state = CurrentOverlayState();
  if (TopOverlay(state) == OverlayLayout::Kind::None) return {};
  const engine::Rect screen(0, 0, static_cast<float>(engine::Screen::width()),
                            static_cast<float>(engine::Screen::height()));
  return LayoutOverlay(state, screen, engine::Screen::safeArea());
}

bool ApplyOverlayAction(OverlayAction action) {
  switch (action) {
    case OverlayAction::CloseAd: return Agent::CloseShownAd();
    case OverlayAction::OpenAd: return Agent::ClickShownAd();
    case OverlayAction::Rate: return engine::RateBox::Instance().Answer(engine::RateBoxAnswer::Rate);
    case OverlayAction::Later: return engine::RateBox::Instance().Answer(engine::RateBoxAnswer::Postpone);
    case OverlayAction::Never: return engine::RateBox::Instance().Answer(engine::RateBoxAnswer::Reject);
    case OverlayAction::CloseLeaderboard:
      if (!engine::GameService::leaderboardVisible()) return false;
      engine::GameService::CloseLeaderboard();
      return true;
  }
  return false;
}

void SetOverlaysInteractive(bool interactive) {
  Agent::SetInteractive(interactive);
  if (interactive) {
    // The dialog itself is drawn from the rate box's own state; the presenter only tells the box
    // that a player will answer it.
    engine::RateBox::SetPresenter(
        [](const engine::RateBoxTexts&) { engine::Log::Info("ratebox: the dialog waits for the player's answer"); });
  } else {
    engine::RateBox::SetPresenter(nullptr);
  }
}

// ---------------------------------------------------------------- pointer routing

void OverlayInput::CancelGameFingers() {
  // Forgetting the ids as well makes PointerUp drop their later releases, so the game never gets a
  // release after a cancel.
  for (int id : game_) engine::InputFeed::PointerCancel(id);
  game_.clear();
}

void OverlayInput::BeforeFrame() {
  if (!game_.empty() && TopOverlay(CurrentOverlayState()) != OverlayLayout::Kind::None) CancelGameFingers();
}

void OverlayInput::PointerDown(float x, float y, int id) {
  const OverlayLayout layout = CurrentOverlayLayout();
  if (!layout.modal()) {
    // An entry left from a press whose release never came would make PointerMove and PointerUp
    // treat this new press as the overlay's.
    overlay_.erase(id);
    game_.insert(id);
    engine::InputFeed::PointerDown(x, y, id);
    return;
  }
  CancelGameFingers();
  const OverlayButton* button = layout.ButtonAt({x, y});
  // A press beside the buttons is stored too, as -1, so its moves and release are swallowed even
  // if the overlay has gone by then.
  overlay_[id] = button ? static_cast<int>(button->action) : -1;
}

void OverlayInput::PointerMove(float x, float y, int id) {
  if (overlay_.count(id)) return;
  if (TopOverlay(CurrentOverlayState()) == OverlayLayout::Kind::None) {
    // Moves of a finger the game holds, and the mouse's hover, which the game follows too.
    engine::InputFeed::PointerMove(x, y, id);
    return;
  }
  CancelGameFingers();
}

void OverlayInput::PointerUp(float x, float y, int id) {
  if (auto it = overlay_.find(id); it != overlay_.end()) {
    const int pressed = it->second;
    overlay_.erase(it);
    if (pressed < 0) return;
    // The overlay may have changed since the press, so the layout is made again and the actions
    // compared: Later pressed, then released over a CloseAd button that has since appeared, does
    // nothing.
    const OverlayLayout layout = CurrentOverlayLayout();
    const OverlayButton* button = layout.ButtonAt({x, y});
    if (button && static_cast<int>(button->action) == pressed) ApplyOverlayAction(button->action);
    return;
  }
  if (!game_.count(id)) return;  // taken from the game while an overlay was up
  game_.erase(id);
  engine::InputFeed::PointerUp(x, y, id);
}

void OverlayInput::PointerCancel(int id) {
  if (overlay_.erase(id)) return;
  if (game_.erase(id)) engine::InputFeed::PointerCancel(id);
}

void OverlayInput::KeyDown(engine::KeyCode key) {
  const OverlayLayout layout = CurrentOverlayLayout();
  if (!layout.modal()) {
    gameKeys_.insert(key);
    engine::InputFeed::KeyDown(key);
    return;
  }
  if (key != engine::KeyCode::Escape) return;
  // With none of these buttons in the layout, as for an ad that cannot be closed yet, Escape is
  // swallowed.
  for (OverlayAction back : {OverlayAction::CloseAd, OverlayAction::Later, OverlayAction::CloseLeaderboard})
    if (layout.Find(back)) {
      ApplyOverlayAction(back);
      return;
    }
}

void OverlayInput::KeyUp(engine::KeyCode key) {
  // A key pressed while an overlay was up was never recorded, so its release is dropped even after
  // the overlay closes.
  if (gameKeys_.erase(key)) engine::InputFeed::KeyUp(key);
}

void OverlayInput::Text(const std::string& utf8) {
  if (TopOverlay(CurrentOverlayState()) == OverlayLayout::Kind::None) engine::InputFeed::Text(utf8);
}

}  // namespace heist::render
