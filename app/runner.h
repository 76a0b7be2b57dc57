#pragma once
// The headless runner: a deterministic run of the game without a window.
#include <functional>
#include <string>

#include "app/cli.h"
#include "app/script.h"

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
};

/// Runs headless; returns the exit code (0 fine, 2 bad input or content, 1 a failure).
int RunHeadless(const Options& options, const RunHooks& hooks = {});

}  // namespace heist::app
