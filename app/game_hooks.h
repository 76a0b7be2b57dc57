#pragma once
// What a headless run does with script events, and the autoplay bot.
#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "app/script.h"

namespace heist::app {

/// Presses the active, interactable button or toggle whose object is named `name`; false (with a
/// warning line) when there is none.
bool PressByName(const std::string& name);
/// Feeds one script event to the engine: pointer events to the input feed, presses to the
/// named button, keys to the keyboard.
void ApplyScriptEvent(const ScriptEvent& event);

/// A bot that plays levels as a careful player would: it walks to the nearest loot while no
/// policeman faces it, hides in the box when one is about to see it, goes back to the car when
/// the loot is taken, and moves on through the result screens. One line per finished level.
class AutoplayBot {
 public:
  explicit AutoplayBot(int levels) : levels_(levels) {}
  void BeforeFrame();
  bool Finished() const { return levels_ > 0 && finished_ >= levels_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  std::string Summary() const;

 private:
  void Play();
  void OnResultScreen();
  void Finger(bool down, float x, float y);

  int levels_;
  int finished_ = 0;
  int won_ = 0, busted_ = 0, totalStars_ = 0, totalMoney_ = 0;
  bool fingerDown_ = false;
  bool inLevel_ = false;
  bool resultBooked_ = false;
  double levelStart_ = 0, resultSince_ = 0;
  int levelNumber_ = 0;
  std::string levelName_;
  std::vector<std::string> lines_;
};

/// Hooks of a headless game run: script events, and the bot when asked for.
RunHooks MakeGameHooks(const Options& options, std::shared_ptr<AutoplayBot>& bot);

}  // namespace heist::app
