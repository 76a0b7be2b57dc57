// Text forms of event properties, as every analytics log line shows them.
#include "sdk/analytics/event_property.h"

#include <gtest/gtest.h>

using Velto::EventProperty;

namespace {

// The texts end up in logs and in what services receive, so their form is fixed here: booleans are
// capitalised, whole floats lose their point, and 4294967297, one above the 32-bit range, must not
// wrap to 1.
TEST(EventPropertyTest, TextFormOfEachValueType) {
  struct Case {
    EventProperty property;
    const char* text;
  };
  const Case cases[] = {
      {{"level", "3"}, "[EventProperty] {level,3}"},
      {{"score", int32_t{-12}}, "[EventProperty] {score,-12}"},
      {{"ABTestVariantID", int64_t{4294967297}}, "[EventProperty] {ABTestVariantID,4294967297}"},
      {{"success", true}, "[EventProperty] {success,True}"},
      {{"success", false}, "[EventProperty] {success,False}"},
      {{"gameDurationInSeconds", 1.5f}, "[EventProperty] {gameDurationInSeconds,1.5}"},
      {{"d", 0.1f}, "[EventProperty] {d,0.1}"},
      {{"d", 3.0f}, "[EventProperty] {d,3}"},
      {{"d", 12.345678f}, "[EventProperty] {d,12.345678}"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.property.ToString(), c.text);
}

// C++ converts a literal's pointer to bool more readily than to std::string, so without care
// "value" would be stored as true.
TEST(EventPropertyTest, ALiteralStaysText) {
  const EventProperty p("name", "value");
  EXPECT_TRUE(std::holds_alternative<std::string>(p.value));
}

// Shortening the text must not lose the number. 1/3 has no finite decimal form, and 16777217 is
// already rounded to 16777216 as a float.
TEST(EventPropertyTest, FloatTextReadsBackExactly) {
  for (float f : {0.1f, 1.0f / 3.0f, 123456.79f, 1e-7f, 3.4e38f, -2.5f, 16777217.0f}) {
    EXPECT_EQ(std::strtof(EventProperty::FloatText(f).c_str(), nullptr), f) << EventProperty::FloatText(f);
  }
}

// Short output could also read "6e+01" for 60. Plain decimals are wanted here, with an exponent
// only for extremes such as 3.4e38.
TEST(EventPropertyTest, FloatTextIsPlainDecimalForEverydayValues) {
  const std::pair<float, const char*> cases[] = {{60.0f, "60"}, {10.0f, "10"}, {0.5f, "0.5"}, {-30.0f, "-30"},
                                                 {1500.0f, "1500"}, {12.25f, "12.25"}, {3.4e38f, "3.4e+38"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(EventProperty::FloatText(value), text) << value;
}

// An empty list returns the prefix unchanged, without a trailing blank.
TEST(EventPropertyTest, AddToStringAppendsEachPropertyAfterABlank) {
  EXPECT_EQ(EventProperty::AddToString("prefix", {}), "prefix");
  EXPECT_EQ(EventProperty::AddToString("VeltoSDK : TrackEvent : eventName = e", {{"a", int32_t{1}}, {"b", true}}),
            "VeltoSDK : TrackEvent : eventName = e [EventProperty] {a,1} [EventProperty] {b,True}");
}

}  // namespace
