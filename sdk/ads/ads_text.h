#pragma once
// Numbers in the ads log lines: whole values as plain integers ("30", not "3e+01"), others in
// the shortest text that reads back.
#include <cmath>
#include <string>

#include "sdk/analytics/event_property.h"

namespace VeltoInternal {

inline std::string AdsNumberText(float value) {
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e9f)
    return std::to_string(static_cast<long long>(value));
  return Velto::EventProperty::FloatText(value);
}

/// Appends the log line of an ad network's load answer, "<owner> : <what> : loadDurationInSeconds
/// = … | guid = … | network = …", to `line`, which the caller keeps between answers.
inline void AppendLoadedLine(std::string& line, const char* owner, const char* what, float loadDurationInSeconds,
                             const std::string& guid, const std::string& network) {
  line += owner;
  line += " : ";
  line += what;
  line += " : loadDurationInSeconds = ";
  line += AdsNumberText(loadDurationInSeconds);
  line += " | guid = ";
  line += guid;
  line += " | network = ";
  line += network;
}

}  // namespace VeltoInternal
