#pragma once
// The authored content files, read and checked once per process, and installed into each world.
#include <vector>

#include "content/game_state.h"
#include "content/level_template.h"
#include "content/level_validator.h"
#include "content/skin_catalogue.h"

namespace heist::content {

/// Everything read from content/: levels, materials, skins, variables, and every fault found.
struct AuthoredContent {
  CheckedContent levels;
  SkinCatalogueData skins;
  GameStateData state;
  /// The houses' own checks were spared: these files passed them before (content/check_stamp.h).
  bool checkedBefore = false;
  std::vector<ContentFault> faults() const;
};

/// Reads the content folder on first use; later calls return the same data.
const AuthoredContent& Authored();

/// What the current world holds of the content: variables, save root, catalogues, level
/// templates. Made on first use in each world and shared by every scene of that world, as data
/// assets are.
struct InstalledContent {
  GameState state;
  SkinCatalogues skins;
  LevelTemplates levels;
};
InstalledContent& Installed();

}  // namespace heist::content
