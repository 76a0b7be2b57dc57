// The program itself: a headless launch takes its cohort from the services file's remote values,
// once, and the next launch on the same data directory keeps it when its fetch fails.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class HeadlessLaunch : public testing::Test {
 protected:
  HeadlessLaunch() : dir(fs::path(testing::TempDir()) / ("heist_abtest_" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~HeadlessLaunch() override { fs::remove_all(dir); }

  /// Runs the program headless for two seconds with these services; returns its log.
  std::string Launch(const std::string& servicesJson) {
    const fs::path services = dir / "services.json";
    const fs::path logFile = dir / "log.txt";
    std::ofstream(services) << servicesJson;
    fs::remove(logFile);
    const std::string command = std::string("'") + HEIST_BINARY + "' --headless --seconds 2 --data-dir '" +
                                (dir / "data").string() + "' --services '" + services.string() + "' --log '" +
                                logFile.string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  fs::path dir;
};

TEST_F(HeadlessLaunch, TheRemoteValuesMakeTheCohortOncePerLaunch) {
  std::string log = Launch(R"({"remoteConfig":{"values":{"ABTestVariantID":3,"enableKeySystem":false,
                               "delayBetweenInterstitial":60}}})");
  EXPECT_EQ(Count(log, "VeltoABTestManager : OnCohortSet : cohort = [Cohort : Variant ID = 3]"), 1) << log;
  EXPECT_EQ(Count(log, "[Setting : name = enableKeySystem | value = False]"), 3);  // the three SetCohort lines
  EXPECT_EQ(Count(log, "[Setting : name = delayBetweenInterstitial | value = 60]"), 3);
  EXPECT_EQ(Count(log, "[Setting : name = enableBonusLevel | value = True]"), 3) << "the default cohort's value";

  // The next launch's fetch fails: the values activated by the first one still apply.
  log = Launch(R"({"remoteConfig":{"fetchOutcome":"error","values":{"ABTestVariantID":4}}})");
  EXPECT_EQ(Count(log, "FirebaseRemoteConfigManager : Fetch failed for unknown reason"), 1);
  EXPECT_EQ(Count(log, "VeltoABTestManager : OnCohortSet : cohort = [Cohort : Variant ID = 3]"), 1) << log;
}

}  // namespace
