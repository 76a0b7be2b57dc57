/*
 * Turns JSON text into typed C++ values, and what is wrong with it into ContentFaults that name
 * the file, level and path. ParseJsonText yields the document or a fault; JsonFields then reads
 * fields out of it, each typed read finding its value through Member, checking type and range, and
 * writing `out` only when both pass. Reading goes on after a fault, so one run can report many.
 * The fault list belongs to the caller and can be shared between readers, while the count is the
 * reader's own.
 */
#include "content/json_fields.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/json_text.h"

using nlohmann::json;

// Empty parts are dropped with their separators: a fault on a whole file reads `a.json: cannot be
// read`, one on a field `a.json: level "Villa": loot[2].material: missing (required)`.
std::string ContentFault::ToString() const {
  std::string text = file;
  if (!level.empty()) text += ": level \"" + level + "\"";
  if (!field.empty()) text += ": " + field;
  return text + ": " + message;
}

std::optional<json> ParseJsonText(const std::string& text, const std::string& file, std::vector<ContentFault>& faults) {
  std::string error;
  std::optional<json> parsed = engine::ParseJson(text, error);
  // Level and field stay empty because nothing in the document has been read yet that could name
  // them.
  if (!parsed) faults.push_back({file, "", "", error});
  return parsed;
}

std::optional<json> ReadJsonFile(const std::string& path, std::vector<ContentFault>& faults) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    faults.push_back({path, "", "", "cannot be read"});
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseJsonText(text.str(), path, faults);
}

// Counts beside the list because `faults_` may already hold faults of other files; a caller asks
// faultCount(), not the list's size, whether this document passed. The level name is the one known
// at this moment, so faults raised before SetLevelName carry none.
void JsonFields::Fault(const std::string& field, const std::string& message) {
  faults_.push_back({file_, level_, field, message});
  ++count_;
}

// A non-object gives null without a fault, even for a required key, so callers test IsObject first
// and the wrong type is reported once rather than once per field. A member holding JSON null
// counts as present and is left to the typed read to refuse. The pointer leads into `object`, so
// it must not outlive the document.
const json* JsonFields::Member(const json& object, const std::string& path, const char* key, bool required) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  if (it == object.end()) {
    if (required) Fault(Join(path, key), "missing (required)");
    return nullptr;
  }
  return &*it;
}

// Names are compared exactly, so "Loot" is unknown where "loot" is expected. Each stray member
// gets its own fault, listing the accepted names.
void JsonFields::RejectUnknown(const json& object, const std::string& path, std::initializer_list<const char*> known) {
  if (!object.is_object()) return;
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool found = false;
    for (const char* k : known) found = found || it.key() == k;
    if (!found) {
      std::string list;
      for (const char* k : known) list += std::string(list.empty() ? "" : ", ") + k;
      Fault(Join(path, it.key().c_str()), "unknown field (expected one of: " + list + ")");
    }
  }
}

bool JsonFields::IsObject(const json& value, const std::string& path) {
  if (value.is_object()) return true;
  Fault(path, std::string("must be an object, got ") + value.type_name());
  return false;
}

bool JsonFields::IsArray(const json& value, const std::string& path) {
  if (value.is_array()) return true;
  Fault(path, std::string("must be an array, got ") + value.type_name());
  return false;
}

bool JsonFields::String(const json& obj, const std::string& path, const char* key, std::string& out, bool required) {
  const json* v = Member(obj, path, key, required);
  if (!v) return false;
  if (!v->is_string()) {
    Fault(Join(path, key), std::string("must be a string, got ") + v->type_name());
    return false;
  }
  out = v->get<std::string>();
  return true;
}

namespace {
// Authored sizes, positions and angles are tens or hundreds; the same bound as whole numbers keeps
// every later sum and grid index well inside float and int range.
constexpr double kNumberLimit = 1000000;
// The type test comes first because get<double>() throws on a string, array or object. Both ends
// of the range are accepted.
bool FiniteNumber(const json& v) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  return std::isfinite(d) && std::abs(d) <= kNumberLimit;
}
}  // namespace

bool JsonFields::Number(const json& obj, const std::string& path, const char* key, float& out, bool required) {
  const json* v = Member(obj, path, key, required);
  if (!v) return false;
  if (!FiniteNumber(*v)) {
    Fault(Join(path, key), v->is_number() ? "out of range (within ±1000000), got " + v->dump()
                                          : std::string("must be a number, got ") + v->type_name());
    return false;
  }
  out = v->get<float>();
  return true;
}

bool JsonFields::Integer(const json& obj, const std::string& path, const char* key, int& out, bool required) {
  const json* v = Member(obj, path, key, required);
  if (!v) return false;
  // The test is on how the number is stored, not on its value: 3.0 is held as floating point and
  // refused, though it is whole.
  if (!v->is_number_integer()) {
    Fault(Join(path, key), std::string("must be a whole number, got ") + v->dump());
    return false;
  }
  const int64_t value = v->get<int64_t>();
  if (value < -1000000 || value > 1000000) {
    Fault(Join(path, key), "out of range (-1000000..1000000)");
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

bool JsonFields::Bool(const json& obj, const std::string& path, const char* key, bool& out, bool required) {
  const json* v = Member(obj, path, key, required);
  if (!v) return false;
  if (!v->is_boolean()) {
    Fault(Join(path, key), std::string("must be true or false, got ") + v->dump());
    return false;
  }
  out = v->get<bool>();
  return true;
}

bool JsonFields::Vec2(const json& obj, const std::string& path, const char* key, engine::Vector2& out, bool required) {
  const json* v = Member(obj, path, key, required);
  if (!v) return false;
  // The order matters: indexing a const array past its end is undefined, so the type and length
  // are settled before the elements are looked at.
  if (!v->is_array() || v->size() != 2 || !FiniteNumber((*v)[0]) || !FiniteNumber((*v)[1])) {
    Fault(Join(path, key), "must be [x, z] (two numbers within ±1000000), got " + v->dump());
    return false;
  }
  out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
  return true;
}

// Takes the value itself rather than an object and key, so that elements of an array, such as the
// points of a path, can be read too; Vec3 looks up the member and hands it on.
bool JsonFields::Vec3Value(const json& v, const std::string& path, engine::Vector3& out, bool allowFloorPair) {
  const bool pair = allowFloorPair && v.is_array() && v.size() == 2;
  bool ok = v.is_array() && (v.size() == 3 || pair);
  if (ok)
    for (const json& n : v) ok = ok && FiniteNumber(n);
  if (!ok) {
    Fault(path,
          std::string(allowFloorPair ? "must be [x, y, z] or [x, z] (numbers within ±1000000)"
                                 : "must be [x, y, z] (three numbers within ±1000000)") +
              ", got " + v.dump());
    return false;
  }
  // A floor pair is x and z, so [3, 5] becomes (3, 0, 5), while [3, 1, 5] keeps its own height.
  out = pair ? engine::Vector3(v[0].get<float>(), 0, v[1].get<float>())
             : engine::Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  return true;
}

bool JsonFields::Vec3(const json& obj, const std::string& path, const char* key, engine::Vector3& out, bool required,
                      bool allowFloorPair) {
  const json* v = Member(obj, path, key, required);
  if (!v) return false;
  return Vec3Value(*v, Join(path, key), out, allowFloorPair);
}

bool JsonFields::Colour(const json& obj, const std::string& path, const char* key, engine::Color& out, bool required) {
  const json* v = Member(obj, path, key, required);
  if (!v) return false;
  bool ok = v->is_array() && (v->size() == 3 || v->size() == 4);
  if (ok)
    for (const json& n : *v) ok = ok && FiniteNumber(n) && n.get<double>() >= 0 && n.get<double>() <= 1;
  if (!ok) {
    Fault(Join(path, key), "must be [r, g, b] or [r, g, b, a] with each from 0 to 1, got " + v->dump());
    return false;
  }
  // Without a fourth number the colour is opaque: [0.2, 0.4, 0.6] gets alpha 1.
  out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(),
         v->size() == 4 ? (*v)[3].get<float>() : 1.0f};
  return true;
}
