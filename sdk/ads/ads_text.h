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

}  // namespace VeltoInternal
