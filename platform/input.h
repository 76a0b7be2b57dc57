#pragma once
// Touches, mouse, keyboard and the screen, as per-frame code reads them, and the feed through which
// front ends (window, headless script, browser) deliver raw events.
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ui/rect.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen during this frame. Positions are pixels from the screen's bottom-left
/// corner, y up.
struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};
  /// Movement since the previous frame; zero in the frame the touch began.
  Vector2 deltaPosition{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

/// Keys the game and the front ends use; Count is not a key.
// clang-format off
enum class KeyCode {
  None,
  Space, Escape, Return, Backspace, Tab,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Count
};
// clang-format on

/// A key's name as scripts and logs write it: "space", "escape", "return", "backspace", "tab",
/// "up", "down", "left", "right", "a" to "z", "0" to "9".
const char* KeyCodeName(KeyCode key);
/// The key of a name (any case; "enter" and "esc" also read); KeyCode::None for an unknown name.
KeyCode KeyCodeFromName(const std::string& name);

/// The state of input for the current frame. It changes only at the start of a frame (the Input
/// phase), so every behaviour sees the same phases within a frame: a touch is Began for exactly one
/// frame, then Moved or Stationary, then Ended for one frame, after which it is gone.
/// Pointer 0 is both the mouse and the first touch. Main thread only.
class Input {
 public:
  /// Touches on the screen this frame (including those that ended this frame), in the order they began.
  static int touchCount();
  /// The touch at `index` (0 to touchCount()-1); asserts on a bad index and returns a default touch.
  static Touch GetTouch(int index);

  /// Mouse button 0 is pointer 0; other buttons are never pressed.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  /// The last known position of pointer 0 (also while not pressed, for a hovering mouse); z is 0.
  static Vector3 mousePosition();

  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  /// Text typed this frame (UTF-8), for input fields; empty in frames without typing.
  static const std::string& inputString();

  /// Makes sure the world applies the feed each frame. Called by every input call; engine systems
  /// that must run after input in the Input phase call it before registering themselves.
  static void EnsureSystem();
};

/// Raw events from a front end, in pixels from the screen's bottom-left corner, y up (a window
/// flips its y). They are queued and applied at the start of the next frame, in order. A release
/// that arrives in the same frame as its press is held over to the following frame, so a quick tap
/// still shows one Began frame and one Ended frame; the same holds for keys. Main thread only.
class InputFeed {
 public:
  static void PointerDown(float x, float y, int pointerId = 0);
  /// A move of a pressed pointer; for pointer 0 while not pressed it only moves the mouse position.
  static void PointerMove(float x, float y, int pointerId = 0);
  static void PointerUp(float x, float y, int pointerId = 0);
  /// The system took the touch away (e.g. the window lost focus): phase Canceled, no click.
  static void PointerCancel(int pointerId = 0);
  static void KeyDown(KeyCode key);
  static void KeyUp(KeyCode key);
  static void Text(const std::string& utf8);
  /// Drops queued events and every held touch and key (a new world starts clean by itself).
  static void Clear();
};

/// The screen in pixels, from the world's screen size.
class Screen {
 public:
  static int width();
  static int height();
  /// The part of the screen not covered by notches or rounded corners, in pixels (y up); the whole
  /// screen unless set.
  static Rect safeArea();
  static void SetSafeArea(const Rect& area);
  static void ResetSafeArea();
};

}  // namespace engine
