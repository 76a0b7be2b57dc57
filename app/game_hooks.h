#pragma once
// What a headless run does with script events, and the bot when asked for.
#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "app/script.h"
#include "app/studio/autoplay_bot.h"

namespace heist::app {

/// Presses the active, interactable button or toggle whose object is named `name`; false (with a
/// warning line) when there is none.
bool PressByName(const std::string& name);
/// The same without the warning: false when there is nothing of that name to press.
bool PressIfPresent(const std::string& name);
/// Whether PressIfPresent(name) would press something now.
bool CanPress(const std::string& name);
/// Feeds one script event to the engine: pointer events to the input feed, presses to the
/// named button, keys to the keyboard.
void ApplyScriptEvent(const ScriptEvent& event);

/// Hooks of a headless game run: script events, and the bot when asked for.
RunHooks MakeGameHooks(const Options& options, std::shared_ptr<AutoplayBot>& bot);

}  // namespace heist::app
