// The haptic service: each request recorded with its time (the latest ones), played through the front end's backend.
#include "platform/haptics.h"

#include <gtest/gtest.h>

#include "platform/engine.h"

using namespace engine;

namespace {

// Sends haptic requests by type and by number, then compares two results: the history the service
// keeps and what reached the backend. Play, the backend, appends to the vector behind this
// pointer, so it must point to a live vector for as long as Play is installed.
std::vector<HapticType>* g_played = nullptr;
void Play(HapticType t) { g_played->push_back(t); }

TEST(Haptics, RecordsEveryRequestAndPlaysAllButNone) {
  std::vector<HapticType> played;
  g_played = &played;
  World world;
  Haptics::SetBackend(&Play);
  world.Steps(3);
  Haptics::Trigger(HapticType::LightImpact);
  Haptics::Trigger(6);
  // Type 7 is none: it enters the history but is not played.
  Haptics::Trigger(7);
  LogCapture log;
  // Out of range, so it only warns; the history stays at three.
  Haptics::Trigger(8);
  EXPECT_TRUE(log.Contains("Haptic feedback type 8 does not exist; expected 0 to 7."));
  // Uninstalled before the pointer is cleared, or a later request would make Play write through
  // null.
  Haptics::SetBackend(nullptr);
  g_played = nullptr;

  ASSERT_EQ(Haptics::History().size(), 3u);
  EXPECT_EQ(Haptics::History()[1].type, HapticType::Failure);
  EXPECT_EQ(Haptics::History()[1].frame, 3);
  EXPECT_STREQ(HapticName(Haptics::History()[2].type), "none");
  EXPECT_EQ(played, (std::vector<HapticType>{HapticType::LightImpact, HapticType::Failure}));
}

TEST(Haptics, HistoryKeepsTheLatest256Requests) {
  World world;
  for (int i = 0; i < 300; ++i) {
    Haptics::Trigger(i % 2 ? HapticType::Success : HapticType::Warning);
    world.Step();
  }
  ASSERT_EQ(Haptics::History().size(), 256u);
  EXPECT_EQ(Haptics::History().front().frame, 44) << "the 44 oldest are dropped";
  EXPECT_EQ(Haptics::History().back().frame, 299);
  // The last request has i = 299, which is odd and so Success.
  EXPECT_EQ(Haptics::History().back().type, HapticType::Success);
}

TEST(Haptics, HistoryStartsEmptyInEachWorld) {
  {
    World first;
    Haptics::Trigger(HapticType::Success);
  }
  World second;
  EXPECT_TRUE(Haptics::History().empty());
}

}  // namespace
