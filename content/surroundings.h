#pragma once
// The neighbourhood a house stands in: the street in front with its pavements, and the
// neighbours' lots beside, behind and across the street, dressed for the house's theme. It is
// scenery only: no collider, nothing the rules see, and it reaches as far as any camera looks.
#include <string>

#include "content/level_data.h"
#include "content/theme_library.h"
#include "platform/game_object.h"

/// "suburb", "city" or "garden": the setting that suits the house's theme, as its catalogue
/// entry (`theme`, when there is one) describes the land round it: off the road a garden; paved
/// round, or among shopfronts, a city street; else a suburb.
std::string SurroundingsTheme(const LevelData& level, const ThemeSurroundings* theme = nullptr);

/// Builds the surroundings of `level` under `parent`, in the level's space.
void BuildSurroundings(engine::GameObject* parent, const LevelData& level, const ThemeSurroundings* theme = nullptr);

/// The pattern of a room's floor laid over it: boards, tiles or a rug, by its material. Scenery
/// only, like the surroundings.
void DressRoomFloor(engine::GameObject* parent, const LevelRoom& room, const engine::Color& floorColour);

/// Where the street runs in front of the house: the middle of the road (z) and its half width.
struct Street {
  float middleZ = 0;
  float halfWidth = 0;
};
Street StreetOf(const LevelData& level);
