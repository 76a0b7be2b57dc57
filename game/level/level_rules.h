#pragma once
// The level-number rules shared by the controller, the generator and the content validator.

/// Boss levels are 5, 14, 23, ... (shown as 6, 15, 24, ...) while the boss switch is on.
constexpr bool IsBossLevelNumber(int _level, bool _bossSwitch) {
  return _bossSwitch && _level != 0 && (_level + 4) % 9 == 0;
}
/// A key lies on levels 2, 5, 8, ... (shown as 3, 6, 9, ...).
constexpr bool IsKeyLevelNumber(int _level) { return (_level + 1) % 3 == 0; }
/// Entry of the boss list played at a boss level.
constexpr int BossTemplateIndex(int _level, int _count) { return _count > 0 ? (_level / 9) % _count : -1; }
/// Entry of the regular list played at a regular level (level 1 plays entry 0); a boss level
/// skips its regular entry rather than postponing it.
constexpr int RegularTemplateIndex(int _level, int _count) {
  return _count > 0 ? ((_level - 1) % _count + _count) % _count : -1;
}
