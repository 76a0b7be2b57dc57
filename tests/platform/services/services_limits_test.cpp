// A services file is outside input: numbers a field cannot hold read as the fallback, and a nest
// deep enough to exhaust the stack is refused with a message.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/services/services.h"

using engine::Services;

namespace {

// Loads small JSON texts into the shared Services configuration and reads them back through the
// typed getters to check what happens at the edges. One test reads the same nine fields as several
// types; the other loads nested arrays just under and far over the depth limit. The configuration
// is static state that outlives a test, so the fixture resets it after each one.
class ServicesLimits : public testing::Test {
 protected:
  void TearDown() override { Services::Reset(); }
  void Load(const std::string& text) {
    std::string error;
    ASSERT_TRUE(Services::LoadText(text, "test.json", error)) << error;
  }
};

TEST_F(ServicesLimits, NumbersATypeCannotHoldReadAsTheFallback) {
  Load(R"({"s": {"huge": 1e300, "half": 2.5, "whole": 3.0, "negative": -1, "big": 4294967296,
              "top": 18446744073709551615, "bottom": -9223372036854775808, "text": "7", "flag": true}})");
  struct Case {
    const char* field;
    int asInt;
    uint32_t asUnsigned;
    int64_t asInt64;
  };
  const Case cases[] = {
      {"huge", -5, 5, -5},          {"half", -5, 5, -5},        {"whole", 3, 3, 3},
      {"negative", -1, 5, -1},      {"big", -5, 5, 4294967296}, {"top", -5, 5, -5},
      {"bottom", -5, 5, INT64_MIN}, {"text", -5, 5, -5},        {"flag", -5, 5, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(Services::Get<int>("s", c.field, -5), c.asInt);
    // "big" is 2^32, one more than uint32_t can hold, so it falls back to 5 here and to -5 as int,
    // while int64_t returns it unchanged.
    EXPECT_EQ(Services::Get<uint32_t>("s", c.field, 5u), c.asUnsigned);
    EXPECT_EQ(Services::Get<int64_t>("s", c.field, -5), c.asInt64);
  }
  EXPECT_EQ(Services::Get<float>("s", "huge", 0.5f), 0.5f) << "beyond float";
  EXPECT_EQ(Services::Get<double>("s", "huge", 0.5), 1e300);
  EXPECT_EQ(Services::Get<double>("s", "negative", 0.5), -1.0);
  EXPECT_EQ(Services::Get<bool>("s", "whole", false), false);
  EXPECT_EQ(Services::Get<std::string>("s", "text", ""), "7");
}

TEST_F(ServicesLimits, NestingIsLimited) {
  const auto nest = [](int depth) {
    return R"({"s": {"x": )" + std::string(depth, '[') + std::string(depth, ']') + "}}";
  };
  // The two enclosing objects add two levels to the arrays, so this text has kMaxDepth - 1 nested
  // containers and must load.
  Load(nest(Services::kMaxDepth - 3));
  EXPECT_TRUE(Services::Section("s").contains("x"));

  std::string error;
  EXPECT_FALSE(Services::LoadText(nest(100000), "deep.json", error));
  EXPECT_EQ(error, "services file 'deep.json' nests values deeper than 64 levels: see docs/services.md for the format");
  EXPECT_TRUE(Services::Section("s").contains("x")) << "a refused file leaves the configuration as it was";
}

}  // namespace
