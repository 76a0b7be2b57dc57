#pragma once
// Configuration of the outside-service stand-ins, and the outbox where they record every call.
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json_text.h"

namespace engine {

/// The services file: one JSON object with a section per service ("ironsource", "firebase",
/// "remoteConfig", "facebook", "tenjin", "ratebox", "network", ...). Absent sections and fields
/// mean "everything works" — each stand-in supplies its own defaults.
class Services {
 public:
  /// Loads a services file; on a fault returns false and sets `error` (file, what, how to mend).
  static bool LoadFile(const std::string& path, std::string& error);
  /// Loads the text of a services file; `path` names it in the error.
  static bool LoadText(const std::string& text, const std::string& path, std::string& error);
  /// Deepest nesting of values a services file may have.
  static constexpr int kMaxDepth = kMaxJsonDepth;
  /// Replaces the whole configuration (tests).
  static void Set(nlohmann::json config);
  static void Reset() { Set(nlohmann::json::object()); }
  /// Replaces one section (a run that changes a service's behaviour as it goes); its values are
  /// not checked, the caller makes them valid.
  static void SetSection(const std::string& service, nlohmann::json section);
  /// The section of a service; an empty object when absent.
  static nlohmann::json Section(const std::string& service);
  /// True when the section of `service` has `field` (no copy of the section is made).
  static bool Has(std::string_view service, std::string_view field);
  /// A field of a section with a fallback when absent, of another type, or a number that `T`
  /// cannot hold (for an integer `T`: not whole, or out of its range).
  template <class T>
  static T Get(const std::string& service, const std::string& field, T fallback) {
    const nlohmann::json s = Section(service);
    auto it = s.find(field);
    if (it == s.end()) return fallback;
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
      // The library's own conversion is a plain cast, undefined for a number out of range.
      if (!it->is_number()) return fallback;
      if constexpr (std::is_integral_v<T>) {
        if (it->is_number_unsigned()) {
          const auto v = it->template get<uint64_t>();
          return std::in_range<T>(v) ? static_cast<T>(v) : fallback;
        }
        if (it->is_number_integer()) {
          const auto v = it->template get<int64_t>();
          return std::in_range<T>(v) ? static_cast<T>(v) : fallback;
        }
        const double d = it->template get<double>();
        const bool whole = std::trunc(d) == d;
        const bool inRange = d >= static_cast<double>(std::numeric_limits<T>::min()) &&
                             d < static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
        return whole && inRange ? static_cast<T>(d) : fallback;
      } else {
        const double d = it->template get<double>();
        const bool inRange = d >= -static_cast<double>(std::numeric_limits<T>::max()) &&
                             d <= static_cast<double>(std::numeric_limits<T>::max());
        return inRange ? static_cast<T>(d) : fallback;
      }
    } else {
      try {
        return it->template get<T>();
      } catch (const nlohmann::json::exception&) {
        return fallback;
      }
    }
  }
};

/// Appends records to <dir>/outbox/<service>.jsonl, one JSON object a line, each stamped with the
/// simulated time "t" (seconds since the world started). With no directory set nothing is
/// written; either way the last 256 records are kept in memory for tests. Thread-safe.
class Outbox {
 public:
  /// The data directory; an empty string keeps the outbox in memory only.
  static void SetDirectory(const std::string& dataDir);
  static const std::string& Directory();
  /// Records `record` (an object) for `service`, adding "t" with the given simulated time.
  static void Append(const std::string& service, nlohmann::json record, double simulatedTime);
  /// Appends with the current world's time when called on the main thread with a world.
  static void Append(const std::string& service, nlohmann::json record);
  /// Records a line already written as the record (see RecordText), "t" included: no tree is
  /// built, and the line is kept in memory as it is (read back as a record by Records()).
  static void AppendLine(std::string_view service, std::string_view line);
  /// Records kept in memory since the last Clear (all services, in order; the last 256).
  static std::vector<std::pair<std::string, nlohmann::json>> Records();
  static std::vector<nlohmann::json> Records(const std::string& service);
  static void Clear();
  /// Writes to the outbox files that failed this run. A failed write leaves the file as it was
  /// (a record is whole or absent); the record is written again, in order, with the next one.
  static uint64_t WriteFailures();
  /// Records waiting for their file after a failed write.
  static size_t Unwritten();
  /// A secret shortened for the record: the first 4 characters then "***" (or "***" alone).
  static std::string Mask(const std::string& secret);
};

}  // namespace engine
