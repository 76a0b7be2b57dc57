#pragma once
// The platform's game service: local player sign-in and the leaderboard screen.
#include <functional>
#include <string>

namespace engine {

enum class SignInOutcome { Success, Failure, Cancelled };

/// A local stand-in. The sign-in outcome comes from the services section "gameService", field
/// "signIn": "success" (the default), "failure" or "cancelled". Every request is recorded in the
/// outbox under "gameService". Main thread only; state belongs to the world.
class GameService {
 public:
  /// Starts a sign-in; `callback` receives true exactly when the player is signed in afterwards,
  /// on the main thread at the start of the next frame (never inside this call).
  static void Authenticate(std::function<void(bool)> callback);
  static bool IsAuthenticated();
  /// The outcome of the last completed sign-in (Failure before any).
  static SignInOutcome lastOutcome();

  /// Opens the service's own leaderboard screen for `leaderboardId` when signed in; otherwise only
  /// records the refused request.
  static void ShowLeaderboard(const std::string& leaderboardId);
  /// Whether the leaderboard overlay is up, for the front ends to draw, and which board it shows.
  static bool leaderboardVisible();
  static const std::string& leaderboardId();
  /// The player closed the overlay.
  static void CloseLeaderboard();
};

}  // namespace engine
