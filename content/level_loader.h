#pragma once
// Reads authored houses (content/levels/*.json, docs/levels.md) and the material library.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/level_data.h"

/// The shared materials of the content, by name. A name always gives the same material object,
/// so loot that names one material shares it across levels (the generator copies it once).
class MaterialLibrary {
 public:
  void Add(const MaterialData& data);
  bool Has(const std::string& name) const { return data_.count(name) > 0; }
  const std::map<std::string, MaterialData>& entries() const { return data_; }

 private:
  std::map<std::string, MaterialData> data_;
};

/// Reads the material library; faults name the file and the field.
bool ReadMaterialLibrary(const std::string& path, MaterialLibrary& out, std::vector<ContentFault>& faults);
/// Parses one level from JSON text; every missing, unknown or mistyped field is a fault. Returns
/// false when the level cannot be used.
bool ParseLevel(const std::string& jsonText, const std::string& file, LevelData& out,
                std::vector<ContentFault>& faults);
bool ReadLevelFile(const std::string& path, LevelData& out, std::vector<ContentFault>& faults);

/// Every level of a directory, in file-name order.
std::vector<LevelData> ReadLevelDirectory(const std::string& dir, std::vector<ContentFault>& faults);

/// Where the authored content lives: the source tree's content/.
std::string ContentDirectory();
