// JSON into records by field name: defaults kept, nesting, lists, colours, and faults that name
// the field.
#include "platform/json_record.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The initial values are the defaults a reader leaves in place when the text lacks a field.
// VisitFields hands the visitor each name with a reference, so the visitor can write straight into
// the record.
struct Inner {
  int32_t count = 7;
  std::vector<std::string> tags;
  template <class V>
  void VisitFields(V& v) {
    v("count", count);
    v("tags", tags);
  }
};

struct Outer {
  std::string name = "none";
  bool on = true;
  float ratio = 0.5f;
  int64_t big = 0;
  Color tint = Color::White();
  Inner inner;
  std::vector<Inner> items;
  std::optional<Inner> maybe;
  template <class V>
  void VisitFields(V& v) {
    // The name given here is the key looked up in the JSON and the one quoted in faults; a new
    // field needs its own line here to be read.
    v("name", name);
    v("on", on);
    v("ratio", ratio);
    v("big", big);
    v("tint", tint);
    v("inner", inner);
    v("items", items);
    v("maybe", maybe);
  }
};

TEST(JsonRecord, FillsKnownFieldsAndKeepsDefaults) {
  const auto r = FromJsonText<Outer>(
      R"({"name":"x","big":9000000000,"tint":{"r":0.5,"g":0.25,"b":0},"inner":{"tags":["a","b"]},
          "items":[{"count":1},{}],"maybe":{"count":3},"unknown":[1,2,3]})");
  // The key "unknown" matches no field and is skipped without failing the read.
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->name, "x");
  EXPECT_TRUE(r->on);
  EXPECT_EQ(r->ratio, 0.5f);
  EXPECT_EQ(r->big, 9000000000);
  EXPECT_EQ(r->tint, Color(0.5f, 0.25f, 0, 1));
  EXPECT_EQ(r->inner.count, 7);
  EXPECT_EQ(r->inner.tags, std::vector<std::string>({"a", "b"}));
  ASSERT_EQ(r->items.size(), 2u);
  EXPECT_EQ(r->items[0].count, 1);
  // The second item is an empty object, so it is a default Inner with count 7.
  EXPECT_EQ(r->items[1].count, 7);
  ASSERT_TRUE(r->maybe.has_value());
  EXPECT_EQ(r->maybe->count, 3);
}

struct Geo {
  std::string lat;
  template <class V>
  void VisitFields(V& v) {
    v("lat", lat);
  }
};

TEST(JsonRecord, NumbersReadAsTextUnlessStrict) {
  const auto lenient = FromJsonText<Geo>(R"({"lat": 48.85})");
  ASSERT_TRUE(lenient.has_value());
  EXPECT_EQ(lenient->lat, "48.85");
  Geo strict;
  std::string error;
  // The last argument turns on strict reading: the number accepted as text above is now refused.
  EXPECT_FALSE(FromJson(nlohmann::json::parse(R"({"lat": 48.85})"), strict, &error, true));
  EXPECT_EQ(error, "field \"lat\" must be a text");
}

TEST(JsonRecord, FaultsNameTheField) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The path in a fault joins nested names with dots and gives list positions from zero, as in
  // items[1].tags[0]. 3000000000 is an integer but exceeds the int32_t maximum of 2147483647,
  // hence its separate message.
  const Case cases[] = {
      {R"({"on":"yes"})", "field \"on\" must be true or false"},
      {R"({"inner":{"count":1.5}})", "field \"inner.count\" must be an integer"},
      {R"({"inner":{"count":3000000000}})", "field \"inner.count\" must be an integer in range"},
      {R"({"items":[{},{"tags":[{}]}]})", "field \"items[1].tags[0]\" must be a text"},
      {R"({"tint":"#12345"})", "field \"tint\" must be a colour \"#RRGGBBAA\""},
      {R"({"items":{}})", "field \"items\" must be a list"},
      {R"([])", "not a JSON object"},
      {R"({"on":)", "not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh record for each case, so fields filled before one fault cannot affect the next.
    Outer r;
    std::string error;
    EXPECT_FALSE(FromJsonText(c.text, r, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(FromJsonText<Outer>(c.text).has_value());
  }
}

TEST(JsonRecord, HexColoursReadAsRGBA) {
  Outer r;
  ASSERT_TRUE(FromJsonText(R"({"tint":"#FF800040"})", r));
  // Two hex digits per channel, divided by 255: FF is 1, 80 is 128/255, 00 is 0 and 40 is 64/255
  // for alpha.
  EXPECT_EQ(r.tint, Color(1, 128 / 255.0f, 0, 64 / 255.0f));
}

}  // namespace
