// Service secrets never leave in clear: a whole session (the consent pop-up, levels, ads, changes
// of consent and network) runs with known keys, and every file and stream it writes is searched
// for them byte by byte.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/scenario/soak_support.h"

namespace {

using namespace heist::soak;
using nlohmann::json;

// Well-formed keys, so that the stand-ins accept them and really use them.
constexpr const char* kTenjinKey = "Q7RK2M9XWTA4ZC8BNE5HJ3VD6LP1YGF0";
constexpr const char* kAndroidAppKey = "7c3e9a1f";
constexpr const char* kIosAppKey = "b2d4f6a8";

struct Leak {
  std::string file, secret;
};

// Every secret found in `bytes`: whole, or a long key's hidden part (all but the first four
// characters, which its masked form shows). A short key's tail could occur by chance.
void Search(const std::string& name, const std::string& bytes, std::vector<Leak>& leaks) {
  for (const std::string secret : {kTenjinKey, kAndroidAppKey, kIosAppKey}) {
    std::vector<std::string> needles{secret};
    if (secret.size() > 8) needles.push_back(secret.substr(4));
    for (const std::string& needle : needles)
      if (bytes.find(needle) != std::string::npos) leaks.push_back({name, needle});
  }
}

struct SessionCase {
  const char* name;
  bool keyInEnvironment;  // else in the services file
};

class SecretsTest : public testing::TestWithParam<SessionCase> {};

TEST_P(SecretsTest, AWholeSessionWritesNoSecretInClear) {
  const SessionCase& c = GetParam();
  const fs::path dir = FreshDir(std::string("secrets_") + c.name);
  const fs::path content = CopyContentWithSettings(dir, [](json& s) {
    s["ironSource"] = {{"ios", {{"appID", kIosAppKey}}}, {"android", {{"appID", kAndroidAppKey}}}};
    s["disablePrivacyManagement"] = false;  // the pop-up asks, and the script answers
    // An interstitial after every level, so that the ad network's key is used for shows too.
    s["adsAdvancedSettings"]["delayBetweenInterstitial"] = 0;
    for (json& f : s["defaultCohort"]["floats"])
      if (f["name"] == "delayBetweenInterstitial") f["value"] = 0;
  });
  json services = {{"ironsource", {{"interstitial", {{"closeAfterSeconds", 1}}}}}};
  if (!c.keyInEnvironment) services["tenjin"] = {{"apiKey", kTenjinKey}};
  std::ofstream(dir / "services.json") << services.dump();
  // Answered before the level starts: the bot holds its finger from then on, and a press that
  // the pop-up took would never reach the thief.
  std::ofstream(dir / "consent.txt") << "0.05 press Button_OK\n";
  const fs::path data = dir / "data";
  std::vector<std::pair<std::string, std::string>> env{{"HEIST_CONTENT_DIR", content.string()}};
  if (c.keyInEnvironment) env.emplace_back("HEIST_TENJIN_API_KEY", kTenjinKey);

  const RunResult run = RunHeist({"--headless", "--autoplay", "--levels", "4", "--chaos", "5", "--script",
                                  (dir / "consent.txt").string(), "--data-dir", data.string(), "--log",
                                  (dir / "run.log").string(), "--services", (dir / "services.json").string()},
                                 env, dir / "stderr.txt");
  ASSERT_TRUE(run.exited);
  ASSERT_EQ(run.code, 0) << ReadAll(dir / "stderr.txt").substr(0, 3000);
  const RunResult report = RunHeist({"report", "--data-dir", data.string()}, env, dir / "report_stderr.txt");
  ASSERT_EQ(report.code, 0);

  // The session went through what handles the keys: else finding nothing would prove nothing.
  const std::string log = ReadAll(dir / "run.log");
  const std::string ironsource = ReadAll(data / "outbox" / "ironsource.jsonl");
  const std::string tenjin = ReadAll(data / "outbox" / "tenjin.jsonl");
  const std::string prefs = ReadAll(data / "prefs.db");
  const std::pair<const std::string*, std::string> used[] = {
      {&run.stdoutText, "4 levels played"},
      {&log, "VeltoPrivacyManager : InitializationOver"},
      {&ironsource, R"("appKey":"***","appKeyValid":true)"},  // the key was read, valid, and masked
      {&ironsource, R"("call":"AdOpened")"},
      {&tenjin, std::string(R"("apiKey":")") + std::string(kTenjinKey).substr(0, 4) +
                    R"(***","call":"GetInstance","keyValid":true)"},
      {&tenjin, R"("accepted":true)"},
      {&prefs, "VeltoPrivacyManager_HasBeenWelcomed_2"},  // the store's bytes are plain to search
  };
  for (const auto& [text, needle] : used) EXPECT_NE(text->find(needle), std::string::npos) << needle;

  std::vector<Leak> leaks;
  Search("stdout", run.stdoutText, leaks);
  Search("report stdout", report.stdoutText, leaks);
  int files = 0;
  for (const fs::path& f : {dir / "stderr.txt", dir / "report_stderr.txt", dir / "run.log"}) {
    Search(f.filename().string(), ReadAll(f), leaks);
    ++files;
  }
  for (const auto& entry : fs::recursive_directory_iterator(data))
    if (entry.is_regular_file()) {
      Search(fs::relative(entry.path(), dir).string(), ReadAll(entry.path()), leaks);
      ++files;
    }
  EXPECT_GE(files, 10);  // the log, the streams, the store, the outbox files, the report's chart
  for (const Leak& l : leaks) ADD_FAILURE() << l.file << " holds the secret '" << l.secret << "' in clear";
  std::error_code ec;
  if (!HasFailure()) fs::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(TenjinKeyFrom, SecretsTest,
                         testing::Values(SessionCase{"Environment", true}, SessionCase{"ServicesFile", false}),
                         [](const testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

}  // namespace
