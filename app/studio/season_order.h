#pragma once
// The order in which a season meets the authored houses: each with the first level number that
// plays it (boss levels on, as the game starts). The studio's reports and the gallery share it.
#include <vector>

#include "content/level_data.h"

namespace heist::app {

struct SeasonSlot {
  const LevelData* data = nullptr;
  int number = 0;
};

/// Every authored house once, by its first level number (the tutorial at 0).
std::vector<SeasonSlot> SeasonOrder();

}  // namespace heist::app
