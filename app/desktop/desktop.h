#pragma once
// The desktop front end: the game in an SDL window with a GL ES 2 context, mouse and touch as the
// finger, the keyboard, sound, and the studio's shortcuts.
#include <functional>
#include <string>

namespace engine {
class World;
}

namespace heist::desktop {

/// Empty when a window can be opened here; otherwise why not (no DISPLAY or WAYLAND_DISPLAY, or
/// SDL's video cannot start).
std::string WindowUnavailableReason();

struct WindowSettings {
  std::string title = "Heist";
  /// The window's size in screen units at start (portrait, as on a phone); shrunk to fit the display.
  int width = 540, height = 960;
  /// Stop after this many frames or seconds of game time (0: run until the window closes).
  int maxFrames = 0;
  double maxSeconds = 0;
  /// A PNG of the last frame is written here at the end, when set.
  std::string screenshotPath;
  /// Where F12 puts its screenshots.
  std::string screenshotDir = ".";
  bool debugDraw = false;
  /// A player answers the outside services' screens: shown ads wait for their close button and the
  /// rate dialog for a click. Off (as headless) when nobody is at the window, e.g. the bot plays.
  bool playerAnswersServices = true;
};

/// Opens an http(s) address in the desktop's browser, through the system's opener and never a
/// shell; false (nothing started) for anything else or when there is no opener.
bool OpenWithSystem(const std::string& url);

/// Opens the window and runs the world in real time until it closes or a limit is reached;
/// `beforeFrame` runs before each step and `finished` after it (either may be empty). The world's
/// screen size follows the window's drawable size. Returns the exit code (1 when the window or its
/// GL context cannot be made).
int RunWindow(engine::World& world, const WindowSettings& settings, const std::function<void()>& beforeFrame,
              const std::function<bool()>& finished);

}  // namespace heist::desktop
