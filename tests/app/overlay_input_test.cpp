// Clicks on the service overlays as a window or the browser delivers them: the close button of a
// shown ad (and the reward of a rewarded video that has run), the rate dialog's answers, the
// leaderboard's close button, and the game under an overlay getting none of the pointer.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/render/overlays.h"
#include "overlay_fixture.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/prefs.h"

using namespace engine;
using namespace heist::render;
using namespace heist::render::testing;
using engine::ironsource::Agent;

namespace {

// What the game sees of the pointer (every touch phase, frame by frame) and of the keyboard.
struct PointerProbe : Behaviour {
  std::vector<TouchPhase> phases;
  std::vector<std::string> keys;
  void Update() override {
    for (int i = 0; i < Input::touchCount(); ++i) phases.push_back(Input::GetTouch(i).phase);
    for (KeyCode k : {KeyCode::Space, KeyCode::Escape, KeyCode::A}) {
      if (Input::GetKeyDown(k)) keys.push_back(std::string("down ") + KeyCodeName(k));
      if (Input::GetKeyUp(k)) keys.push_back(std::string("up ") + KeyCodeName(k));
    }
    if (!Input::inputString().empty()) keys.push_back("text " + Input::inputString());
  }
};

class OverlayInputTest : public ::testing::Test {
 protected:
  OverlayInputTest() { NewWorld(); }

  void NewWorld() {
    world_.reset();
    WorldOptions o;
    o.screenWidth = 540;
    o.screenHeight = 960;
    world_ = std::make_unique<World>(std::move(o));
    SetOverlaysInteractive(true);  // again: the rate dialog's presenter belongs to the world
    probe_ = GameObject::Create("Game")->AddComponent<PointerProbe>();
    input_ = OverlayInput();
  }
  void Step() {
    input_.BeforeFrame();
    world_->Step();
  }
  void Click(Vector2 at) { Click(at, at); }
  // Pressed at one place, released at another, a frame apart, as a quick tap is.
  void Click(Vector2 down, Vector2 up) {
    input_.PointerDown(down.x, down.y);
    Step();
    input_.PointerUp(up.x, up.y);
    Step();
    Step();
  }
  // Where the close button of an ad stands once its countdown has run.
  static Vector2 CloseButtonOnceRun() {
    OverlayState run = CurrentOverlayState();
    run.adClosable = true;
    const Rect screen(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    const OverlayLayout layout = LayoutOverlay(run, screen, Screen::safeArea());
    return layout.Find(OverlayAction::CloseAd)->rect.center();
  }
  static int Count(const std::string& service, const std::string& call) {
    int n = 0;
    for (const auto& r : Outbox::Records(service)) n += r.value("call", "") == call;
    return n;
  }

  std::unique_ptr<World> world_;
  InteractiveServices services_;
  PointerProbe* probe_ = nullptr;
  OverlayInput input_;
};

TEST_F(OverlayInputTest, WithoutAnOverlayThePointerGoesToTheGame) {
  input_.PointerMove(30, 40);  // a hovering mouse
  Step();
  EXPECT_EQ(Input::mousePosition(), Vector3(30, 40, 0));
  input_.PointerDown(100, 100);
  Step();
  input_.PointerMove(120, 100);
  Step();
  input_.PointerUp(120, 100);
  Step();
  Step();
  EXPECT_EQ(probe_->phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
}

TEST_F(OverlayInputTest, AnAdClosesByItsButtonOnceItHasRunAndOnlyARewardedOneEarnsItsReward) {
  for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
    SCOPED_TRACE(kind == AdKind::Rewarded ? "rewarded" : "interstitial");
    NewWorld();
    int rewards = 0, closes = 0;
    Agent::events().rewardedVideoRewarded.AddListener([&](const ironsource::Placement&) { ++rewards; });
    Agent::events().rewardedVideoClosed.AddListener([&] { ++closes; });
    Agent::events().interstitialClosed.AddListener([&] { ++closes; });
    ASSERT_NO_FATAL_FAILURE(ShowAd(kind));
    const Vector2 close = CloseButtonOnceRun();

    // While it counts down there is no button where the close will be: a click there does nothing.
    Click(close);
    EXPECT_EQ(Agent::Overlay().kind, kind);
    // The backdrop, the card and its picture take clicks without closing anything.
    for (Vector2 elsewhere : {Vector2(8, 8), Vector2(270, 700), Vector2(500, 100)}) Click(elsewhere);
    EXPECT_EQ(Agent::Overlay().kind, kind);
    EXPECT_EQ(Count("ironsource", "ClickShownAd"), 0);

    RunSeconds(6);  // waits for the player: an interactive ad does not close by itself
    ASSERT_EQ(Agent::Overlay().kind, kind);
    ASSERT_TRUE(Agent::Overlay().closable);
    Click(close);
    EXPECT_EQ(Agent::Overlay().kind, AdKind::None);
    RunSeconds(2);  // a late reward notice would have come by now
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(rewards, kind == AdKind::Rewarded ? 1 : 0);
    EXPECT_TRUE(probe_->phases.empty()) << "the game under the ad got a pointer";
  }
}

TEST_F(OverlayInputTest, AClickIsAPressAndAReleaseOnTheSameButton) {
  ASSERT_NO_FATAL_FAILURE(ShowAd(AdKind::Interstitial));
  RunSeconds(4);
  const Vector2 close = ButtonCentre(OverlayAction::CloseAd);
  const Vector2 cta = ButtonCentre(OverlayAction::OpenAd);
  Click(close, {close.x, close.y - 200});  // slid off the button
  Click({20, 20}, close);                  // slid onto it
  Click(cta, close);                       // from one button to another
  EXPECT_EQ(Agent::Overlay().kind, AdKind::Interstitial);
  EXPECT_EQ(Count("ironsource", "ClickShownAd"), 0);
  Click(cta);
  EXPECT_EQ(Count("ironsource", "ClickShownAd"), 1) << "the call to action reaches the advertiser";
  EXPECT_EQ(Agent::Overlay().kind, AdKind::Interstitial);
  Click(close);
  EXPECT_EQ(Agent::Overlay().kind, AdKind::None);
  EXPECT_TRUE(probe_->phases.empty());
}

TEST_F(OverlayInputTest, AFingerTheGameHoldsWhenAnAdOpensIsTakenFromIt) {
  input_.PointerDown(100, 100);
  Step();
  ASSERT_NO_FATAL_FAILURE(ShowAd(AdKind::Interstitial));  // the finger stays down meanwhile
  Step();
  ASSERT_FALSE(probe_->phases.empty());
  EXPECT_EQ(probe_->phases.front(), TouchPhase::Began);
  EXPECT_EQ(probe_->phases.back(), TouchPhase::Canceled) << "no click for the game";
  probe_->phases.clear();
  input_.PointerMove(140, 100);
  input_.PointerUp(140, 100);
  Step();
  Step();
  EXPECT_TRUE(probe_->phases.empty()) << "the rest of that finger stays with the overlay";
  EXPECT_EQ(Agent::Overlay().kind, AdKind::Interstitial);
}

TEST_F(OverlayInputTest, TheRateDialogIsAnsweredByTheButtonClicked) {
  const struct {
    OverlayAction button;
    const char* answer;
    bool rated, rejected, postponed;
  } cases[] = {
      {OverlayAction::Rate, "rate", true, false, false},
      {OverlayAction::Later, "later", false, false, true},
      {OverlayAction::Never, "reject", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Outbox::Clear();
    NewWorld();
    ASSERT_NO_FATAL_FAILURE(OpenRateDialog());
    Click({20, 20});  // the veil around the card answers nothing
    ASSERT_TRUE(RateBox::Instance().dialogOpen());
    Click(ButtonCentre(c.button));
    EXPECT_FALSE(RateBox::Instance().dialogOpen());
    const auto answers = Outbox::Records("ratebox");
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back().value("call", ""), "Answer");
    EXPECT_EQ(answers.back().value("answer", ""), c.answer);
    EXPECT_EQ(Prefs::GetInt(RateBox::kRatedKey, 0) == 1, c.rated);
    EXPECT_EQ(Prefs::GetInt(RateBox::kRejectedKey, 0) == 1, c.rejected);
    EXPECT_EQ(RateBox::Instance().lastPostponeTime().has_value(), c.postponed);
    EXPECT_EQ(Count("device", "OpenURL"), c.rated ? 1 : 0) << "Rate opens the store page";
    EXPECT_TRUE(probe_->phases.empty());
  }
}

TEST_F(OverlayInputTest, AWindowsRateDialogWaitsForThePlayerNotTheServicesFile) {
  Services::Set(nlohmann::json::parse(R"({"ratebox": {"answer": "rate"}})"));
  ASSERT_NO_FATAL_FAILURE(OpenRateDialog());
  RunSeconds(1);
  EXPECT_TRUE(RateBox::Instance().dialogOpen());
  SetOverlaysInteractive(false);  // headless again: the file answers the next dialog at once
  Click(ButtonCentre(OverlayAction::Later));
  ASSERT_FALSE(RateBox::Instance().dialogOpen());
  Prefs::SetString(RateBox::kLastPostponeKey, "0");
  ASSERT_TRUE(RateBox::Instance().Show());
  EXPECT_FALSE(RateBox::Instance().dialogOpen());
  EXPECT_EQ(Prefs::GetInt(RateBox::kRatedKey, 0), 1);
}

TEST_F(OverlayInputTest, TheLeaderboardClosesByItsButtonAndKeepsTheGameFromThePointer) {
  ASSERT_NO_FATAL_FAILURE(OpenLeaderboard());
  Click({270, 480});  // the middle of the card
  Click({20, 20});
  EXPECT_TRUE(GameService::leaderboardVisible());
  Click(ButtonCentre(OverlayAction::CloseLeaderboard));
  EXPECT_FALSE(GameService::leaderboardVisible());
  EXPECT_TRUE(probe_->phases.empty());
  Click({100, 100});  // closed: the game has the pointer again
  EXPECT_EQ(probe_->phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
}

}  // namespace

TEST_F(OverlayInputTest, KeysStayWithTheOverlayAndEscapeGoesBack) {
  auto press = [this](KeyCode k) {
    input_.KeyDown(k);
    Step();
    input_.KeyUp(k);
    Step();
  };
  // A key the game holds when the dialog opens is still released for it; the rest stay away.
  input_.KeyDown(KeyCode::Space);
  Step();
  ASSERT_NO_FATAL_FAILURE(OpenLeaderboard());
  input_.KeyUp(KeyCode::Space);
  Step();
  press(KeyCode::A);
  input_.Text("a");
  Step();
  EXPECT_EQ(probe_->keys, (std::vector<std::string>{"down space", "up space"}));
  EXPECT_TRUE(GameService::leaderboardVisible());
  press(KeyCode::Escape);
  EXPECT_FALSE(GameService::leaderboardVisible()) << "back closes the leaderboard";

  ASSERT_NO_FATAL_FAILURE(OpenRateDialog());
  press(KeyCode::Escape);
  EXPECT_FALSE(RateBox::Instance().dialogOpen());
  EXPECT_TRUE(RateBox::Instance().lastPostponeTime().has_value()) << "back puts the dialog off";

  ASSERT_NO_FATAL_FAILURE(ShowAd(AdKind::Interstitial));
  press(KeyCode::Escape);
  EXPECT_EQ(Agent::Overlay().kind, AdKind::Interstitial) << "not before the close button shows";
  RunSeconds(4);
  press(KeyCode::Escape);
  EXPECT_EQ(Agent::Overlay().kind, AdKind::None);
  EXPECT_EQ(probe_->keys, (std::vector<std::string>{"down space", "up space"}));
  press(KeyCode::A);
  EXPECT_EQ(probe_->keys.back(), "up a") << "with nothing up, keys reach the game again";
}
