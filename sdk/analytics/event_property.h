#pragma once
// A named value of an analytics event.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Velto {

class EventProperty {
 public:
  using Value = std::variant<std::string, int32_t, int64_t, float, bool>;

  EventProperty(std::string _name, std::string _value) : name(std::move(_name)), value(std::move(_value)) {}
  // A literal would otherwise convert to bool.
  EventProperty(std::string _name, const char* _value) : name(std::move(_name)), value(std::string(_value)) {}
  EventProperty(std::string _name, int32_t _value) : name(std::move(_name)), value(_value) {}
  EventProperty(std::string _name, int64_t _value) : name(std::move(_name)), value(_value) {}
  EventProperty(std::string _name, float _value) : name(std::move(_name)), value(_value) {}
  EventProperty(std::string _name, bool _value) : name(std::move(_name)), value(_value) {}

  std::string name;
  Value value;

  /// The value's text: decimal integers, the shortest float text that reads back, True/False.
  std::string ValueText() const;
  /// "[EventProperty] {<name>,<value text>}".
  std::string ToString() const;

  /// `prefix` followed, for each property in order, by a blank and its text form.
  static std::string AddToString(const std::string& prefix, const std::vector<EventProperty>& eventProperties);

  /// The shortest text that reads back as the same float ("1.5", "0.1", "3").
  static std::string FloatText(float value);
  static const char* BoolText(bool value) { return value ? "True" : "False"; }
};

using EventProperties = std::vector<EventProperty>;

}  // namespace Velto
