// Cohorts: typed lookups by exact name, the neutral values and their one warning, copies that
// start without lookups, duplicate names, and the text forms.
#include "sdk/ab_test/cohort.h"

#include <functional>

#include <gtest/gtest.h>

#include "platform/log.h"

using engine::Color;
using Velto::Cohort;

namespace {

// One setting of each type, each under its own name.
Cohort Sample() {
  // The lists are filled but Initialize is not called, so a test that looks names up must call it
  // first. ToString works on the result as it is.
  Cohort c;
  c.variantID = 12;
  c.strings = {{"variant", "B"}};
  c.ints = {{"lives", -3}};
  c.floats = {{"delay", 1.5f}};
  c.bools = {{"keys", true}};
  c.colors = {{"Background", Color(1, 0.5f, 0, 1)}};
  return c;
}

// The five typed lookups, each answering whether `name` was found.
struct Lookup {
  const char* type;
  const char* presentName;
  // The value read is dropped; the answer is only whether the name was found under this type.
  std::function<bool(const Cohort&, const std::string&)> tryGet;
  // Goes through the Get form, which logs a warning for an absent name, so the caller can count
  // the lines it causes.
  std::function<void(const Cohort&, const std::string&)> getNeutral;  // expects the neutral value
  // The method name as it stands in the warning, such as "Cohort : GetInt : name = unknown not
  // found".
  const char* operation;
};

// The order matters in one place: the copy test picks the int row as kLookups[1]. A new row also
// adds its present name to the absent names of the other rows.
const Lookup kLookups[] = {
    {"string", "variant",
     [](const Cohort& c, const std::string& n) {
       std::string v;
       return c.TryGetString(n, v);
     },
     [](const Cohort& c, const std::string& n) { EXPECT_EQ(c.GetString(n), ""); }, "GetString"},
    {"int", "lives",
     [](const Cohort& c, const std::string& n) {
       int32_t v;
       return c.TryGetInt(n, v);
     },
     [](const Cohort& c, const std::string& n) { EXPECT_EQ(c.GetInt(n), 0); }, "GetInt"},
    {"float", "delay",
     [](const Cohort& c, const std::string& n) {
       float v;
       return c.TryGetFloat(n, v);
     },
     [](const Cohort& c, const std::string& n) { EXPECT_EQ(c.GetFloat(n), 0.0f); }, "GetFloat"},
    {"bool", "keys",
     [](const Cohort& c, const std::string& n) {
       bool v;
       return c.TryGetBool(n, v);
     },
     [](const Cohort& c, const std::string& n) { EXPECT_FALSE(c.GetBool(n)); }, "GetBool"},
    {"color", "Background",
     [](const Cohort& c, const std::string& n) {
       Color v;
       return c.TryGetColor(n, v);
     },
     [](const Cohort& c, const std::string& n) { EXPECT_EQ(c.GetColor(n), Color::White()); }, "GetColor"},
};

TEST(CohortLookup, PresentValuesReadBackByType) {
  Cohort c = Sample();
  c.Initialize();
  std::string s;
  int32_t i = 0;
  float f = 0;
  bool b = false;
  Color col;
  ASSERT_TRUE(c.TryGetString("variant", s));
  ASSERT_TRUE(c.TryGetInt("lives", i));
  ASSERT_TRUE(c.TryGetFloat("delay", f));
  ASSERT_TRUE(c.TryGetBool("keys", b));
  ASSERT_TRUE(c.TryGetColor("Background", col));
  EXPECT_EQ(s, "B");
  EXPECT_EQ(i, -3);
  EXPECT_EQ(f, 1.5f);
  EXPECT_TRUE(b);
  EXPECT_EQ(col, Color(1, 0.5f, 0, 1));
  // Capturing starts after the TryGet calls, so the empty log below speaks for the Get forms
  // alone: a name that is found must not warn.
  engine::LogCapture log;
  EXPECT_EQ(c.GetString("variant"), "B");
  EXPECT_EQ(c.GetInt("lives"), -3);
  EXPECT_EQ(c.GetFloat("delay"), 1.5f);
  EXPECT_TRUE(c.GetBool("keys"));
  EXPECT_EQ(c.GetColor("Background"), Color(1, 0.5f, 0, 1));
  EXPECT_TRUE(log.Lines().empty());
}

TEST(CohortLookup, MissingNamesWrongTypesAndOtherCaseGiveTheNeutralValueWithOneWarning) {
  Cohort c = Sample();
  c.Initialize();
  // Each type is tried with seven absent names: two made-up ones, its own name in capitals and the
  // four names of the other types. For int these include "livesX", "LIVES" and "keys".
  for (const Lookup& lookup : kLookups) {
    // Another type's name, an unknown name, and the present name in another case.
    std::vector<std::string> absent = {"unknown", std::string(lookup.presentName) + "X"};
    std::string upper = lookup.presentName;
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // A name already in capitals would be present, so it must not join the absent ones.
    if (upper != lookup.presentName) absent.push_back(upper);
    for (const Lookup& other : kLookups)
      if (&other != &lookup) absent.push_back(other.presentName);
    for (const std::string& name : absent) {
      SCOPED_TRACE(std::string(lookup.type) + " " + name);
      // A new capture for each name keeps the count below at the warnings of this name alone.
      engine::LogCapture log;
      EXPECT_FALSE(lookup.tryGet(c, name));
      EXPECT_TRUE(log.Lines().empty()) << "TryGet never warns";
      lookup.getNeutral(c, name);
      // Stops the test here if the count is wrong, since the next lines index the first log line.
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_EQ(log.Lines()[0].severity, engine::LogSeverity::Warning);
      EXPECT_EQ(log.Lines()[0].text, std::string("Cohort : ") + lookup.operation + " : name = " + name + " not found");
    }
  }
}

TEST(CohortLookup, TryGetLeavesTheOutValueAloneWhenAbsent) {
  Cohort c = Sample();
  c.Initialize();
  // Four unequal channels, unlike the neutral white, so an overwrite with a neutral or cleared
  // colour would show.
  Color col(0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_FALSE(c.TryGetColor("missing", col));
  EXPECT_EQ(col, Color(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST(CohortCopy, ACopyFindsNothingUntilInitializedAndOwnsItsSettings) {
  Cohort original = Sample();
  original.Initialize();
  // The variant and the lists are copied, but the lookups are not: every typed lookup misses until
  // the copy runs its own Initialize.
  Cohort copy(original);
  EXPECT_EQ(copy.variantID, 12);
  ASSERT_EQ(copy.strings.size(), 1u);
  for (const Lookup& lookup : kLookups) EXPECT_FALSE(lookup.tryGet(copy, lookup.presentName)) << lookup.type;

  copy.Initialize();
  for (const Lookup& lookup : kLookups) EXPECT_TRUE(lookup.tryGet(copy, lookup.presentName)) << lookup.type;

  copy.ints[0].value = 99;
  // Run again after the edit so that the lookup is built from the changed list. The original must
  // still give -3, both in its list and through its lookup, which shows that the two share no
  // settings.
  copy.Initialize();
  EXPECT_EQ(copy.GetInt("lives"), 99);
  EXPECT_EQ(original.ints[0].value, -3);
  EXPECT_EQ(original.GetInt("lives"), -3);

  // Assignment behaves as the copy constructor.
  Cohort assigned;
  assigned = original;
  EXPECT_EQ(assigned.variantID, 12);
  EXPECT_FALSE(kLookups[1].tryGet(assigned, "lives"));
  // A move keeps the lookups.
  Cohort moved(std::move(original));
  EXPECT_EQ(moved.GetInt("lives"), -3);
}

TEST(CohortInitialize, TheFirstOfTwoSettingsWithOneNameCountsAndTheSecondIsReported) {
  Cohort c;
  c.ints = {{"lives", 1}, {"lives", 2}};
  c.bools = {{"lives", true}};  // another type: its own lookup
  // The capture must exist before Initialize, because duplicates are reported there and not at the
  // lookup.
  engine::LogCapture log;
  c.Initialize();
  EXPECT_EQ(c.GetInt("lives"), 1);
  EXPECT_TRUE(c.GetBool("lives"));
  // Exactly one warning: the second int "lives" is a duplicate, while the bool "lives" is not, as
  // names need to be unique only within one type.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].severity, engine::LogSeverity::Warning);
  EXPECT_EQ(log.Lines()[0].text, "Cohort : Initialize : name = lives occurs twice in ints; the first one is used");
}

TEST(CohortText, SettingsAndCohortsPrintInInitializeOrder) {
  EXPECT_EQ(Velto::CohortSetting_Bool("keys", false).ToString(), "[Setting : name = keys | value = False]");
  // The float nearest to 0.1 is not exactly 0.1; the text is the short form, without the extra
  // digits of the stored value.
  EXPECT_EQ(Velto::CohortSetting_Float("delay", 0.1f).ToString(), "[Setting : name = delay | value = 0.1]");
  // Floats in plain decimals, never with an exponent.
  struct FloatCase {
    float value;
    const char* text;
  };
  // The ends of the table are where a general float format would switch to an exponent: 1e-4f must
  // give "0.0001" and 1e10f all eleven digits. 123456.7f is stored as 123456.703125 but prints as
  // "123456.7".
  const FloatCase floats[] = {{60, "60"},
                              {30, "30"},
                              {1.5f, "1.5"},
                              {-0.25f, "-0.25"},
                              {1e-4f, "0.0001"},
                              {1e10f, "10000000000"},
                              {123456.7f, "123456.7"},
                              {0, "0"}};
  for (const FloatCase& f : floats) EXPECT_EQ(Velto::CohortValueText(f.value), f.text) << f.text;
  // The smallest int is written as a subtraction because 2147483648 does not fit in an int.
  EXPECT_EQ(Velto::CohortSetting_Int("n", -2147483647 - 1).ToString(), "[Setting : name = n | value = -2147483648]");
  EXPECT_EQ(Velto::CohortSetting_Color("c", Color(0.25f, 1, 0, 0.5f)).ToString(),
            "[Setting : name = c | value = RGBA(0.250, 1.000, 0.000, 0.500)]");
  EXPECT_EQ(Cohort().ToString(), "[Cohort : Variant ID = 0]");
  // Lists print in the order strings, ints, floats, bools, colours whatever the declaration order.
  EXPECT_EQ(Sample().ToString(),
            "[Cohort : Variant ID = 12] [Setting : name = variant | value = B] [Setting : name = lives | value = -3] "
            "[Setting : name = delay | value = 1.5] [Setting : name = keys | value = True] "
            "[Setting : name = Background | value = RGBA(1.000, 0.500, 0.000, 1.000)]");
  Cohort big;
  // The variant is 64 bits wide. The shift starts from an int64_t because shifting a 32-bit int by
  // 40 is undefined; the result, 1099511627776, would be cut short by any 32-bit step in the
  // printing.
  big.variantID = int64_t{1} << 40;
  EXPECT_EQ(big.ToString(), "[Cohort : Variant ID = 1099511627776]");
}

}  // namespace
