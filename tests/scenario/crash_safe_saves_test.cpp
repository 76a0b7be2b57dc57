// Progress survives a hard kill: the game is killed at random moments of a long autoplay run, and
// every next start finds a store that opens and a save string that was written whole.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "platform/log.h"
#include "platform/prefs.h"

namespace fs = std::filesystem;

namespace {

// The level held by a save string, or -1 when the string is not one the game writes whole.
int LevelOfWholeSave(const std::string& saved) {
  if (saved.rfind("Player>Level:", 0) != 0) return -1;
  // The last saved variable is the last car's unlock flag: a torn string would lack it.
  if (saved.find("|Skin_cars_") == std::string::npos || saved.back() == '|') return -1;
  return std::stoi(saved.substr(13));
}

TEST(CrashSafeSaves, KilledAtRandomTheGameNeverLosesOrTearsItsProgress) {
#ifdef HEIST_SANITIZE
  // The kill moments are tuned to the speed of a plain build; a sanitizer build would mostly be
  // killed during start-up and check nothing.
  GTEST_SKIP() << "runs in the plain build";
#endif
  // Per process: two checkouts testing at once on one machine must not share a store.
  const fs::path dir = fs::path(testing::TempDir()) / ("heist_crash_saves_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string dataDir = dir.string();
  auto launch = [&](const char* levels) {
    const pid_t child = fork();
    if (child == 0) {
      const int devnull = ::open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      execl(HEIST_BINARY, HEIST_BINARY, "--headless", "--autoplay", "--levels", levels, "--data-dir", dataDir.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    return child;
  };
  // Two levels played through first (the first is saved on the way to the second), so that every
  // kill below has progress to tear or lose: on a loaded machine a first level may not end within
  // the kill delays at all.
  {
    const pid_t first = launch("2");
    ASSERT_GE(first, 0);
    int status = 0;
    waitpid(first, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first levels did not play through";
  }
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMs(30, 300);
  int lastLevel = -1, kills = 0, sawSaves = 0;
  for (int round = 0; round < 200; ++round) {
    const pid_t child = launch("100000");
    ASSERT_GE(child, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    kills += WIFSIGNALED(status) ? 1 : 0;

    engine::LogCapture capture;
    engine::PrefsStore store(engine::MakeSqlitePrefsBackend((dir / "prefs.db").string()));
    ASSERT_TRUE(capture.Lines().empty()) << "round " << round << ": " << capture.Lines().front().text;
    ASSERT_TRUE(store.HasKey("STO")) << "round " << round << ": the save was lost";
    const std::string saved = store.GetString("STO");
    const int level = LevelOfWholeSave(saved);
    ASSERT_GE(level, 0) << "round " << round << ": torn save string: " << saved;
    ASSERT_GE(level, lastLevel) << "round " << round << ": the level went backwards";
    lastLevel = level;
    ++sawSaves;
  }
  EXPECT_GT(kills, 150);     // most runs were really killed mid-play
  EXPECT_EQ(sawSaves, 200);  // every round found the progress to check
  EXPECT_GE(lastLevel, 1);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
