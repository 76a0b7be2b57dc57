// A launch as the game makes it: the bootstrap creates the real A/B test manager and analytics
// router, the game scene wires its feature switches to the cohort, and the services file's remote
// values decide the cohort. The shipped settings' default cohort names what is read.
#include "game/state/cohort_feature_switches.h"
#include "game/state/cohort_scriptable_bool.h"
#include "game/state/manager_ab_test.h"
#include "sdk/ab_test/velto_ab_test_manager.h"
#include "sdk/analytics/velto_analytics_manager.h"
#include "sdk/sdk_fixture.h"

using namespace sdktest;
using Velto::VeltoSDK;
using VeltoInternal::VeltoABTestManager;

namespace {

const std::string kShippedSettings = std::string(HEIST_CONTENT_DIR) + "/sdk/VeltoSDKSettings.json";

class ABTestSessionTest : public SdkTest {
 protected:
  // Runs after the base fixture has made the settings and before any bootstrap, since the default
  // cohort decides which remote names are read.
  ABTestSessionTest() { UseShippedCohort(); }

  void UseShippedCohort() {
    const auto shipped = VeltoInternal::VeltoSDKSettings::LoadFromFile(kShippedSettings);
    // Only the cohort and the ad settings come from the shipped file; the rest stays as the base
    // fixture set it.
    settings->defaultCohort = shipped->defaultCohort;
    settings->adsAdvancedSettings = shipped->adsAdvancedSettings;
  }

  void BootstrapWithTheRealManagers() {
    // Built as one hierarchy so that the manager templates are in place before the bootstrap's
    // set-up runs.
    engine::BuildHierarchy([&] {
      auto* bootstrap = engine::GameObject::Create("VeltoSDK")->AddComponent<VeltoInternal::VeltoSDKManager>();
      bootstrap->privacyManager = PrivacyTemplate(privacy);
      bootstrap->analyticsManager = ManagerTemplate<VeltoInternal::VeltoAnalyticsManager>("AnalyticsManager");
      // Ads are faked, while analytics and the A/B test manager are the real ones, because these
      // tests follow the cohort through them.
      bootstrap->adsManager = ManagerTemplate<FakeAds>("AdsManager");
      bootstrap->abTestManager = VeltoABTestManager::Template();
      bootstrap->ratingManager = ManagerTemplate<VeltoInternal::VeltoRatingManager>("RatingManager");
    });
  }

  /// The game scene's part: the three switches, on by default, and their cohort components.
  void BuildGameSwitches() {
    // The variables and the event listeners are all attached before set-up runs. When the cohort
    // is already known, the components raise their events during set-up, and a listener added
    // later would miss them.
    engine::BuildHierarchy([&] {
      auto* go = engine::GameObject::Create("Manager_ABTest");
      auto* ab = go->AddComponent<Manager_ABTest>();
      ab->enableKeySystemVar = Switch("EnableKeySystem");
      ab->enableBagSystemVar = Switch("EnableBagSystem");
      ab->enableBonusLevelVar = Switch("EnableBonusLevel");
      switches = AddCohortFeatureSwitches(go, *ab);
      for (Cohort_ScriptableBool* s : {switches.keySystem, switches.bagSystem, switches.bonusLevel})
        s->invokeOnChange.AddListener([this] { ++switchEvents; });
    });
  }

  // The switch starts as true, so a false from the cohort can be told from a switch that was not
  // written.
  static Variable_Bool* Switch(const std::string& name) {
    auto v = std::make_unique<Variable_Bool>();
    v->InitValue = true;
    return engine::Resources::Add(name, std::move(v));
  }

  /// The value of the event's parameter as Firebase Analytics received it.
  static std::string FirebaseParameter(const std::string& eventName, const std::string& parameter) {
    // Takes the first event of that name that has the parameter, so a test should track each event
    // name once.
    for (auto& r : engine::Outbox::Records("firebase"))
      if (r.value("call", "") == "LogEvent" && r["name"] == eventName)
        for (auto& p : r["params"])
          if (p["name"] == parameter) return p["value"];
    return "(none)";
  }

  CohortFeatureSwitches switches;
  int switchEvents = 0;
};

TEST_F(ABTestSessionTest, RemoteValuesGiveOneCohortThatSetsTheSwitchesAndTheAdTimings) {
  // The values mix forms on purpose: enableBonusLevel is the text "false" and must still read as a
  // bool. enableBagSystem is left out to fall back to the default cohort, and one name is unknown
  // to that cohort.
  engine::Services::Set(nlohmann::json::parse(R"({"remoteConfig":{"values":{
      "ABTestVariantID":3, "enableKeySystem":false, "enableBonusLevel":"false",
      "delayBetweenInterstitial":60, "interstitialOnResume":true, "notInTheDefaultCohort":1}}})"));
  std::vector<int64_t> heard;
  // Added before the bootstrap so that no cohort can be missed; the list must end up with the
  // single variant 3.
  VeltoSDK::AddSetCohortListener([&](const Velto::Cohort& c) { heard.push_back(c.variantID); });
  BootstrapWithTheRealManagers();
  // The switches are built before the world runs, so they wait for the cohort instead of finding
  // it set.
  BuildGameSwitches();
  ASSERT_NE(VeltoABTestManager::Instance(), nullptr);
  EXPECT_EQ(VeltoSDK::ABTestManager(), VeltoABTestManager::Instance());
  EXPECT_TRUE(Manager_ABTest::KeySystemOn()) << "the assets' values until the cohort is known";

  world().RunFor(5);
  EXPECT_EQ(heard, std::vector<int64_t>({3}));
  // One event for each of the three switches from the one cohort, including the bag switch, whose
  // value stays true.
  EXPECT_EQ(switchEvents, 3);
  EXPECT_FALSE(Manager_ABTest::KeySystemOn());
  EXPECT_FALSE(Manager_ABTest::BonusLevelOn());
  EXPECT_TRUE(Manager_ABTest::BagSystemOn()) << "the default cohort's value";
  const VeltoInternal::AdsAdvancedSettings& a = VeltoSDK::Settings()->AdsAdvancedSettings();
  // The cohort's ad timings are written into the live ad settings, so code that reads the settings
  // sees the remote 60.
  EXPECT_EQ(a.delayBetweenInterstitial, 60);
  EXPECT_TRUE(a.interstitialOnResume);
  EXPECT_EQ(a.launchInterstitialDelay, 3) << "the default cohort's fallback, the same as the settings'";

  // Events from now on carry the variant.
  VeltoSDK::TrackEvent("after_cohort");
  // A step lets the event reach the Firebase records before they are read.
  world().Step();
  EXPECT_EQ(FirebaseParameter("after_cohort", "ABTestVariantID"), "3");
}

TEST_F(ABTestSessionTest, EventsBeforeTheCohortCarryVariantZero) {
  // The fetch takes 3 seconds: the event after 1 second falls before the cohort, and the further 4
  // seconds carry the run past it.
  engine::Services::Set(nlohmann::json::parse(R"({"remoteConfig":{"fetchDelay":3,"values":{"ABTestVariantID":3}}})"));
  BootstrapWithTheRealManagers();
  world().RunFor(1);  // analytics ready, fetch still running
  // Without this check, a fetch that ended early would make the first event carry the real variant
  // and blur what failed.
  ASSERT_FALSE(VeltoABTestManager::IsCohortSet());
  VeltoSDK::TrackEvent("before_cohort");
  world().RunFor(4);
  ASSERT_TRUE(VeltoABTestManager::IsCohortSet());
  VeltoSDK::TrackEvent("after_cohort");
  world().Step();
  // The variant is fixed when the event is tracked: the first event keeps 0 although the records
  // are read after the cohort arrived.
  EXPECT_EQ(FirebaseParameter("before_cohort", "ABTestVariantID"), "0");
  EXPECT_EQ(FirebaseParameter("after_cohort", "ABTestVariantID"), "3");
}

TEST_F(ABTestSessionTest, ASwitchComponentCreatedAfterTheCohortReadsItAtOnce) {
  engine::Services::Set(nlohmann::json::parse(R"({"remoteConfig":{"values":{"enableBagSystem":false}}})"));
  BootstrapWithTheRealManagers();
  world().RunFor(3);
  // The cohort must be set before the switches are built, or this would repeat the waiting case.
  ASSERT_TRUE(VeltoABTestManager::IsCohortSet());
  // No step follows, so the values and the three events checked below must come from the
  // components' own set-up. The bag switch turns false from the remote value, and the key switch
  // keeps true from the default cohort.
  BuildGameSwitches();
  EXPECT_FALSE(Manager_ABTest::BagSystemOn());
  EXPECT_TRUE(Manager_ABTest::KeySystemOn());
  EXPECT_EQ(switchEvents, 3);
}

}  // namespace
