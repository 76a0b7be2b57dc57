// Records written as text must read exactly as the same record built as a tree and dumped: the
// outbox files of a run are compared byte for byte.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/services/record_text.h"
#include "platform/services/services.h"

using namespace engine;
using nlohmann::json;

namespace {

// Writes values with RecordText and compares the text with what nlohmann's json dumps for the same
// value, first for single scalars and then for a nested record. TreeLine gives the expected text:
// no indentation, non-ASCII characters left as they are, and broken UTF-8 replaced, where the
// default would throw. The nested line also goes through the outbox and must read back as an equal
// tree.
std::string TreeLine(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

TEST(RecordText, ScalarsWriteAsTheTreeDumpsThem) {
  // The json tree stores a float as a double, so 0.1f is expected as 0.10000000149011612 and not
  // as 0.1.
  const float kFloats[] = {0.0f, 1.5f, 0.1f, 3.0f, 60.0f, -2.25f, 1e-7f, 3.4e38f, 12345.678f};
  for (float f : kFloats) {
    std::string line;
    RecordText r(line);
    r.Value(f);
    EXPECT_EQ(line, TreeLine(json(f))) << f;
  }
  // JSON has no NaN or infinity; the tree dumps both as null, and the writer must do the same.
  const double kDoubles[] = {0.0, 0.016666666666666666, 90.0, 1e20, 1e-5, 123456789.125,
                             std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
  for (double d : kDoubles) {
    std::string line;
    RecordText r(line);
    r.Value(d);
    EXPECT_EQ(line, TreeLine(json(d))) << d;
  }
  // The text with the null character is given its length of 9, since a string made from the bare
  // literal would stop after "nul".
  const std::string kTexts[] = {"",
                                "plain",
                                "quote \" and \\ back",
                                "tab\tnew\nline\r\b\f",
                                std::string("nul\0and\x01\x1f", 9),
                                "del \x7f kept",
                                "caf\xc3\xa9",
                                "broken \xc3 utf-8"};
  for (const std::string& t : kTexts) {
    std::string line;
    RecordText r(line);
    r.Value(t);
    EXPECT_EQ(line, TreeLine(json(t))) << t;
  }
  for (int64_t i : {int64_t{0}, int64_t{-7}, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}) {
    std::string line;
    RecordText r(line);
    r.Value(i);
    EXPECT_EQ(line, TreeLine(json(i)));
  }
}

TEST(RecordText, NestedRecordMatchesTheTreeAndReadsBackFromTheOutbox) {
  // The json object sorts its keys, so "list" is dumped before "name" although it stands after
  // "params" here. The writer calls below follow that sorted order.
  const json tree = {{"accepted", true},
                     {"call", "LogAppEvent"},
                     {"empty", json::array()},
                     {"name", "rewarded_fetch_success"},
                     {"none", json::object()},
                     {"params", {{"guid", "g-1"}, {"loadDurationInSeconds", 2.0f}, {"n", 3}, {"ok", false}}},
                     {"list", json::array({json::object({{"name", "a"}, {"value", "1"}}), json::object({{"name", "b"}, {"value", "2"}})})},
                     {"t", 12.5},
                     {"valueToSum", nullptr}};
  // The old text must be gone from the result, so a line can be reused from record to record.
  std::string line = "left from before";
  RecordText r(line);
  r.BeginObject();
  r.Field("accepted", true);
  r.Field("call", "LogAppEvent");
  r.Key("empty");
  r.BeginArray();
  r.EndArray();
  r.Key("list");
  r.BeginArray();
  for (const char* n : {"a", "b"}) {
    r.BeginObject();
    r.Field("name", n);
    r.Field("value", std::string(n) == "a" ? "1" : "2");
    r.EndObject();
  }
  r.EndArray();
  r.Field("name", "rewarded_fetch_success");
  r.Key("none");
  r.BeginObject();
  r.EndObject();
  r.Key("params");
  r.BeginObject();
  r.Field("guid", "g-1");
  r.Field("loadDurationInSeconds", 2.0f);
  r.Field("n", int32_t{3});
  r.Field("ok", false);
  r.EndObject();
  r.Field("t", 12.5);
  r.Key("valueToSum");
  r.Null();
  r.EndObject();
  EXPECT_EQ(line, TreeLine(tree));

  // Past the memory's bound, so the line takes a slot an older record's tree held.
  Outbox::Clear();
  for (int i = 0; i < 300; ++i) Outbox::Append("record_text_test", {{"n", i}}, 0);
  Outbox::AppendLine("record_text_test", line);
  const auto kept = Outbox::Records("record_text_test");
  ASSERT_GE(kept.size(), 2u);
  EXPECT_EQ(kept.back(), tree);
  // The record before the line is the last one of the loop, so the line was added at the end and
  // took no newer record's place.
  EXPECT_EQ(kept[kept.size() - 2]["n"], 299);
  Outbox::Clear();
}

}  // namespace
