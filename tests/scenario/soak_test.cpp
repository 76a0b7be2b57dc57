// A long unattended run: the bot plays level after level while the network comes and goes, the
// player changes consent and the ads fill, fail and close early at random (--chaos). Nothing may
// crash, no error may be logged, memory must stay flat, and every level the analytics saw start
// must be seen to end. HEIST_SOAK_LEVELS sets the length (tools/soak.sh runs the full thousand).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/scenario/soak_support.h"

namespace {

using namespace heist::soak;
using nlohmann::json;

// A size ./test affords in the debug build; the full soak is 1 000.
constexpr int kDefaultLevels = 150;
// Memory may move by allocator noise, never grow with the levels played.
constexpr long kToleranceKiB = 4 * 1024;
// A level takes a few seconds even in a sanitizer build; a minute without one is a game that
// stopped (a level that never becomes playable would otherwise play out the frame limit).
constexpr int kStallSeconds = 60;

int SoakLevels() {
  if (const char* text = std::getenv("HEIST_SOAK_LEVELS"); text && *text) return std::max(10, std::atoi(text));
  return kDefaultLevels;
}

std::string Param(const json& record, const std::string& name) {
  for (const json& p : record.value("params", json::array()))
    if (p.value("name", "") == name) return p.value("value", "");
  return "";
}

// Walks the Firebase outbox: each "game_start" must be followed by the "game_end" of the same
// level before the next start. Consent withdrawn in between (collection switched off) excuses an
// end that never came and an end whose start was refused. Returns the faults; counts the pairs.
std::vector<std::string> CheckStartsEnd(const std::vector<json>& records, int& pairs, bool& lastOpen) {
  std::vector<std::string> faults;
  std::optional<std::string> open;
  bool consentGap = false, collecting = true;
  for (const json& r : records) {
    const std::string call = r.value("call", "");
    const double t = r.value("t", 0.0);
    if (call == "SetCollectionEnabled") {
      collecting = r.value("enabled", true);
      if (!collecting) {
        consentGap = true;
        open.reset();
      }
      continue;
    }
    if (call != "LogEvent") continue;
    const std::string name = r.value("name", "");
    if (!r.value("collected", true) || !collecting)
      faults.push_back("t=" + std::to_string(t) + ": \"" + name + "\" reached Firebase while collection was off");
    if (name == "game_start") {
      if (open) faults.push_back("t=" + std::to_string(t) + ": level " + *open + " started again without its game_end");
      open = Param(r, "level");
    } else if (name == "game_end") {
      const std::string level = Param(r, "level");
      if (open && *open == level) {
        ++pairs;
      } else if (open) {
        faults.push_back("t=" + std::to_string(t) + ": game_end of level " + level + " after game_start of " + *open);
      } else if (!consentGap) {
        faults.push_back("t=" + std::to_string(t) + ": game_end of level " + level + " without a game_start");
      }
      open.reset();
      consentGap = false;
    }
  }
  lastOpen = open.has_value();
  return faults;
}

TEST(Soak, LevelsUnderChangingNetworkConsentAndAdsRunCleanWithFlatMemory) {
  const char* sized = std::getenv("HEIST_SOAK_LEVELS");
#ifdef HEIST_SANITIZE
  // Too slow under the sanitizers at a size that shows anything; HEIST_SOAK_LEVELS runs it there.
  if (!sized || !*sized) GTEST_SKIP() << "set HEIST_SOAK_LEVELS to run the soak in a sanitizer build";
#endif
  (void)sized;
  const int levels = SoakLevels();
  const int stretch = std::max(10, levels / 10);
  const fs::path dir = FreshDir("soak");
  // Consent is not forced here, so that changing it changes what is sent.
  const fs::path content = CopyContentWithSettings(dir, [](json& s) {
    s["forceAnalyticsOptIn"] = false;
    s["forceAdsOptIn"] = false;
  });
  std::ofstream(dir / "services.json") << R"({
    "ironsource": { "interstitial": { "fillRate": 0.7, "showFailRate": 0.2, "closeAfterSeconds": 2 },
                    "rewarded": { "fillRate": 0.8, "closeAfterSeconds": 3, "rewardNotice": "afterClose" } }
  })";

  std::vector<long> peakKiB;
  int levelLines = 0;
  const auto started = std::chrono::steady_clock::now();
  const RunResult run = RunHeist(
      {"--headless", "--autoplay", "--levels", std::to_string(levels), "--seed", "11", "--chaos", "29", "--data-dir",
       (dir / "data").string(), "--log", (dir / "run.log").string(), "--services", (dir / "services.json").string()},
      {{"HEIST_CONTENT_DIR", content.string()}, {"HEIST_TENJIN_API_KEY", "SOAKKEY0SOAKKEY0SOAKKEY0SOAKKEY0"}},
      dir / "stderr.txt",
      [&](const std::string& line, pid_t pid) {
        if (line.rfind("level ", 0) != 0) return;
        const size_t index = static_cast<size_t>(levelLines++ / stretch);
        if (peakKiB.size() <= index) peakKiB.push_back(0);
        peakKiB[index] = std::max(peakKiB[index], ResidentKiB(pid));
      },
      kStallSeconds);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  ASSERT_FALSE(run.stalled) << "no level finished for " << kStallSeconds << " s after " << levelLines
                            << " levels; the log is in " << dir;
  ASSERT_TRUE(run.exited) << "the game died of a signal after " << levelLines << " levels";
  ASSERT_EQ(run.code, 0) << ReadAll(dir / "stderr.txt").substr(0, 4000);
  EXPECT_EQ(levelLines, levels);
  EXPECT_NE(run.stdoutText.find(std::to_string(levels) + " levels played"), std::string::npos);

  const std::string log = ReadAll(dir / "run.log");
  ASSERT_FALSE(log.empty());
  std::istringstream lines(log);
  std::string line;
  std::vector<std::string> errors;
  while (std::getline(lines, line))
    if (line.find("] E ") != std::string::npos && errors.size() < 10) errors.push_back(line.substr(0, 300));
  EXPECT_TRUE(errors.empty()) << errors.size() << " error lines, the first: " << errors.front();

  // The run was disturbed as intended: else the checks above prove little.
  const std::string ironsource = ReadAll(dir / "data" / "outbox" / "ironsource.jsonl");
  const std::string firebase = ReadAll(dir / "data" / "outbox" / "firebase.jsonl");
  const std::pair<const std::string*, const char*> seen[] = {
      {&log, "chaos: network NotReachable"},
      {&log, "chaos: consent analytics off"},
      {&log, "chaos: takes the rewarded offer"},
      {&firebase, "\"value\":\"NotReachable\""},
      {&firebase, "\"value\":\"ReachableViaCarrierDataNetwork\""},
      {&firebase, "\"enabled\":false"},
      {&ironsource, "\"filled\":false"},
      {&ironsource, "\"call\":\"ShowFailed\""},
      {&ironsource, "\"call\":\"RewardNotice\""},
      {&ironsource, "\"watched\":false"},
  };
  for (const auto& [text, needle] : seen) EXPECT_NE(text->find(needle), std::string::npos) << needle;

  int pairs = 0;
  bool lastOpen = false;
  const std::vector<std::string> faults =
      CheckStartsEnd(OutboxRecords(dir / "data" / "outbox" / "firebase.jsonl"), pairs, lastOpen);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
  // Consent is off for a part of the run; most levels are still seen whole.
  EXPECT_GE(pairs, levels / 4);

  std::string figures;
  for (long kib : peakKiB) {
    char mb[32];
    std::snprintf(mb, sizeof mb, " %.1f MB", static_cast<double>(kib) / 1024);
    figures += mb;
  }
  std::printf("[ soak     ] %d levels in %.1f s; peak resident memory per %d levels:%s; %d starts seen to end\n",
              levelLines, seconds, stretch, figures.c_str(), pairs);
  ASSERT_GE(peakKiB.size(), 3u);
  ASSERT_GT(peakKiB[0], 0);
#ifndef HEIST_SANITIZE  // the address sanitizer holds freed memory back for a while: it grows by design
  for (size_t i = 1; i < peakKiB.size(); ++i)
    EXPECT_LE(peakKiB[i], peakKiB[0] + kToleranceKiB) << "memory grew in stretch " << i + 1 << ":" << figures;
#endif
  // Kept when something failed: the log and the outbox say what happened.
  std::error_code ec;
  if (!HasFailure()) fs::remove_all(dir, ec);
}

}  // namespace
