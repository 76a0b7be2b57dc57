#pragma once
// Vibration feedback. The engine records every request; a front end with a vibrating device
// plays them through its backend.
#include <vector>

namespace engine {

/// The feedback types, numbered as content stores them.
enum class HapticType {
  Selection = 0,  // selection change
  LightImpact = 1,
  MediumImpact = 2,
  HeavyImpact = 3,
  Success = 4,  // success notification
  Warning = 5,  // warning notification
  Failure = 6,  // failure notification
  None = 7,
};

/// "selection", "light", "medium", "heavy", "success", "warning", "failure", "none".
const char* HapticName(HapticType type);

struct HapticRecord {
  HapticType type;
  int frame;    // the world's frame count when triggered
  double time;  // the world's scaled seconds when triggered
};

class Haptics {
 public:
  /// Plays one feedback on the device; set by a front end once, process-wide. Null: no device.
  using Backend = void (*)(HapticType type);
  static void SetBackend(Backend backend);
  static bool isSupported();

  /// Records the request and hands it to the backend (None is recorded but never played).
  /// Whether the player allows vibrations is for the caller to check.
  static void Trigger(HapticType type);
  /// A stored type number; one outside 0–7 is refused with a warning.
  static void Trigger(int type);

  /// The current world's latest 256 requests, oldest first.
  static const std::vector<HapticRecord>& History();
  static void ClearHistory();
  /// Takes the current world's room for the history now (a level start), not at the first request.
  static void ReserveHistory();
};

}  // namespace engine
