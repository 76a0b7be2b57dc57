#pragma once
// One skin of a catalogue: its model, the female variant, and whether it is unlocked.
#include "game/state/variables.h"
#include "platform/scene.h"

enum class SkinCategory { normal = 0, rare = 1 };

struct Skin_Data {
  engine::PrefabRef skin;
  engine::PrefabRef skinVariant;        // for a female thief; null when the skin has none
  Variable_Bool* relatedVar = nullptr;  // true when unlocked
  SkinCategory currentCategory = SkinCategory::normal;
  bool cantBuyWithMoney = false;  // neither the random unlock nor the chest may give it

  /// The model to build: the variant when there is one and the controller's `isMale` is false.
  engine::PrefabRef Skin() const;
};
