// The game-service stand-in: sign-in outcome, the leaderboard, state per world.
#include "platform/services/game_service.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/services/services.h"

using namespace engine;

namespace {

// Drives the static GameService from worlds made inside each test and checks its answers, its
// flags and its outbox records. SetUp and TearDown both reset the services and clear the outbox,
// since that state is shared between tests and a leftover record would upset the exact counts
// below. The sign-in tests make a World, call Authenticate and then step once, because the answer
// comes with the next frame.
class GameServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    Services::Reset();
    Outbox::Clear();
  }
  void TearDown() override {
    Services::Reset();
    Outbox::Clear();
  }
};

TEST_F(GameServiceTest, SignInOutcomeComesFromTheServicesSectionAtTheNextFrame) {
  struct Case {
    const char* config;  // the "signIn" value; null: no section
    bool signedIn;
    SignInOutcome outcome;
    bool warns;
  } cases[] = {
      {nullptr, true, SignInOutcome::Success, false},    {"success", true, SignInOutcome::Success, false},
      {"failure", false, SignInOutcome::Failure, false}, {"cancelled", false, SignInOutcome::Cancelled, false},
      {"maybe", true, SignInOutcome::Success, true},
  };
  for (const Case& c : cases) {
    // A null config becomes an empty object, so the first row runs without a gameService section
    // and shows the default, success.
    Services::Set(c.config ? nlohmann::json{{"gameService", {{"signIn", c.config}}}} : nlohmann::json::object());
    Outbox::Clear();
    LogCapture log;
    World world;
    std::vector<bool> answers;
    GameService::Authenticate([&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty()) << "never inside the call";
    EXPECT_FALSE(GameService::IsAuthenticated());
    world.Step();
    EXPECT_EQ(answers, std::vector<bool>{c.signedIn}) << (c.config ? c.config : "default");
    EXPECT_EQ(GameService::IsAuthenticated(), c.signedIn);
    EXPECT_EQ(GameService::lastOutcome(), c.outcome);
    // One more frame shows that the callback is not called again: the count stays at 1.
    world.Step();
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(log.Lines().size() == 1 && log.Lines()[0].severity == LogSeverity::Warning, c.warns);
    const auto records = Outbox::Records("gameService");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["call"], "Authenticate");
  }
}

TEST_F(GameServiceTest, LeaderboardShowsOnlyForASignedInPlayerAndIsRecorded) {
  World world;
  GameService::ShowLeaderboard("board.best");
  EXPECT_FALSE(GameService::leaderboardVisible());

  GameService::Authenticate(nullptr);
  world.Step();
  GameService::ShowLeaderboard("board.best");
  EXPECT_TRUE(GameService::leaderboardVisible());
  EXPECT_EQ(GameService::leaderboardId(), "board.best");
  GameService::CloseLeaderboard();
  EXPECT_FALSE(GameService::leaderboardVisible());

  // Sign-in is recorded too, so the three records are the refused show, the Authenticate call and
  // the accepted show. Closing the leaderboard adds none.
  const auto records = Outbox::Records("gameService");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]["call"], "ShowLeaderboard");
  EXPECT_EQ(records[0]["shown"], false);
  EXPECT_EQ(records[2]["leaderboardId"], "board.best");
  EXPECT_EQ(records[2]["shown"], true);
}

TEST_F(GameServiceTest, StateBelongsToTheWorld) {
  {
    // The inner scope ends this world before the second one is made, so a sign-in that outlived
    // its world would show below.
    World first;
    GameService::Authenticate(nullptr);
    first.Step();
    ASSERT_TRUE(GameService::IsAuthenticated());
  }
  World second;
  EXPECT_FALSE(GameService::IsAuthenticated());
}

}  // namespace
