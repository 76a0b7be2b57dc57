#pragma once
// Headless scripts: timed input for a run without a window.
#include <optional>
#include <string>
#include <vector>

namespace heist::app {

/// One timed action of a script.
struct ScriptEvent {
  enum class Kind {
    PointerDown,
    PointerMove,
    PointerUp,
    Press,
    Pause,
    Resume,
    KeyDown,
    KeyUp,
    Key,
    CloseAd,
    Rate,
    Quit
  };
  double at = 0;  // simulated seconds since the start
  Kind kind = Kind::Quit;
  float x = 0, y = 0;  // pixels from the bottom-left corner, y up
  std::string name;    // the button's object name, or the key
  int line = 0;
};

/// Parses a script. Each non-empty line that is not a comment ('#') reads
///   <seconds> <action> [arguments]
/// with actions: down X Y | move X Y | up [X Y] | press NAME | pause | resume | key NAME |
/// keydown NAME | keyup NAME | closead | rate rate|later|reject | quit. Times never go backwards. On a fault returns
/// nullopt and sets `error` to "<file>:<line>: <what>".
std::optional<std::vector<ScriptEvent>> ParseScript(const std::string& text, const std::string& fileName,
                                                    std::string& error);

}  // namespace heist::app
