#pragma once
// The A/B cohort: a variant number and five typed, named lists of settings. The stored lists are
// the truth; the lookups are built from them by Initialize, once per cohort built at run time.
// Cohorts in the settings asset are templates and are never initialised.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/math.h"

namespace Velto {

/// The text of a setting's value as cohort texts show it: "True"/"False", decimal numbers (the
/// shortest float text that reads back), colours as "RGBA(r, g, b, a)" with three decimals.
std::string CohortValueText(const std::string& value);
std::string CohortValueText(int32_t value);
std::string CohortValueText(float value);
std::string CohortValueText(bool value);
std::string CohortValueText(const engine::Color& value);

template <class T>
class CohortSetting {
 public:
  CohortSetting() = default;
  CohortSetting(std::string _name, T _value) : name(std::move(_name)), value(std::move(_value)) {}
  CohortSetting(const CohortSetting&) = default;
  CohortSetting& operator=(const CohortSetting&) = default;

  /// The key of the remote value.
  std::string name;
  T value{};

  /// "[Setting : name = <name> | value = <value text>]".
  std::string ToString() const { return "[Setting : name = " + name + " | value = " + CohortValueText(value) + "]"; }

  template <class V>
  void VisitFields(V& v) {
    v("name", name);
    v("value", value);
  }
};

using CohortSetting_String = CohortSetting<std::string>;
using CohortSetting_Int = CohortSetting<int32_t>;
using CohortSetting_Float = CohortSetting<float>;
using CohortSetting_Bool = CohortSetting<bool>;
using CohortSetting_Color = CohortSetting<engine::Color>;

class Cohort {
 public:
  /// Variant 0, no settings.
  Cohort() = default;
  /// A copy of the variant and of every stored setting, in order. The lookups of the copy start
  /// empty, as for any cohort built from lists: call Initialize before looking values up.
  Cohort(const Cohort& cohortToCopy);
  /// The same as the copy constructor: lists copied, lookups emptied.
  Cohort& operator=(const Cohort& cohortToCopy);
  /// Moves keep the lookups.
  Cohort(Cohort&&) = default;
  Cohort& operator=(Cohort&&) = default;

  int64_t variantID = 0;
  std::vector<CohortSetting_String> strings;
  std::vector<CohortSetting_Int> ints;
  std::vector<CohortSetting_Float> floats;
  std::vector<CohortSetting_Bool> bools;
  std::vector<CohortSetting_Color> colors;

  // Lookups of the lists; not stored.
  std::map<std::string, std::string> stringByName;
  std::map<std::string, int32_t> intByName;
  std::map<std::string, float> floatByName;
  std::map<std::string, bool> boolByName;
  std::map<std::string, engine::Color> colorByName;

  /// Fills the lookups from the lists: strings, ints, floats, bools, colours, each first to last.
  /// A name given twice within one type is a fault of the asset: the first one counts, and a
  /// warning names the other. Calling it again rebuilds the lookups.
  void Initialize();

  // The value of `name` in the lookup of that type only (exact, case-sensitive); false when absent.
  bool TryGetString(const std::string& name, std::string& value) const;
  bool TryGetInt(const std::string& name, int32_t& value) const;
  bool TryGetFloat(const std::string& name, float& value) const;
  bool TryGetBool(const std::string& name, bool& value) const;
  bool TryGetColor(const std::string& name, engine::Color& value) const;

  // The value of `name`; when absent a warning ("Cohort : GetInt : name = x not found") and the
  // neutral value: "", 0, 0.0, false, opaque white.
  std::string GetString(const std::string& name) const;
  int32_t GetInt(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  bool GetBool(const std::string& name) const;
  engine::Color GetColor(const std::string& name) const;

  /// "[Cohort : Variant ID = <id>]" then, for every setting in the order of Initialize, a blank
  /// and the setting's text.
  std::string ToString() const;

  template <class V>
  void VisitFields(V& v) {
    v("variantID", variantID);
    v("strings", strings);
    v("ints", ints);
    v("floats", floats);
    v("bools", bools);
    v("colors", colors);
  }
};

}  // namespace Velto
