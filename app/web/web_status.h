#pragma once
// What the page tells about the running game, for tests and the curious: `window.heist.status()`
// returns a fresh record (the scene, the open screens, the level and money, the run's loot, the
// thief's place, the buttons that can be tapped and where, the service overlay on top), and
// `window.heist.geolocate([address])` asks the IP-geolocation service once, its answer shown in the record (and in the
// SDK's log lines). Nothing here changes the game: the answer decides no consent.
namespace heist::web {

/// The canvas in device pixels and in CSS pixels, to place the buttons in the page's units.
/// Called once a frame.
void SetCanvasGeometry(int width, int height, double cssWidth, double cssHeight);

/// How the page runs, as the front end sees it once a frame.
struct PageState {
  long frames = 0;             // frames drawn since the page started
  double now = 0;              // the page's clock at the last frame, ms (performance.now)
  double fps = 0;              // frames drawn over the last second
  double stepMs = 0, renderMs = 0;  // the mean time a frame of that second took to step the world and to draw
  double pixelRatio = 1;       // the screen's devicePixelRatio
  double renderScale = 1;      // device pixels drawn per CSS pixel now
  double renderCeiling = 1;    // the most it may be: the ratio within the pixel budget
  double renderFloor = 1;      // the least it may be
  int bufferWidth = 0, bufferHeight = 0;  // the canvas's drawing buffer
  double safeInsets[4] = {};   // env(safe-area-inset-*) inside the canvas: top, right, bottom, left, CSS px
  bool hidden = false;         // the page is hidden (another app or tab in front)
  bool turned = false;         // a phone held sideways: the "turn your phone" card is up
  bool paused = false;         // the world is paused (either of the above)
};
void SetPageState(const PageState& state);

/// Defines window.heist and points the geolocation service at the page's "geolocation" query
/// parameter (an address, relative to the page or absolute) when it has one. Call once the world
/// exists.
void InstallPageStatus();

}  // namespace heist::web
