#pragma once
// Touch input in the units the game steers with: screen positions in screen heights, the first
// touch's movement since the last frame, and whether the pointer is over a widget.
#include "platform/component.h"
#include "platform/math.h"
#include "platform/world.h"

class Manager_PlayerInput : public engine::Behaviour {
 public:
  // Class-wide: one set for the whole game, read when the component is created.
  static engine::WorldStatic<engine::Vector3> _mouseDelta;  // pixels; z always 0
  static engine::WorldStatic<float> anglefullSize;          // 360 (see AngleFullSize)
  static engine::WorldStatic<float> screenX, screenY, screenRatio;

  engine::Vector3 _previousMouse{0, 0, 0};

  void Awake() override;
  /// Tracks the first touch: its movement since the last frame that tracked it.
  void Update() override;

  /// (x, y) pixels in screen heights: a swipe of the same length in pixels is the same length
  /// whichever way it goes.
  static engine::Vector3 MouseToRatio(const engine::Vector3& _mouseCood);
  /// The horizontal delta with a full screen width worth 360, limited to ±9 per frame.
  static engine::Vector3 DeltaOn360Clamped();
  /// Whether the pointer (the first touch) is over a widget of the controller's event system.
  static bool IsPointerOverUIObject();

 private:
  static float AngleFullSize();
  /// Reads the screen when no component has done so yet in this world.
  static void EnsureScreen();
};
