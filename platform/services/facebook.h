#pragma once
// Local stand-in of the Facebook client (app events). Outcomes come from the services file's
// "facebook" section (docs/services.md); every call is recorded in the outbox ("facebook").
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine::facebook {

/// A typed app-event parameter; it reaches the record with its own type.
using ParameterValue = std::variant<std::string, int32_t, int64_t, float, double, bool>;
/// Named parameters; each name once.
using Parameters = std::map<std::string, ParameterValue>;

/// Main-thread calls, as the real client expects.
class Sdk {
 public:
  /// True once an initialisation has succeeded in this world.
  static bool IsInitialized();
  /// The configured application id ("facebook.appId").
  static std::string AppId();
  /// Starts the initialisation. After "facebook.initDelay" seconds (default 0.1) the outcome
  /// "facebook.initOutcome" (success, the default, or fail) takes effect and `onComplete` runs on
  /// the main thread, at the first frame at or after that time. A second call while one is
  /// running only adds its completion.
  static void Init(std::function<void()> onComplete);
  /// Reports an app launch; refused (recorded as such) before initialisation.
  static void ActivateApp();
  /// Automatic logging of app events (launches, installs); on by default.
  static void SetAutoLogAppEventsEnabled(bool enabled);
  static bool AutoLogAppEventsEnabled();
  /// Logs an app event with an optional value to sum; refused before initialisation.
  static void LogAppEvent(const std::string& name, std::optional<float> valueToSum, const Parameters& parameters);
};

}  // namespace engine::facebook
