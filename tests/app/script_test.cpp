// The headless script format: what it accepts and how it names faults.
#include <gtest/gtest.h>

#include "app/script.h"

using heist::app::ParseScript;
using heist::app::ScriptEvent;

// Feeds script text straight to ParseScript, with a made-up file name, and checks both outcomes.
// Good input gives a list of events in script order; bad input gives a false result and fills the
// error string with file, line and reason. No file or game run is involved.
TEST(Script, ReadsEveryAction) {
  std::string error;
  auto events = ParseScript(
      "# steer the thief\n"
      "0.5 down 540 600\n"
      "0.6 move 540.5 800   # up the screen\n"
      "1 up\n"
      "\n"
      "1.5 press ContinueButton\n"
      "2 pause\n2 resume\n3 key space\n3.5 closead\n3.6 rate later\n4 quit\n",
      "s.txt", error);
  ASSERT_TRUE(events) << error;
  // Comments and the blank line yield no events, and two actions may share a time, as pause and
  // resume do at 2.
  ASSERT_EQ(events->size(), 10u);
  EXPECT_EQ((*events)[0].kind, ScriptEvent::Kind::PointerDown);
  EXPECT_FLOAT_EQ((*events)[1].x, 540.5f);
  EXPECT_FLOAT_EQ((*events)[1].y, 800.0f);
  EXPECT_EQ((*events)[2].kind, ScriptEvent::Kind::PointerUp);
  EXPECT_EQ((*events)[3].name, "ContinueButton");
  EXPECT_EQ((*events)[3].line, 6);
  EXPECT_EQ((*events)[6].name, "space");
  EXPECT_EQ((*events)[7].kind, ScriptEvent::Kind::CloseAd);
  EXPECT_EQ((*events)[8].name, "later");
  EXPECT_EQ((*events)[9].kind, ScriptEvent::Kind::Quit);
}

TEST(Script, FaultsNameTheFileAndLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"x down 1 2", "s.txt:1: a line starts with a time"},
      {"1 down 1", "s.txt:1: down needs two numbers"},
      {"1 up 3", "s.txt:1: up takes no arguments or X Y"},
      {"2 pause\n1 resume", "s.txt:2: times must not go backwards"},
      {"1 jump", "s.txt:1: unknown action 'jump'"},
      {"1 press", "s.txt:1: press needs a name"},
      {"1 quit now", "s.txt:1: unexpected 'now'"},
      {"-1 quit", "s.txt:1: a line starts with a time"},
      {"nan quit", "s.txt:1: a line starts with a time"},
      {"1", "s.txt:1: missing action"},
      {"1 rate maybe", "s.txt:1: rate needs the answer"},
      // What the terminal would take as commands is shown escaped, and a long word cut short.
      {"1 \x1b]0;owned\x07", "s.txt:1: unknown action '\\x1b]0;owned\\x07'"},
      {"\x1b[2J quit", "s.txt:1: a line starts with a time in seconds >= 0, got '\\x1b[2J'"},
  };
  for (const auto& [text, expected] : cases) {
    std::string error;
    EXPECT_FALSE(ParseScript(text, "s.txt", error)) << text;
    // rfind from position 0 can match only at the start, so each case gives just the beginning of
    // its message.
    EXPECT_EQ(error.rfind(expected, 0), 0u) << text << " -> " << error;
  }
  std::string error;
  // The 100000-letter action must not be echoed whole, so the message stays under 200 characters.
  EXPECT_FALSE(ParseScript("1 " + std::string(100000, 'a'), "s.txt", error));
  EXPECT_LT(error.size(), 200u);
}
