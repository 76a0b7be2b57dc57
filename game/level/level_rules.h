#pragma once
// The level-number rules shared by the controller, the generator and the content validator.
// Level numbers and money come from the save, which a player can edit: the sums are done wide
// and saturate at the int32 limits rather than wrap.
#include <cstdint>
#include <limits>

/// `_value + _add`, held to the int32 range.
constexpr int32_t SaturatingAdd(int32_t _value, int64_t _add) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  if (_add > kMax - kMin) _add = kMax - kMin;  // any larger step saturates alike
  if (_add < kMin - kMax) _add = kMin - kMax;
  const int64_t sum = static_cast<int64_t>(_value) + _add;
  return static_cast<int32_t>(sum < kMin ? kMin : sum > kMax ? kMax : sum);
}

/// Boss levels are 5, 14, 23, ... (shown as 6, 15, 24, ...) while the boss switch is on.
constexpr bool IsBossLevelNumber(int _level, bool _bossSwitch) {
  return _bossSwitch && _level != 0 && (int64_t{_level} + 4) % 9 == 0;
}
/// A key lies on levels 2, 5, 8, ... (shown as 3, 6, 9, ...).
constexpr bool IsKeyLevelNumber(int _level) { return (int64_t{_level} + 1) % 3 == 0; }
/// Entry of the boss list played at a boss level.
constexpr int BossTemplateIndex(int _level, int _count) {
  return _count > 0 ? static_cast<int>(((_level / 9) % _count + _count) % _count) : -1;
}
/// Entry of the regular list played at a regular level (level 1 plays entry 0); a boss level
/// skips its regular entry rather than postponing it.
constexpr int RegularTemplateIndex(int _level, int _count) {
  return _count > 0 ? static_cast<int>(((int64_t{_level} - 1) % _count + _count) % _count) : -1;
}
