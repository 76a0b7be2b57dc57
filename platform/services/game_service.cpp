/*
 * Simulates player sign-in and a leaderboard overlay, both kept in one state per world.
 * Authenticate fixes the outcome at once and queues it; a system in the Input phase hands it out
 * in a later frame, and only then do the signed-in flag, the last outcome and the caller's
 * callback learn of it. The overlay opens only while the signed-in flag is set, and closing it
 * clears nothing but its visibility.
 */
#include "platform/services/game_service.h"

#include <vector>

#include "platform/frame_loop.h"
#include "platform/log.h"
#include "platform/services/services.h"
#include "platform/world.h"

namespace engine {
namespace {

// A sign-in whose outcome is already settled but which the caller has not been told about.
struct Pending {
  SignInOutcome outcome;
  std::function<void(bool)> callback;
  int requestFrame;
};

struct GameServiceState {
  // Keeps Deliver from being added twice to the same world, which would run it twice a frame.
  bool registered = false;
  bool authenticated = false;
  SignInOutcome last = SignInOutcome::Failure;
  std::vector<Pending> pending;
  bool overlay = false;
  // Survives CloseLeaderboard, so it still names the last board shown.
  std::string board;
};
WorldStatic<GameServiceState> g_service;

const char* OutcomeName(SignInOutcome o) {
  switch (o) {
    case SignInOutcome::Success: return "success";
    case SignInOutcome::Failure: return "failure";
    case SignInOutcome::Cancelled: return "cancelled";
  }
  return "failure";
}

SignInOutcome ConfiguredOutcome() {
  const std::string value = Services::Get<std::string>("gameService", "signIn", "success");
  if (value == "success") return SignInOutcome::Success;
  if (value == "failure") return SignInOutcome::Failure;
  if (value == "cancelled") return SignInOutcome::Cancelled;
  Log::Warning("gameService: unknown signIn outcome \"" + value +
               "\" in the services file (use success, failure or cancelled); signing in");
  return SignInOutcome::Success;
}

void Deliver() {
  GameServiceState& s = g_service.get();
  if (s.pending.empty()) return;
  const int frame = Time::frameCount();
  std::vector<Pending> due;
  std::vector<Pending> later;
  // A request made in frame 10 stays queued if Deliver runs later in frame 10, and is due in frame
  // 11.
  for (Pending& p : s.pending) (p.requestFrame < frame ? due : later).push_back(std::move(p));
  // The queue is restored before callbacks run, so a callback may call Authenticate again: the new
  // request lands in `pending`, not in the list being walked.
  s.pending = std::move(later);
  for (Pending& p : due) {
    // The state is updated before the callback, so IsAuthenticated and lastOutcome already agree
    // with the value it receives.
    s.last = p.outcome;
    s.authenticated = p.outcome == SignInOutcome::Success;
    if (p.callback) p.callback(s.authenticated);
  }
}

}  // namespace

void GameService::Authenticate(std::function<void(bool)> callback) {
  GameServiceState& s = g_service.get();
  if (!s.registered) {
    s.registered = true;
    World::Current().AddSystem(FramePhase::Input, Deliver);
  }
  // A player already signed in stays signed in; the answer still comes a frame later.
  const SignInOutcome outcome = s.authenticated ? SignInOutcome::Success : ConfiguredOutcome();
  s.pending.push_back({outcome, std::move(callback), Time::frameCount()});
  Outbox::Append("gameService", {{"call", "Authenticate"}, {"outcome", OutcomeName(outcome)}});
}

bool GameService::IsAuthenticated() { return g_service->authenticated; }
SignInOutcome GameService::lastOutcome() { return g_service->last; }

void GameService::ShowLeaderboard(const std::string& leaderboardId) {
  GameServiceState& s = g_service.get();
  Outbox::Append("gameService",
                 {{"call", "ShowLeaderboard"}, {"leaderboardId", leaderboardId}, {"shown", s.authenticated}});
  if (!s.authenticated) {
    Log::Warning("gameService: ShowLeaderboard refused: the local player is not signed in");
    return;
  }
  s.overlay = true;
  s.board = leaderboardId;
}

bool GameService::leaderboardVisible() { return g_service->overlay; }
const std::string& GameService::leaderboardId() { return g_service->board; }
void GameService::CloseLeaderboard() { g_service->overlay = false; }

}  // namespace engine
