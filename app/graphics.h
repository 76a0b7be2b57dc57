#pragma once
// The parts of the program that draw with GL: the window (SDL) and offscreen pictures (EGL). They
// live in a second program, heist-gl, beside heist, so that a headless run loads none of the
// window's, sound's or GL's libraries. heist hands a run that needs them to heist-gl with the same
// arguments (HandToGraphics); both programs share the command line (app/cli.cpp), and each main
// gives Main the graphics it has.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace heist::desktop {
struct WindowSettings;
}

namespace heist::app {

struct RunHooks;

struct Graphics {
  /// Empty when a window can be opened here; otherwise why not.
  std::string (*windowUnavailableReason)();
  /// desktop::RunWindow.
  int (*runWindow)(engine::World& world, const desktop::WindowSettings& settings,
                   const std::function<void()>& beforeFrame, const std::function<bool()>& finished);
  /// Draws the world once offscreen at its screen size and writes a PNG; false with the reason.
  bool (*screenshot)(engine::World& world, bool debugDraw, const std::string& path, std::string& problem);
  /// heist gallery.
  int (*gallery)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
  /// --ui-dump FILE with --ui-dump-frames LIST (app/studio/ui_dump.h); false with the reason.
  bool (*uiDump)(RunHooks& hooks, const std::string& path, const std::string& frames, std::string& error);
};

/// The window and the offscreen pictures (app/graphics_gl.cpp); only heist-gl's main names it,
/// so the headless program links none of it.
const Graphics& GlGraphics();

/// The name of the program with the GL front ends, looked for beside this one.
constexpr const char* kGraphicsProgram = "heist-gl";

/// Replaces this process with heist-gl beside it, given the same arguments. Returns only when that
/// cannot be done, with the reason in `why`.
void HandToGraphics(char** argv, std::string& why);

}  // namespace heist::app
