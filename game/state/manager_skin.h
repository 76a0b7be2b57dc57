#pragma once
// A skin catalogue (characters, bags or cars): the skins in display order, the worn one, and the
// price of the shop's random unlock.
#include <vector>

#include "game/state/skin_data.h"
#include "game/state/variables.h"
#include "platform/resources.h"

class Manager_Skin : public engine::DataAsset {
 public:
  Variable_Int* playerSkinChoice = nullptr;  // index of the worn skin; saved with the game
  int32_t normalCategoryyBasePrice = 0;      // price while nothing of a category is unlocked
  int32_t normalCategoryEndPrice = 0;        // price the unlock tends to as the category fills
  std::vector<Skin_Data> listOfAllSkins;

  /// The worn skin. A saved index outside the catalogue (an older save, a shrunk catalogue)
  /// falls back to the first skin, which is owned from the start.
  const Skin_Data& GetPlayerSkin() const;
  /// base + (end - base) * unlocked/total of the category, truncated, then rounded down to a
  /// multiple of 500.
  int32_t GetCategoryPrice(SkinCategory _required) const;
  int UnlockCount() const;
  /// A second skin besides the one owned from the start is unlocked.
  bool HasUnlockedOneSkin() const { return UnlockCount() >= 2; }

 private:
  int32_t GetBasePrice(SkinCategory _request) const { return normalCategoryyBasePrice; }
  int32_t GetEndPrice(SkinCategory _request) const { return normalCategoryEndPrice; }
};
