#pragma once
// Checks the authored levels beyond their JSON shape: values in range, names that exist,
// geometry that holds together, loot, keys and the car within the thief's reach, and the set as
// a whole (a tutorial, non-empty regular and boss lists, key spots wherever a key can be placed).
// The game runs the same checks at start-up and refuses to start on a fault, unless these very
// files passed them before (content/check_stamp.h).
#include <iosfwd>
#include <string>
#include <vector>

#include "content/level_data.h"
#include "content/level_loader.h"
#include "content/theme_library.h"

/// Faults of one level on its own.
void CheckLevel(const LevelData& level, const MaterialLibrary& materials, const ThemeLibrary& themes,
                std::vector<ContentFault>& faults);
/// Faults of the set: exactly one tutorial, at least one regular and one boss level, one level
/// per play order, and key spots on every level that can be played as a key level.
void CheckLevelSet(const std::vector<LevelData>& levels, std::vector<ContentFault>& faults);

/// The content as the game uses it, with every fault found reading and checking it.
struct CheckedContent {
  MaterialLibrary materials;
  ThemeLibrary themes;
  std::vector<LevelData> levels;
  std::vector<ContentFault> faults;
  bool ok() const { return faults.empty(); }
};
/// Reads `<contentDir>/catalogues/materials.json`, `themes.json` and `<contentDir>/levels/*.json`
/// and checks them. With `checkEachLevel` false, only what reading finds and the set as a whole
/// are checked: for files known to have passed the checks of each level already.
CheckedContent LoadCheckedContent(const std::string& contentDir, bool checkEachLevel = true);

/// `heist validate-levels [CONTENT_DIR] [--stamp DIR]`: prints each fault, then a summary; 0 when
/// all is well, 2 otherwise. With `stampDir`, a clean check also leaves the content's mark there.
int RunValidateLevels(const std::string& contentDir, std::ostream& out, std::ostream& err,
                      const std::string& stampDir = {});
