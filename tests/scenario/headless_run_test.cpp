// Whole-program runs of the headless game: determinism, the start-up order, and progress kept
// across launches.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/scenario/scenario_support.h"

namespace heist::scenario {
namespace {

// Two runs with seed 7 must agree in every outbox file as well as in the log. Each run has its own
// folder, determinism0 and determinism1, so a folder path written into the log or an outbox record
// would break the equality.
TEST(HeadlessRun, SameSeedGivesTheSameLogAndOutboxByteForByte) {
  std::string logs[2];
  std::vector<std::pair<std::string, std::string>> outboxes[2];
  for (int i = 0; i < 2; ++i) {
    const fs::path dir = Fresh("determinism" + std::to_string(i));
    const ProcessResult r = Heist("--headless --autoplay --levels 3 --seed 7 --data-dir " + dir.string() + " --log " +
                                  (dir / "run.log").string());
    ASSERT_EQ(r.code, 0) << r.out;
    logs[i] = Read(dir / "run.log");
    for (const auto& entry : fs::directory_iterator(dir / "outbox"))
      outboxes[i].emplace_back(entry.path().filename().string(), Read(entry.path()));
    // Directory iteration has no defined order, so the pairs are sorted by file name before the
    // two runs are compared.
    std::sort(outboxes[i].begin(), outboxes[i].end());
  }
  // Read gives an empty string for a file it cannot open, so two missing logs would compare equal
  // without this check.
  EXPECT_FALSE(logs[0].empty());
  EXPECT_EQ(logs[0], logs[1]);
  ASSERT_FALSE(outboxes[0].empty());
  EXPECT_EQ(outboxes[0], outboxes[1]);
}

// Both launches share one data folder, which is what carries the save over. Each writes its own
// log, so the second search cannot match a line of the first run.
TEST(HeadlessRun, FreshInstallStartsInOrderAndASecondLaunchResumesTheSavedLevel) {
  const fs::path dir = Fresh("resume");
  const ProcessResult first =
      Heist("--headless --autoplay --levels 2 --data-dir " + dir.string() + " --log " + (dir / "first.log").string());
  ASSERT_EQ(first.code, 0) << first.out;
  EXPECT_NE(first.out.find("2 levels played"), std::string::npos) << first.out;
  const std::string log = Read(dir / "first.log");
  // Consent settles before the first level starts, and the first level starts after the bootstrap.
  const size_t consent = log.find("eventName = privacy_settings");
  const size_t start = log.find("NotifyGameStart : level = 0");
  ASSERT_NE(consent, std::string::npos);
  // A missing start line gives npos, the largest size_t, and the order check below would then pass
  // for any consent position.
  ASSERT_NE(start, std::string::npos);
  EXPECT_LT(consent, start);
  EXPECT_NE(log.find("I SAVED"), std::string::npos);
  const std::string outbox = Read(dir / "outbox" / "firebase.jsonl");
  EXPECT_NE(outbox.find("\"privacy_settings\""), std::string::npos);
  EXPECT_NE(outbox.find("\"game_start\""), std::string::npos);

  // Level 0 was won and continued (saved); the run ended on level 1's result screen, before its
  // Continue: the next launch starts at level 1.
  const ProcessResult second =
      Heist("--headless --frames 120 --data-dir " + dir.string() + " --log " + (dir / "second.log").string());
  ASSERT_EQ(second.code, 0);
  const std::string again = Read(dir / "second.log");
  EXPECT_NE(again.find("I LOADED"), std::string::npos);
  EXPECT_NE(again.find("NotifyGameStart : level = 1"), std::string::npos) << again.substr(0, 2000);
}

TEST(HeadlessRun, BadInputIsRefusedWithTheFileNamed) {
  const fs::path dir = Fresh("bad");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // program reads it. Its one line holds the unknown action, hence "script.txt:1" in the expected
  // message.
  std::ofstream(dir / "script.txt") << "1 jump\n";
  std::ofstream(dir / "services.json") << "{ not json";
  // Each case pairs the arguments with a part of the message they must produce. 1e10 is finite, so
  // a check for inf and nan alone would let it through.
  const std::pair<std::string, std::string> cases[] = {
      {"--headless --script " + (dir / "script.txt").string(), "script.txt:1: unknown action"},
      {"--headless --services " + (dir / "services.json").string(), "is not valid JSON"},
      {"--headless --script " + (dir / "missing.txt").string(), "cannot be read"},
      {"--frames -3", "--frames wants a whole number"},
      {"--headless --script " + dir.string(), "is a folder"},
      // A run too long to count in frames is refused rather than run for none.
      {"--headless --seconds inf", "--seconds wants a number of seconds from 0 to"},
      {"--headless --seconds 1e10", "--seconds wants a number of seconds from 0 to"},
      {"--headless --seconds nan", "--seconds wants a number of seconds from 0 to"},
  };
  for (const auto& [args, expected] : cases) {
    // Heist discards stderr, so the command is built here with stderr joined to stdout, and the
    // message is found on either stream.
    const std::string command = std::string(HEIST_BINARY) + " " + args + " --data-dir " + dir.string() + " 2>&1";
    const heist::test::CommandResult r = heist::test::RunCommand(command);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_NE(r.out.find(expected), std::string::npos) << args << " -> " << r.out;
  }
}

// A stand-in's worker logs with the time its work happens: the time its outbox record carries.
TEST(HeadlessRun, WorkerLinesCarryTheTimeOfTheirWork) {
  const fs::path dir = Fresh("worker_time");
  const ProcessResult r =
      Heist("--headless --seconds 2 --data-dir " + (dir / "data").string() + " --log " + (dir / "run.log").string());
  ASSERT_EQ(r.code, 0) << r.out;
  // Stays -1 when no such record exists, which fails the check after the loop.
  double checked = -1;
  for (const nlohmann::json& record : Outbox(dir / "data", "firebase"))
    if (record.value("call", "") == "DependenciesChecked") checked = record["t"].get<double>();
  ASSERT_GT(checked, 0.1) << "the dependency check completes a few frames in";
  const std::vector<std::string> lines = LinesWith(Read(dir / "run.log"), "FirebaseUtility : Task Result : Success");
  ASSERT_EQ(lines.size(), 1u);
  // Log times have three decimals, so rounding moves a time by at most half a millisecond: 0.2334
  // is logged as 0.233, which is 0.0004 away.
  EXPECT_NEAR(LogTime(lines[0]), checked, 0.0005) << lines[0];
}

}  // namespace
}  // namespace heist::scenario
