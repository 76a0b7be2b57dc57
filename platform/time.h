#pragma once
// Time as the game sees it: scaled and unscaled frame time, the fixed step, the wall clock.
#include <chrono>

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

}  // namespace engine
