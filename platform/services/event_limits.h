#pragma once
// The published limits of the analytics services: what they silently drop, the stand-ins refuse
// and record, so that a developer sees it before a real service would hide it.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct EventLimits {
  static constexpr size_t kMaxNameLength = 40;
  static constexpr size_t kMaxParameters = 25;
  static constexpr size_t kMaxTextLength = 100;
};

/// Why an event breaks the limits ("" when it keeps them): a name of 1 to 40 characters that
/// starts with a letter, at most 25 parameters, text values of at most 100 characters.
std::string EventLimitBreach(std::string_view name, size_t parameterCount, std::span<const std::string_view> texts);

}  // namespace engine
