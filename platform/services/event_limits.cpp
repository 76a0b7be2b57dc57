/*
 * Measures an event's name, parameter count and text values in that order and returns the reason
 * for the first breach, which the analytics callers put in their warning and rejection record.
 */
#include "platform/services/event_limits.h"

namespace engine {
namespace {

// Characters, not bytes: a continuation byte of UTF-8 starts no character.
size_t Characters(std::string_view s) {
  size_t n = 0;
  // The two bytes C3 A9 of an accented e count as one: A9 matches the continuation pattern
  // 10xxxxxx.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string EventLimitBreach(std::string_view name, size_t parameterCount, std::span<const std::string_view> texts) {
  if (name.empty()) return "the event has no name";
  // front() on an empty view is undefined, so the empty check must come first.
  if (!IsLetter(name.front())) return "the event name does not start with a letter";
  if (Characters(name) > EventLimits::kMaxNameLength)
    return "the event name is longer than " + std::to_string(EventLimits::kMaxNameLength) + " characters";
  if (parameterCount > EventLimits::kMaxParameters)
    return "the event has " + std::to_string(parameterCount) + " parameters, more than " +
           std::to_string(EventLimits::kMaxParameters);
  for (std::string_view t : texts)
    if (Characters(t) > EventLimits::kMaxTextLength)
      return "a text value is longer than " + std::to_string(EventLimits::kMaxTextLength) + " characters";
  return {};
}

}  // namespace engine
