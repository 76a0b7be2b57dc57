/*
 * Turns the typed setting lists into maps by name and answers lookups from those maps. The TryGet
 * and Get methods never look at the lists, so a cohort whose lists were filled, changed or copied
 * needs Initialize before its values can be found. ToString does the reverse: it reads the lists
 * and works without Initialize. The templates at the top hold the logic that the five value types
 * share.
 */
#include "sdk/ab_test/cohort.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "sdk/analytics/event_property.h"
#include "sdk/core/velto_sdk_log.h"

namespace Velto {
namespace {

using VeltoInternal::VeltoSDKLog;

template <class T>
void Fill(const std::vector<CohortSetting<T>>& list, std::map<std::string, T>& byName, const char* listName) {
  // Clearing first makes a second call a rebuild; names removed from the list would otherwise
  // remain in the map.
  byName.clear();
  // emplace does not overwrite an existing key, so for the settings a = 1 and a = 2 the map keeps
  // 1 and the second one only causes the warning.
  for (const CohortSetting<T>& setting : list)
    if (!byName.emplace(setting.name, setting.value).second)
      VeltoSDKLog::LogWarning(std::string("Cohort : Initialize : name = ") + setting.name + " occurs twice in " +
                              listName + "; the first one is used");
}

template <class T>
bool Find(const std::map<std::string, T>& byName, const std::string& name, T& value) {
  // On a miss the output argument is left untouched. Callers may therefore pass in a variable that
  // already holds their fallback.
  auto it = byName.find(name);
  if (it == byName.end()) return false;
  value = it->second;
  return true;
}

template <class T>
T GetOrNeutral(const std::map<std::string, T>& byName, const std::string& name, const char* operation, T neutral) {
  T value = neutral;
  if (Find(byName, name, value)) return value;
  VeltoSDKLog::LogWarning(std::string("Cohort : ") + operation + " : name = " + name + " not found");
  return neutral;
}

template <class T>
void Append(std::string& out, const std::vector<CohortSetting<T>>& list) {
  // The blank goes in front of each setting, so an empty list adds nothing to the text.
  for (const CohortSetting<T>& setting : list) {
    out += ' ';
    out += setting.ToString();
  }
}

}  // namespace

std::string CohortValueText(const std::string& value) { return value; }
std::string CohortValueText(int32_t value) { return std::to_string(value); }
std::string CohortValueText(float value) {
  // The shortest digits that read back, written without an exponent ("60", "0.0001").
  const std::string shortest = EventProperty::FloatText(value);
  // Text without an exponent is already in the wanted form. Otherwise the digits in front of the e
  // and the exponent tell how many decimals to print.
  const size_t e = shortest.find('e');
  if (e == std::string::npos) return shortest;
  const int exponent = std::atoi(shortest.c_str() + e + 1);
  int digits = 0;
  for (size_t i = 0; i < e; ++i) digits += std::isdigit(static_cast<unsigned char>(shortest[i])) ? 1 : 0;
  // For 1.5e-05 there are 2 digits and the exponent is -5, so 2 - 1 + 5 = 6 decimals give
  // 0.000015. For 1e+10 the result would be -10, which is raised to 0 and prints 10000000000.
  const int decimals = std::max(0, digits - 1 - exponent);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
  return buffer;
}
std::string CohortValueText(bool value) { return value ? "True" : "False"; }
std::string CohortValueText(const engine::Color& value) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(value.r),
                static_cast<double>(value.g), static_cast<double>(value.b), static_cast<double>(value.a));
  return buffer;
}

Cohort::Cohort(const Cohort& cohortToCopy)
    : variantID(cohortToCopy.variantID),
      strings(cohortToCopy.strings),
      ints(cohortToCopy.ints),
      floats(cohortToCopy.floats),
      bools(cohortToCopy.bools),
      colors(cohortToCopy.colors) {}

Cohort& Cohort::operator=(const Cohort& cohortToCopy) {
  // Self-assignment returns early and so keeps the lookups, unlike an assignment from another
  // cohort.
  if (this == &cohortToCopy) return *this;
  variantID = cohortToCopy.variantID;
  strings = cohortToCopy.strings;
  ints = cohortToCopy.ints;
  floats = cohortToCopy.floats;
  bools = cohortToCopy.bools;
  colors = cohortToCopy.colors;
  // The old maps describe the lists just replaced; kept, they would answer with values this cohort
  // no longer has.
  stringByName.clear();
  intByName.clear();
  floatByName.clear();
  boolByName.clear();
  colorByName.clear();
  return *this;
}

void Cohort::Initialize() {
  Fill(strings, stringByName, "strings");
  Fill(ints, intByName, "ints");
  Fill(floats, floatByName, "floats");
  Fill(bools, boolByName, "bools");
  Fill(colors, colorByName, "colors");
}

bool Cohort::TryGetString(const std::string& name, std::string& value) const { return Find(stringByName, name, value); }
bool Cohort::TryGetInt(const std::string& name, int32_t& value) const { return Find(intByName, name, value); }
bool Cohort::TryGetFloat(const std::string& name, float& value) const { return Find(floatByName, name, value); }
bool Cohort::TryGetBool(const std::string& name, bool& value) const { return Find(boolByName, name, value); }
bool Cohort::TryGetColor(const std::string& name, engine::Color& value) const { return Find(colorByName, name, value); }

std::string Cohort::GetString(const std::string& name) const {
  return GetOrNeutral(stringByName, name, "GetString", std::string());
}
int32_t Cohort::GetInt(const std::string& name) const { return GetOrNeutral(intByName, name, "GetInt", int32_t{0}); }
float Cohort::GetFloat(const std::string& name) const { return GetOrNeutral(floatByName, name, "GetFloat", 0.0f); }
bool Cohort::GetBool(const std::string& name) const { return GetOrNeutral(boolByName, name, "GetBool", false); }
engine::Color Cohort::GetColor(const std::string& name) const {
  // White is the neutral colour here, so a missing name does not tint or hide what it is applied
  // to.
  return GetOrNeutral(colorByName, name, "GetColor", engine::Color::White());
}

std::string Cohort::ToString() const {
  std::string out = "[Cohort : Variant ID = " + std::to_string(variantID) + "]";
  Append(out, strings);
  Append(out, ints);
  Append(out, floats);
  Append(out, bools);
  Append(out, colors);
  return out;
}

}  // namespace Velto
