#include "sdk/analytics/event_property.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>

namespace Velto {

std::string EventProperty::FloatText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The fewest significant digits that read back exactly (at most 9 for a float), written in
  // plain decimals where the exponent form would only shorten it ("60", not "6e+01").
  char buffer[64];
  int digits = 1;
  for (; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  const double magnitude = std::fabs(static_cast<double>(value));
  if (std::strchr(buffer, 'e') && magnitude >= 1e-4 && magnitude < 1e15) {
    for (int decimals = 0; decimals <= 12; ++decimals) {
      std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
      if (std::strtof(buffer, nullptr) == value) break;
    }
  }
  return buffer;
}

std::string EventProperty::ValueText() const {
  struct Visitor {
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(int32_t i) const { return std::to_string(i); }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(float f) const { return FloatText(f); }
    std::string operator()(bool b) const { return BoolText(b); }
  };
  return std::visit(Visitor{}, value);
}

std::string EventProperty::ToString() const { return "[EventProperty] {" + name + "," + ValueText() + "}"; }

std::string EventProperty::AddToString(const std::string& prefix, const std::vector<EventProperty>& eventProperties) {
  std::string out = prefix;
  for (const EventProperty& p : eventProperties) {
    out += ' ';
    out += p.ToString();
  }
  return out;
}

}  // namespace Velto
