#pragma once
// Time as the game sees it, and the frame loop's phases for engine systems.
#include <chrono>
#include <cstdint>

namespace engine {

using WallClock = std::chrono::system_clock;

/// Frame time. All values are those of the current world.
class Time {
 public:
  /// Scaled seconds of this frame (capped at 1/3 s); the fixed step inside FixedUpdate.
  static float deltaTime();
  static float unscaledDeltaTime();
  /// Scaled seconds since the world started (at the start of this frame).
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static float fixedDeltaTime();  // 0.02 s
  static float timeScale();
  static void SetTimeScale(float scale);
  static int frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  /// The local wall clock: real, or in deterministic mode the start date plus unscaled time.
  static WallClock::time_point Now();
  static bool inFixedTimeStep();
};

/// Points in a frame where engine systems (physics, navigation, render) run.
enum class FramePhase {
  Input,          // before anything else
  AfterFixedStep, // after each fixed step's FixedUpdate (trigger contacts)
  AfterLateUpdate,// navigation, animation, particles
  Render,         // drawing and immediate-mode labels
  EndOfFrame,     // after deferred destruction and scene loads
};

}  // namespace engine
