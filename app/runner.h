#pragma once
// The headless runner: a deterministic run of the game without a window.
#include <functional>
#include <string>

#include "app/cli.h"
#include "app/script.h"

namespace engine {
class World;
struct WorldOptions;
}  // namespace engine

namespace heist::app {

/// Where prefs and the outbox live: --data-dir, else $XDG_DATA_HOME/heist, else
/// ~/.local/share/heist.
std::string ResolveDataDir(const Options& options);

/// Hooks the front ends and the game wiring give the runner.
struct RunHooks {
  /// Applies one script event (input, button press, pause) at the start of its frame.
  std::function<void(const ScriptEvent&)> applyEvent;
  /// Called once per frame before the step (the autoplay bot).
  std::function<void()> beforeFrame;
  /// True when the run has reached its natural end (e.g. the bot finished its levels).
  std::function<bool()> finished;
  /// Adjusts the world's options before it is made (screen size; a window's real-time clock).
  std::function<void(engine::WorldOptions&)> configureWorld;
  /// Runs the frames in place of the fixed-count loop (a window, until it closes), with the scene
  /// loaded; returns the exit code. The script is not played then.
  std::function<int(engine::World&)> runFrames;
  /// After the last frame, before the world quits (a screenshot); false fails the run (exit 1).
  std::function<bool(engine::World&)> afterRun;
};

/// Runs headless; returns the exit code (0 fine, 2 bad input or content, 1 a failure).
int RunHeadless(const Options& options, const RunHooks& hooks = {});

}  // namespace heist::app
