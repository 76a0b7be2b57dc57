/*
 * Looks up the worn skin in the catalogue and works out the unlock price from how much of a
 * category is owned.
 */
#include "game/state/manager_skin.h"

#include <algorithm>
#include <cassert>

const Skin_Data& Manager_Skin::GetPlayerSkin() const {
  // The fallback below needs at least one skin, since front() on an empty list is undefined.
  assert(!listOfAllSkins.empty());
  const int index = playerSkinChoice ? playerSkinChoice->runtimeValue : 0;
  if (index < 0 || index >= static_cast<int>(listOfAllSkins.size())) return listOfAllSkins.front();
  return listOfAllSkins[static_cast<size_t>(index)];
}

int32_t Manager_Skin::GetCategoryPrice(SkinCategory _required) const {
  int total = 0, unlocked = 0;
  for (const Skin_Data& s : listOfAllSkins) {
    if (s.currentCategory != _required) continue;
    ++total;
    // A skin without a variable counts in the total but never as unlocked.
    if (s.relatedVar && s.relatedVar->runtimeValue) ++unlocked;
  }
  // An empty category has nothing unlocked: its price is the base price.
  const float ratio =
      total > 0 ? std::clamp(static_cast<float>(unlocked) / static_cast<float>(total), 0.0f, 1.0f) : 0.0f;
  const float base = static_cast<float>(GetBasePrice(_required));
  const float end = static_cast<float>(GetEndPrice(_required));
  const auto price = static_cast<int32_t>(base + (end - base) * ratio);
  // With base 1000, end 5000 and one of three unlocked, price is 2333 and the integer division
  // brings it to 2000.
  return price / 500 * 500;
}

int Manager_Skin::UnlockCount() const {
  return static_cast<int>(std::count_if(listOfAllSkins.begin(), listOfAllSkins.end(),
                                        [](const Skin_Data& s) { return s.relatedVar && s.relatedVar->runtimeValue; }));
}
