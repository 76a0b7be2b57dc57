#pragma once
// Brings the service stand-ins of the current world to the point where a front end shows one of
// their overlays: an ad on screen, the rate dialog open, the leaderboard up. For the overlay
// tests with and without GL.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/render/overlays.h"
#include "platform/engine.h"
#include "platform/services/game_service.h"
#include "platform/services/ironsource.h"
#include "platform/services/ratebox.h"
#include "platform/services/services.h"

namespace heist::render::testing {

// Steps the current world until `done` holds after a frame; false when it never does.
inline bool StepUntil(const std::function<bool()>& done, int maxFrames = 1200) {
  for (int i = 0; i < maxFrames; ++i) {
    engine::World::Current().Step();
    if (done()) return true;
  }
  return false;
}

inline void RunSeconds(double seconds) {
  const double end = engine::World::Current().timeState().unscaledTime + seconds;
  StepUntil([end] { return engine::World::Current().timeState().unscaledTime >= end - 1e-9; }, 100000);
}

// The stand-ins as a window has them: a player answers, nothing closes by itself, and the outbox
// stays in memory. Made with the world current (the rate dialog's presenter is the world's).
class InteractiveServices {
 public:
  InteractiveServices() {
    engine::Outbox::SetDirectory("");
    engine::Outbox::Clear();
    engine::Services::Reset();
    SetOverlaysInteractive(true);
  }
  ~InteractiveServices() {
    SetOverlaysInteractive(false);
    engine::Services::Reset();
    engine::Outbox::Clear();
  }
  InteractiveServices(const InteractiveServices&) = delete;
  InteractiveServices& operator=(const InteractiveServices&) = delete;
};

using AdKind = engine::ironsource::AdOverlay::Kind;

// Starts the ad network with its event receiver and shows an ad of `kind` once one has loaded.
inline void ShowAd(AdKind kind) {
  using engine::ironsource::Agent;
  engine::GameObject::Create("IronSourceEvents")->AddComponent<engine::ironsource::EventReceiver>();
  Agent::Init("0123abcd");
  if (kind == AdKind::Interstitial) {
    Agent::LoadInterstitial();
    ASSERT_TRUE(StepUntil([] { return Agent::IsInterstitialReady(); }));
    Agent::ShowInterstitial();
  } else {
    ASSERT_TRUE(StepUntil([] { return Agent::IsRewardedVideoAvailable(); }));
    Agent::ShowRewardedVideo();
  }
  ASSERT_TRUE(StepUntil([kind] { return Agent::Overlay().kind == kind; }));
}

inline engine::RateBoxTexts RateTexts(const std::string& rejectText = "Never") {
  engine::RateBoxTexts t;
  t.title = "Like the game?";
  t.message = "Please take a moment to rate us.";
  t.rateButtonText = "Rate";
  t.postponeButtonText = "Later";
  t.rejectButtonText = rejectText;
  return t;
}

// Opens the rate dialog at once (no conditions to wait for).
inline void OpenRateDialog(const engine::RateBoxTexts& texts = RateTexts()) {
  engine::RateBoxConditions now;
  now.requireInternetConnection = false;
  engine::RateBox& box = engine::RateBox::Instance();
  box.Init("https://play.google.com/store/apps/details?id=com.velto.heist", now, texts, {});
  ASSERT_TRUE(box.Show());
  ASSERT_TRUE(box.dialogOpen());
}

inline void OpenLeaderboard(const std::string& id = "heist.best_money") {
  engine::GameService::Authenticate(nullptr);
  engine::World::Current().Step();
  engine::GameService::ShowLeaderboard(id);
  ASSERT_TRUE(engine::GameService::leaderboardVisible());
}

// The centre of the current overlay's button with this action; fails the test when there is none.
inline engine::Vector2 ButtonCentre(OverlayAction action) {
  const OverlayLayout layout = CurrentOverlayLayout();
  const OverlayButton* button = layout.Find(action);
  EXPECT_NE(button, nullptr) << "no button for action " << static_cast<int>(action);
  return button ? button->rect.center() : engine::Vector2(-1, -1);
}

}  // namespace heist::render::testing
