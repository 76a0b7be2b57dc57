// Privacy management switched on in the SDK settings: the consent pop-up opens at the first
// launch, and no analytics event and no ad request leaves before the player answers it.
#include <gtest/gtest.h>

#include "tests/scenario/scenario_support.h"

namespace heist::scenario {
namespace {

// A copy of the content whose settings ask for consent, as a developer would try it.
void CopyContentWithPrivacyManagement(const fs::path& content) {
  fs::copy(HEIST_CONTENT_DIR, content, fs::copy_options::recursive);
  const fs::path settingsFile = content / "sdk" / "VeltoSDKSettings.json";
  nlohmann::json settings = nlohmann::json::parse(Read(settingsFile));
  for (const char* key : {"disablePrivacyManagement", "forceAdsOptIn", "forceAnalyticsOptIn"}) {
    ASSERT_TRUE(settings.contains(key)) << key;
    settings[key] = false;
  }
  std::ofstream(settingsFile) << settings.dump(2);
}

TEST(PrivacyPopUp, ManagementOnShowsThePopUpAndNothingIsSentUntilOk) {
  const fs::path dir = Fresh("privacy");
  const fs::path content = dir / "content";
  CopyContentWithPrivacyManagement(content);

  const fs::path data = dir / "data";
  const ProcessResult r = Heist("--headless --seconds 12 --script " + kScripts + "/privacy_accept_all.txt --data-dir " +
                                    data.string() + " --log " + (dir / "run.log").string(),
                                "HEIST_CONTENT_DIR='" + content.string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string log = Read(dir / "run.log");
  const std::vector<std::string> asked =
      LinesWith(log, "VeltoPrivacyManager : SelectToManagePrivacy : managePrivacy = True");
  const std::vector<std::string> over = LinesWith(log, "VeltoPrivacyManager : InitializationOver");
  ASSERT_EQ(asked.size(), 1u) << log.substr(0, 3000);
  ASSERT_EQ(over.size(), 1u);
  EXPECT_LT(LogTime(asked[0]), 1.0) << "asked at start-up";
  EXPECT_GE(LogTime(over[0]), 6.0) << "the run waited for the OK";
  EXPECT_EQ(log.find("script: no active button or toggle named 'Button_OK'"), std::string::npos)
      << "the pop-up's welcome screen was up to press";

  // Nothing of the analytics services or the ad network before the OK; the consent event after.
  constexpr double kOk = 6.0;
  int events = 0;
  bool consent = false;
  for (const char* service : {"firebase", "facebook", "tenjin", "ironsource"})
    for (const nlohmann::json& record : Outbox(data, service)) {
      const std::string call = record.value("call", "");
      const bool sent =
          call == "LogEvent" || call == "LogAppEvent" || call == "SendEvent" || service == std::string("ironsource");
      if (!sent) continue;
      ++events;
      EXPECT_GE(record["t"].get<double>(), kOk) << service << ": " << record.dump();
      if (record.value("name", "") != "privacy_settings" || service != std::string("firebase")) continue;
      consent = true;
      for (const nlohmann::json& p : record["params"])
        if (p["name"] == "firstIntention" || p["name"] == "analyticsEnabled") {
          EXPECT_EQ(p["value"], "True") << p.dump();
        }
    }
  EXPECT_GT(events, 0) << "everything flows once the player said OK";
  EXPECT_TRUE(consent);
}

// The bot plays with management on: it answers the pop-up as a player would, and a script that
// answers it first leaves the bot playing too.
TEST(PrivacyPopUp, TheBotAnswersThePopUpAndPlays) {
  const fs::path dir = Fresh("privacy_bot");
  const fs::path content = dir / "content";
  CopyContentWithPrivacyManagement(content);
  std::ofstream(dir / "answer.txt") << "0.3 press Button_OK\n";
  for (bool scripted : {false, true}) {
    SCOPED_TRACE(scripted ? "a script answers" : "the bot answers");
    const fs::path data = dir / (scripted ? "data_scripted" : "data");
    const fs::path log = dir / (scripted ? "scripted.log" : "bot.log");
    const std::string script = scripted ? " --script " + (dir / "answer.txt").string() : "";
    const ProcessResult r = Heist("--headless --autoplay --levels 2 --seconds 120" + script + " --data-dir " +
                                      data.string() + " --log " + log.string(),
                                  "HEIST_CONTENT_DIR='" + content.string() + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("2 levels played"), std::string::npos) << r.out;
    const std::string text = Read(log);
    EXPECT_EQ(LinesWith(text, "VeltoPrivacyManager : InitializationOver").size(), 1u);
    EXPECT_EQ(LinesWith(text, "autoplay: press Button_OK (consent pop-up)").size(), scripted ? 0u : 1u);
  }
}

}  // namespace
}  // namespace heist::scenario
