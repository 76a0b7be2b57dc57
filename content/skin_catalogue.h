#pragma once
// The skin catalogues as authored (content/catalogues/skins.json): characters with female
// variants and one special skin, bags and cars, each a list of coloured primitive models.
#include <string>
#include <vector>

#include "content/level_data.h"
#include "game/state/manager_skin.h"

struct SkinEntry {
  std::string id;  // names the skin's saved unlocked flag, "Skin_<kind>_<id>"
  std::string name;
  SkinCategory category = SkinCategory::normal;
  bool cantBuyWithMoney = false;
  engine::Color body, accent;
  bool hasFemale = false;
  engine::Color femaleBody;
};

struct SkinKind {
  std::string kind;  // "characters", "bags", "cars"
  int basePrice = 0, endPrice = 0;
  std::vector<SkinEntry> skins;
};

struct SkinCatalogueData {
  SkinKind characters, bags, cars;
};

/// Reads and checks the catalogues: every kind has skins, ids are unique within a kind, prices
/// are positive with the end price not below the base price, and exactly one character skin is
/// the special one that money cannot buy. Faults name the file and the field.
bool ReadSkinCatalogues(const std::string& path, SkinCatalogueData& out, std::vector<ContentFault>& faults);

/// The three catalogues of the current world, with their shared variables: the worn index
/// ("CharacterSkin", "BagSkin", "CarSkin", starting at 0) and one unlocked flag per skin (the
/// first starts unlocked).
struct SkinCatalogues {
  Manager_Skin* characters = nullptr;
  Manager_Skin* bags = nullptr;
  Manager_Skin* cars = nullptr;
  /// Every variable made, for the save list.
  std::vector<Variables_Behaviour*> variables;
};
SkinCatalogues InstallSkinCatalogues(const SkinCatalogueData& data);

/// Physics layers the models use.
constexpr int kThiefBodyLayer = 12;
constexpr int kCarTriggerLayer = 15;
