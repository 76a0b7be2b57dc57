#pragma once
// The game scene's builder with the parts it made, for code that drives the scene from outside
// (the benchmarks, the tests of the level flow and the screens).
#include "content/screens/game_ui.h"

class Manager_Main;
class Manager_Generator;
class InGame_Launcher;

namespace heist::content {

/// What the game scene's builder made, valid while the scene lives.
struct GameSceneParts {
  Manager_Main* main = nullptr;
  Manager_Generator* generator = nullptr;
  screens::GameUi ui;
  /// Null when built without it.
  InGame_Launcher* launcher = nullptr;
};

/// Builds the game scene exactly as the "Game" scene does, in the scene being built. Without
/// `launch` there is no launcher: nothing starts a level until the caller does.
GameSceneParts BuildGameSceneParts(bool launch = true);

}  // namespace heist::content
