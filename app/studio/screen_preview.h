#pragma once
// `--screen NAME`: starts the game on one screen with a plausible state, for review in the window
// or in a headless screenshot, and for the studio's gallery.
#include <string>
#include <vector>

#include "app/runner.h"

namespace heist::app {

/// The screens `--screen` knows, in the order `--help` lists them.
const std::vector<std::string>& PreviewScreenNames();
bool IsPreviewScreen(const std::string& name);

/// Seconds of game time a headless preview runs past the moment its screen opens when neither
/// --frames nor --seconds is given: its entrance has settled by then.
constexpr double kPreviewSettleSeconds = 2.5;

/// Adds to `hooks` what opens screen `name` once the game has started: a plausible player (level
/// 5, money, bag progress), then the screen. The run keeps its prefs in memory, so a preview never
/// changes a player's save. With `stopWhenSettled`, the run ends kPreviewSettleSeconds after the
/// screen opened. `name` must be one of PreviewScreenNames().
void AddScreenPreview(RunHooks& hooks, const std::string& name, bool stopWhenSettled);

}  // namespace heist::app
