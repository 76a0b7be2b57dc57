#pragma once
// Strict reading of authored JSON: every field is looked for by name, every fault is recorded
// with its JSON path, and fields nobody asked for are reported as unknown (a typo would
// otherwise be silently ignored).
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/level_data.h"

/// A JSON file read whole and parsed; a file that cannot be read or parsed is a fault on it.
std::optional<nlohmann::json> ReadJsonFile(const std::string& path, std::vector<ContentFault>& faults);
/// The same for text already in memory, `file` naming it in the fault.
std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& file,
                                            std::vector<ContentFault>& faults);

class JsonFields {
 public:
  JsonFields(std::string file, std::vector<ContentFault>& faults) : file_(std::move(file)), faults_(faults) {}

  /// The level name put on every later fault.
  void SetLevelName(std::string name) { level_ = std::move(name); }
  void Fault(const std::string& field, const std::string& message);
  int faultCount() const { return count_; }

  /// An object's member by name; a missing required member is a fault. Null when absent.
  const nlohmann::json* Member(const nlohmann::json& object, const std::string& path, const char* key, bool required);
  /// Reports members of `object` not in `known`.
  void RejectUnknown(const nlohmann::json& object, const std::string& path, std::initializer_list<const char*> known);
  bool IsObject(const nlohmann::json& value, const std::string& path);
  bool IsArray(const nlohmann::json& value, const std::string& path);

  // Typed reads: true when the value is there and of the right type; `out` keeps its default
  // otherwise. A missing optional field is not a fault. Numbers lie within -1000000..1000000.
  bool String(const nlohmann::json& obj, const std::string& path, const char* key, std::string& out, bool required);
  bool Number(const nlohmann::json& obj, const std::string& path, const char* key, float& out, bool required);
  bool Integer(const nlohmann::json& obj, const std::string& path, const char* key, int& out, bool required);
  bool Bool(const nlohmann::json& obj, const std::string& path, const char* key, bool& out, bool required);
  /// [x, z] pair.
  bool Vec2(const nlohmann::json& obj, const std::string& path, const char* key, engine::Vector2& out, bool required);
  /// [x, y, z]; with `allowFloorPair` also [x, z] meaning y = 0.
  bool Vec3(const nlohmann::json& obj, const std::string& path, const char* key, engine::Vector3& out, bool required,
            bool allowFloorPair = false);
  bool Vec3Value(const nlohmann::json& value, const std::string& path, engine::Vector3& out, bool allowFloorPair);
  /// [r, g, b] or [r, g, b, a], each 0..1.
  bool Colour(const nlohmann::json& obj, const std::string& path, const char* key, engine::Color& out, bool required);

  static std::string Join(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }
  static std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

 private:
  std::string file_;
  std::string level_;
  std::vector<ContentFault>& faults_;
  int count_ = 0;
};
