#pragma once
// Local stand-in of the Firebase client: the dependency check, analytics and remote configuration.
// Outcomes come from the services file (sections "firebase" and "remoteConfig", docs/services.md);
// every call is recorded in the outbox ("firebase" and "remoteConfig").
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/frame_loop.h"

namespace engine::firebase {

// ---------------------------------------------------------------- dependency check

/// How the dependency check ended: all available, or why not.
enum class DependencyStatus { Available, Disabled, Invalid, Missing, NoPermission, UpdateRequired, Updating, Other };

/// "Available", "UnavailableDisabled", ... — the name the logs show.
const char* DependencyStatusName(DependencyStatus status);
/// Accepts the names above, case-insensitively, with or without the "Unavailable" prefix.
bool ParseDependencyStatus(const std::string& text, DependencyStatus& status);

class App {
 public:
  /// Checks (and would repair) the platform services the client needs. `onComplete` runs on the
  /// stand-ins' worker thread once "firebase.dependencyDelay" seconds (default 0.25) have passed,
  /// with "firebase.dependencyStatus" (default Available). Main thread.
  static void CheckDependenciesAsync(std::function<void(DependencyStatus)> onComplete);
};

// ---------------------------------------------------------------- analytics

struct Parameter {
  std::string name;
  std::string value;
};

/// Main-thread calls. Events are recorded even while collection is off, marked as not collected.
class Analytics {
 public:
  /// The predefined user property that carries the ad-personalisation signal.
  static constexpr const char* kUserPropertyAllowAdPersonalizationSignals = "allow_personalized_advertising_signals";

  static void SetUserProperty(const std::string& name, const std::string& value);
  /// The value last set, or "" when never set in this world.
  static std::string UserProperty(const std::string& name);
  static void SetCollectionEnabled(bool enabled);
  /// On until switched off.
  static bool CollectionEnabled();
  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
};

// ---------------------------------------------------------------- remote configuration

/// A default value: 64-bit integer, 32-bit integer, double, boolean or text.
using DefaultValue = std::variant<int64_t, int32_t, double, bool, std::string>;

/// How the fetch task itself ended.
enum class FetchTaskOutcome { Completed, Cancelled, Faulted };
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Invalid, Throttled, Error };

struct FetchInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
  /// Until when further fetches are refused (meaningful after a throttled fetch).
  WallClock::time_point throttledEndTime{};
  /// Wall-clock time of the last successful fetch.
  WallClock::time_point fetchTime{};
};

struct RemoteConfigSettings {
  bool developerMode = false;
};

/// The remote configuration client. Values are looked up in the activated fetched values, then
/// in the defaults; a name in neither reads as "", 0, 0.0 or false. Thread-safe: the fetch
/// completion may read and activate from the worker thread.
class RemoteConfig {
 public:
  /// Replaces the defaults table; later entries win over earlier ones of the same name.
  static void SetDefaults(const std::vector<std::pair<std::string, DefaultValue>>& defaults);
  static RemoteConfigSettings Settings();
  static void SetSettings(const RemoteConfigSettings& settings);
  /// Starts a fetch; `onComplete` runs on the worker thread after "remoteConfig.fetchDelay"
  /// seconds (default 0.5), once the fetch information has been updated. The outcome comes from
  /// "remoteConfig.fetchOutcome": success (default), invalid, throttled, error, pending,
  /// cancelled or faulted. A successful fetch holds "remoteConfig.values" as they were when it
  /// started. While throttled, a fetch fails at once with reason Throttled.
  static void FetchAsync(std::function<void(FetchTaskOutcome)> onComplete);
  static FetchInfo Info();
  /// Makes the last successfully fetched values current; false when there were none new. With a
  /// data directory (Outbox::Directory) they are kept in "remote_config_activated.json" there,
  /// and the next world (the next launch) starts with them.
  static bool ActivateFetched();

  /// Numbers read as their shortest text, booleans as "true"/"false".
  static std::string GetString(const std::string& name);
  /// Texts are parsed (a decimal integer, else a number truncated); booleans read as 1/0.
  static int64_t GetLong(const std::string& name);
  static double GetDouble(const std::string& name);
  /// The value as a float when it is one: a number, or a text that is one whole (no spaces
  /// around it), finite and within a float's range. False for anything else (out untouched):
  /// the caller keeps its default rather than take the 0 or infinity GetDouble would give.
  static bool TryGetFloat(const std::string& name, float& out);
  /// Texts "true", "1", "yes", "on", "t", "y" (any case) are true; numbers other than 0 are true.
  static bool GetBool(const std::string& name);
  /// True when the name has an activated or a default value.
  static bool HasValue(const std::string& name);
};

const char* FetchTaskOutcomeName(FetchTaskOutcome outcome);
const char* LastFetchStatusName(LastFetchStatus status);
const char* FetchFailureReasonName(FetchFailureReason reason);

}  // namespace engine::firebase
