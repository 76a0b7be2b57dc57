#pragma once
// Drafts of houses for a designer: rooms, doors, furniture, loot, key spots, patrols, cameras and
// the front yard, in a theme's furniture and palette, laid out in one of a few ways through
// (an open plan, a corridor, a wing behind the rooms, a camera-watched hall). Every draft passes
// the level checks; a designer keeps, edits or throws it away.
#include <cstdint>
#include <string>
#include <vector>

#include "content/level_data.h"
#include "content/level_loader.h"
#include "content/theme_library.h"

enum class HouseSize { Small, Medium, Large };
enum class HouseLayout { Open, Corridor, Wing, Hall };

struct HouseRequest {
  std::string theme;
  uint32_t seed = 0;
  HouseSize size = HouseSize::Medium;
  /// Chosen from the seed unless set.
  bool layoutGiven = false;
  HouseLayout layout = HouseLayout::Open;
  LevelKind kind = LevelKind::Regular;
  int order = 100;
  std::string name;  // empty: made from the theme and the seed
};

bool ParseHouseSize(const std::string& text, HouseSize& out);
bool ParseHouseLayout(const std::string& text, HouseLayout& out);
const char* HouseLayoutName(HouseLayout layout);

/// A valid draft, or false with `error` set (an unknown theme, or no valid draft after many
/// tries; the faults of the last try are in `faults`).
bool GenerateHouse(const HouseRequest& request, const MaterialLibrary& materials, const ThemeLibrary& themes,
                   LevelData& out, std::string& error, std::vector<ContentFault>& faults);

/// The level as the JSON of its file (docs/levels.md), one entry a line.
std::string LevelToJson(const LevelData& level);

/// `heist generate-level --theme T --seed N [--size S] [--layout L] [--kind K] --out FILE`.
int RunGenerateLevel(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
