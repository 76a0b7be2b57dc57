#pragma once
// The service overlays in a front end: what the stand-ins show now, what their buttons do, and
// the pointer routing that gives an overlay the player's clicks while it is up. Shared by the
// window and the browser; the renderer draws the same layout (overlay_layout.h).
#include <map>
#include <set>
#include <string>

#include "app/render/overlay_layout.h"
#include "platform/input.h"

namespace heist::render {

/// Reads the ad network, the rate box and the game service of the current world. Main thread.
OverlayState CurrentOverlayState();
/// The topmost overlay of the current world laid out on its screen and safe area.
OverlayLayout CurrentOverlayLayout();

/// Does what a clicked button asks of its stand-in: closes the ad (a rewarded video that has run
/// earns its reward on the way), opens the ad's advertiser, answers the rate dialog, closes the
/// leaderboard. False when there was nothing left to do (the ad had closed, the dialog was answered).
bool ApplyOverlayAction(OverlayAction action);

/// For a front end with a player in front of it: a shown ad waits for its close button instead of
/// closing by itself, and the rate dialog waits for the player's answer instead of the services
/// file's. Call with the world current, before it runs (the rate dialog's presenter is the
/// world's); false puts both back to their headless behaviour.
void SetOverlaysInteractive(bool interactive);

/// Where a front end's pointer events go. While an overlay is up it takes every one of them (a
/// press and a release on the same button is a click; a press that slides off clicks nothing);
/// otherwise they go on to the game through the input feed. A finger the game holds when an
/// overlay comes up is cancelled for the game, and its later moves and release stay away from it.
/// Main thread; ids as the input feed's (the mouse is 0).
class OverlayInput {
 public:
  void PointerDown(float x, float y, int pointerId = 0);
  void PointerMove(float x, float y, int pointerId = 0);
  void PointerUp(float x, float y, int pointerId = 0);
  void PointerCancel(int pointerId = 0);
  /// Keys and typed text: while an overlay is up the game gets none, and Escape (a phone's back
  /// key) closes the leaderboard, puts the rate dialog off, or closes an ad whose close button
  /// shows. The release of a key the game saw pressed still reaches it, so no key sticks.
  void KeyDown(engine::KeyCode key);
  void KeyUp(engine::KeyCode key);
  void Text(const std::string& utf8);
  /// Once a frame before the world steps: takes the game's fingers away when an overlay has come up
  /// since the last event.
  void BeforeFrame();

 private:
  void CancelGameFingers();

  std::set<int> game_;                  // pointers down in the game
  std::map<int, int> overlay_;          // pointers down on an overlay -> the button pressed (-1: none)
  std::set<engine::KeyCode> gameKeys_;  // keys down in the game
};

}  // namespace heist::render
