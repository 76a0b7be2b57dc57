#pragma once
// A named value of an analytics event.
#include <cstdint>
#include <string>
#include <string_view>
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
  /// Appends the value's text to `out`.
  void AppendValueText(std::string& out) const;
  /// Makes this property `_name` with `_value`, reusing the room its texts have.
  void Assign(std::string_view _name, std::string_view _value);
  void Assign(std::string_view _name, float _value);
  /// "[EventProperty] {<name>,<value text>}".
  std::string ToString() const;

  /// `prefix` followed, for each property in order, by a blank and its text form.
  static std::string AddToString(const std::string& prefix, const std::vector<EventProperty>& eventProperties);
  /// The same for each property, appended to `out`.
  static void AppendTo(std::string& out, const std::vector<EventProperty>& eventProperties);

  /// The shortest text that reads back as the same float ("1.5", "0.1", "3").
  static std::string FloatText(float value);
  static const char* BoolText(bool value) { return value ? "True" : "False"; }
};

using EventProperties = std::vector<EventProperty>;

/// A list filled again and again (the properties of each event sent) that takes no memory once
/// made: its entries are made up front with room in their texts, and entries it drops wait,
/// with that room, for the next longer list.
template <class T>
class ReusedList {
 public:
  /// `make()` gives one entry with its room.
  template <class Make>
  ReusedList(size_t room, Make make) : make_(make()) {
    items_.reserve(room);
    spare_.reserve(room);
    for (size_t i = 0; i < room; ++i) spare_.push_back(make());
  }
  /// The list made `n` entries long (their values are the caller's to set).
  std::vector<T>& Resize(size_t n) {
    while (items_.size() > n) {
      spare_.push_back(std::move(items_.back()));
      items_.pop_back();
    }
    while (items_.size() < n) {
      if (spare_.empty()) {
        items_.push_back(make_);  // past the room made up front
      } else {
        items_.push_back(std::move(spare_.back()));
        spare_.pop_back();
      }
    }
    return items_;
  }
  std::vector<T>& items() { return items_; }

 private:
  T make_;  // copied for entries past the room
  std::vector<T> items_, spare_;
};

/// An entry for a ReusedList of properties: room for a name and a text of 32 characters.
inline EventProperty PropertyWithRoom() {
  EventProperty p{std::string(), std::string()};
  p.name.reserve(32);
  std::get<std::string>(p.value).reserve(32);
  return p;
}

}  // namespace Velto
