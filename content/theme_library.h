#pragma once
// The themes houses are built in (content/catalogues/themes.json): for each, the furniture and
// loot models it is furnished with, its palette (material names) and its surroundings, and the
// catalogue of every furniture and loot model with the size and look it has by default.
#include <map>
#include <string>
#include <vector>

#include "content/level_data.h"
#include "content/level_loader.h"

/// A furniture or loot model: its default size, whether it blocks (furniture only), and the
/// primitive and material it is drawn with where the model itself is not drawn.
struct ModelKind {
  std::string model;  // e.g. "furn_sofa", "loot_tv"
  engine::Vector3 size{1, 1, 1};
  std::string mesh = "box";
  std::string material;
  bool solid = true;
  /// Furniture loot may stand on (a table, a counter): the generator puts loot on top of it.
  bool surface = false;
};

struct ThemeSurroundings {
  std::string ground;    // material of the land round the plot
  std::string pavement;  // material of the pavement in front
  bool road = true;      // a road runs past the front
  std::vector<std::string> props;  // surroundings models (prop_*), in the order they are used
};

struct ThemeData {
  std::string name;   // as levels name it, e.g. "suburban"
  std::string title;  // e.g. "Suburban Home"
  // Palette, as material names.
  std::string yard, outerWall, innerWall, roof, fence;
  std::vector<std::string> roomFloors;
  std::vector<std::string> furniture;    // furniture models this theme is furnished with
  std::vector<std::string> loot;         // ordinary loot models
  std::vector<std::string> specialLoot;  // loot models for the glowing special items
  ThemeSurroundings surroundings;
};

class ThemeLibrary {
 public:
  const ThemeData* Theme(const std::string& name) const;
  const ModelKind* Furniture(const std::string& model) const;
  const ModelKind* Loot(const std::string& model) const;
  const std::map<std::string, ThemeData>& themes() const { return themes_; }
  const std::map<std::string, ModelKind>& furniture() const { return furniture_; }
  const std::map<std::string, ModelKind>& loot() const { return loot_; }
  /// "a, b, c": for messages that list what is known.
  template <class T>
  static std::string Names(const std::map<std::string, T>& m) {
    std::string s;
    for (const auto& [name, v] : m) s += (s.empty() ? "" : ", ") + name;
    return s;
  }

  std::map<std::string, ThemeData> themes_;
  std::map<std::string, ModelKind> furniture_;
  std::map<std::string, ModelKind> loot_;
};

/// Reads the theme catalogue; every material it names must be in `materials`, every model a
/// theme lists must be catalogued. Faults name the file and the field.
bool ReadThemeLibrary(const std::string& path, const MaterialLibrary& materials, ThemeLibrary& out,
                      std::vector<ContentFault>& faults);
