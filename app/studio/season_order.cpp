/*
 * Finds the level number at which each authored house is first played, by walking the numbers
 * upward and asking the game's own level rules which house each one gets.
 */
#include "app/studio/season_order.h"

#include <algorithm>

#include "content/authored.h"
#include "game/level/level_rules.h"

namespace heist::app {

std::vector<SeasonSlot> SeasonOrder() {
  std::vector<const LevelData*> regular, boss;
  std::vector<SeasonSlot> out;
  for (const LevelData& level : content::Authored().levels.levels) {
    if (level.kind == LevelKind::Tutorial)
      out.push_back({&level, 0});
    else
      (level.kind == LevelKind::Boss ? boss : regular).push_back(&level);
  }
  const auto byOrder = [](const LevelData* a, const LevelData* b) { return a->order < b->order; };
  // The template rules answer with a position, which is used as an index into these sorted lists.
  std::sort(regular.begin(), regular.end(), byOrder);
  std::sort(boss.begin(), boss.end(), byOrder);
  const int nr = static_cast<int>(regular.size()), nb = static_cast<int>(boss.size());
  std::vector<bool> placedRegular(regular.size()), placedBoss(boss.size());
  // Numbers that repeat a placed house are passed over. The cap ends the walk if some house is
  // never chosen; that house is then missing from the result.
  for (int n = 1, left = nr + nb; left > 0 && n < 100000; ++n) {
    const bool isBoss = IsBossLevelNumber(n, true) && nb > 0;
    const int i = isBoss ? BossTemplateIndex(n, nb) : RegularTemplateIndex(n, nr);
    if (i < 0) continue;
    std::vector<bool>& placed = isBoss ? placedBoss : placedRegular;
    if (placed[static_cast<size_t>(i)]) continue;
    placed[static_cast<size_t>(i)] = true;
    out.push_back({(isBoss ? boss : regular)[static_cast<size_t>(i)], n});
    --left;
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const SeasonSlot& a, const SeasonSlot& b) { return a.number < b.number; });
  return out;
}

}  // namespace heist::app
