// The services file check: faults in the stand-ins' sections are named, with the way to mend them.
#include "platform/services/services_check.h"

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/services/services.h"

using namespace engine;

namespace {

// Runs CheckServiceSections on one valid configuration and on a table of faulty ones, then loads a
// faulty file through Services. The check returns true for a configuration it accepts; otherwise
// it returns false and fills error with a message that starts with the name given as the second
// argument, here "f". The last test shows that a refused file leaves the settings in force
// untouched.
TEST(ServicesCheck, AcceptsTheDocumentedExampleAndOtherSections) {
  // Several values sit on the edge of their range: a fillRate of 0, a showFailRate of 1 and an
  // initDelay of 0 are all accepted. The section "other" passes because its name is not close to a
  // known one, and "cellular" passes as a short form beside the long reachability names.
  const auto config = nlohmann::json::parse(R"({
    "firebase": {"dependencyStatus": "UnavailableMissing", "dependencyDelay": 0.25},
    "remoteConfig": {"values": {"ABTestVariantID": 3, "name": "x", "flag": true}, "fetchOutcome": "throttled",
                     "fetchDelay": 0.5, "throttleSeconds": 3600},
    "facebook": {"initOutcome": "fail", "initDelay": 0, "appId": "1"},
    "tenjin": {"apiKey": "K"},
    "ironsource": {"banner": {"fillRate": 0}, "interstitial": {"loadSeconds": 2.9, "showFailRate": 1},
                   "rewarded": {"rewardNotice": "afterClose", "rewardNoticeDelay": 3, "retrySeconds": 5}},
    "network": {"reachability": "cellular"},
    "ratebox": {"answer": "none"},
    "device": {"applicationIdentifier": "com.studio.game"},
    "geolocation": {"url": "https://geo.example/json"},
    "other": {"anything": "goes"}
  })");
  std::string error;
  EXPECT_TRUE(CheckServiceSections(config, "f", error)) << error;
}

TEST(ServicesCheck, NamesTheFaultyFieldAndHowToMendIt) {
  struct Case {
    const char* config;
    const char* message;
  };
  // Each row holds a single fault, so the expected message does not depend on the order of the
  // checks. Names are case-sensitive: "fillrate" is refused although "fillRate" is known. The
  // known fields also depend on the section, so "rewardNotice" is refused in banner but has its
  // value checked in rewarded.
  const Case cases[] = {
      {R"({"ironsource":{"interstitial":{"fillrate":0.5}}})",
       "f: ironsource.interstitial.fillrate is not a known field (known: fillRate, loadSeconds, showFailRate, "
       "closeAfterSeconds); see docs/services.md"},
      {R"({"ironsource":{"rewarded":{"fillRate":1.5}}})",
       "f: ironsource.rewarded.fillRate must be a number from 0 to 1; see docs/services.md"},
      {R"({"ironsource":{"rewarded":{"rewardNotice":"later"}}})",
       "f: ironsource.rewarded.rewardNotice is \"later\"; use one of beforeClose, afterClose, none; see "
       "docs/services.md"},
      {R"({"ironsource":{"banner":{"rewardNotice":"none"}}})",
       "f: ironsource.banner.rewardNotice is not a known field (known: fillRate, loadSeconds, showFailRate, "
       "closeAfterSeconds); see docs/services.md"},
      {R"({"firebase":{"dependencyDelay":-1}})",
       "f: firebase.dependencyDelay must be a number of seconds, 0 or more; see docs/services.md"},
      {R"({"firebase":{"dependencyStatus":"broken"}})",
       "f: firebase.dependencyStatus is \"broken\"; use Available, Disabled, Invalid, Missing, Permission, "
       "UpdateRequired, Updating or Other; see docs/services.md"},
      {R"({"remoteConfig":{"values":{"list":[1,2]}}})",
       "f: remoteConfig.values.list must be a number, a text or a boolean; see docs/services.md"},
      {R"({"remoteConfig":{"fetchOutcome":"ok"}})",
       "f: remoteConfig.fetchOutcome is \"ok\"; use one of success, invalid, throttled, error, pending, cancelled, "
       "faulted; see docs/services.md"},
      {R"({"facebook":{"initOutcome":true}})", "f: facebook.initOutcome must be a text; see docs/services.md"},
      {R"({"ratebox":{"answer":"yes"}})",
       "f: ratebox.answer is \"yes\"; use one of rate, later, reject, none; see docs/services.md"},
      {R"({"device":{"appId":"x"}})",
       "f: device.appId is not a known field (known: applicationIdentifier); see docs/services.md"},
      {R"({"geolocation":{"url":"file:///etc/hosts"}})",
       "f: geolocation.url must be an http(s) web address; see docs/services.md"},
      // A section a letter or two off a stand-in's, which would otherwise be ignored whole.
      {R"({"ironSource":{"banner":{"fillRate":0}}})",
       "f: section \"ironSource\" is not known; did you mean \"ironsource\"? see docs/services.md"},
      {R"({"remoteconfg":{}})", "f: section \"remoteconfg\" is not known; did you mean \"remoteConfig\"? see docs/services.md"},
      {R"({"gameService":{"signIn":"maybe"}})",
       "f: gameService.signIn is \"maybe\"; use one of success, failure, cancelled; see docs/services.md"},
      {R"({"network":{"reachability":"moon"}})",
       "f: network.reachability must be NotReachable, ReachableViaCarrierDataNetwork or ReachableViaLocalAreaNetwork; "
       "see docs/services.md"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(CheckServiceSections(nlohmann::json::parse(c.config), "f", error)) << c.config;
    // The whole message is compared, so new wording, or a field added to a list of known ones,
    // means changing the rows above as well.
    EXPECT_EQ(error, c.message);
  }
}

TEST(ServicesCheck, LoadingAFaultyFileKeepsTheConfigurationAsItWas) {
  // The value "fail" differs from the "success" in the file and from the empty fallback used
  // below, so the final comparison can tell which one is in force.
  Services::Set(nlohmann::json::parse(R"({"facebook":{"initOutcome":"fail"}})"));
  const std::string path = testing::TempDir() + "/services_check_test.json";
  // The stream is a temporary that is destroyed at the end of this statement. That flushes and
  // closes the file before LoadFile opens it.
  std::ofstream(path) << R"({"facebook":{"initOutcom":"success"}})";
  std::string error;
  EXPECT_FALSE(Services::LoadFile(path, error));
  EXPECT_NE(error.find("facebook.initOutcom is not a known field"), std::string::npos) << error;
  EXPECT_EQ(Services::Get<std::string>("facebook", "initOutcome", ""), "fail");
  std::remove(path.c_str());
  // The configuration is shared by the whole process and these tests have no fixture to restore
  // it, so the test clears its own settings.
  Services::Reset();
}

}  // namespace
