#pragma once
// The A/B cohort as stored in the settings asset: a variant number and five typed, named lists.
// The stored lists are the truth; run-time lookups are built from them by the A/B code.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace Velto {

template <class T>
class CohortSetting {
 public:
  CohortSetting() = default;
  CohortSetting(std::string _name, T _value) : name(std::move(_name)), value(std::move(_value)) {}
  CohortSetting(const CohortSetting&) = default;

  std::string name;
  T value{};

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
  Cohort() = default;
  /// A deep copy of the stored lists; lookups of the copy start empty.
  Cohort(const Cohort& cohortToCopy)
      : variantID(cohortToCopy.variantID),
        strings(cohortToCopy.strings),
        ints(cohortToCopy.ints),
        floats(cohortToCopy.floats),
        bools(cohortToCopy.bools),
        colors(cohortToCopy.colors) {}
  Cohort& operator=(const Cohort&) = default;

  int64_t variantID = 0;
  std::vector<CohortSetting_String> strings;
  std::vector<CohortSetting_Int> ints;
  std::vector<CohortSetting_Float> floats;
  std::vector<CohortSetting_Bool> bools;
  std::vector<CohortSetting_Color> colors;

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
