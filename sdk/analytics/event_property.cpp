/*
 * Turns event properties into text for logs and back-ends, and refills existing properties.
 * AppendValueText and ValueText give the same text for a value, the first into a caller's string
 * and the second as a new one; both take floats from FloatText. AppendTo joins a whole list, and
 * AddToString wraps it with a prefix and a size estimate.
 */
#include "sdk/analytics/event_property.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string_view>

namespace Velto {

std::string EventProperty::FloatText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The fewest significant digits that read back exactly (at most 9 for a float), written in
  // plain decimals where the exponent form would only shorten it ("60", not "6e+01").
  char buffer[64];
  // Starts at one digit and stops at the first text that parses back to the same float: 0.1f stops
  // at "0.1", while 1.5f fails as "2" and stops at "1.5".
  int digits = 1;
  for (; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  const double magnitude = std::fabs(static_cast<double>(value));
  // Rewrites exponent texts only in this range, so very large and very small values keep the short
  // form. 60 arrives as "6e+01" and leaves with zero decimals as "60".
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

void EventProperty::AppendValueText(std::string& out) const {
  if (const auto* text = std::get_if<std::string>(&value)) {
    out += *text;
  } else if (const auto* b = std::get_if<bool>(&value)) {
    out += BoolText(*b);
  } else if (const auto* f = std::get_if<float>(&value)) {
    out += FloatText(*f);  // at most a few characters: no room of its own
  } else {
    // The longest int64_t, -9223372036854775808, takes 20 characters; to_chars writes no
    // terminating zero, hence the append by range.
    char digits[24];
    // Only the two integer alternatives reach this branch, so the second get cannot throw.
    const int64_t n = std::holds_alternative<int32_t>(value) ? std::get<int32_t>(value) : std::get<int64_t>(value);
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
  }
}

void EventProperty::Assign(std::string_view _name, std::string_view _value) {
  name.assign(_name);
  if (auto* text = std::get_if<std::string>(&value))
    text->assign(_value);
  else
    value = std::string(_value);
}

// Storing a float destroys a string held before, along with its room, so a later text Assign has
// to build a new string.
void EventProperty::Assign(std::string_view _name, float _value) {
  name.assign(_name);
  value = _value;
}

void EventProperty::AppendTo(std::string& out, const std::vector<EventProperty>& eventProperties) {
  for (const EventProperty& p : eventProperties) {
    out += " [EventProperty] {";
    out += p.name;
    out += ',';
    p.AppendValueText(out);
    out += '}';
  }
}

std::string EventProperty::AddToString(const std::string& prefix, const std::vector<EventProperty>& eventProperties) {
  // Built in one string sized up front: a text per property would cost several allocations each.
  static constexpr std::string_view kOpen = " [EventProperty] {";
  size_t size = prefix.size();
  for (const EventProperty& p : eventProperties) {
    const auto* text = std::get_if<std::string>(&p.value);
    // The 2 counts the comma and closing brace, and 24 is enough for a number or bool. Prefix "x"
    // with level = 3 reserves 1 + 18 + 5 + 2 + 24 = 50 and uses 27.
    size += kOpen.size() + p.name.size() + 2 + (text ? text->size() : 24);
  }
  std::string out;
  out.reserve(size);
  out += prefix;
  AppendTo(out, eventProperties);
  return out;
}

}  // namespace Velto
