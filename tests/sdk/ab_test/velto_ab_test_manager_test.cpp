// The A/B test manager and its remote-configuration reader: from the Firebase start through the
// fetch to the cohort, for every fetch outcome; the defaults table; the ad-timing override; the
// listeners; the variant number.
#include <cstdio>
#include <filesystem>

#include "ab_test_fixture.h"
#include "sdk/core/velto_singleton.h"

using namespace ab_test;
using Velto::VeltoSDK;
using VeltoInternal::VeltoABTestManager;

namespace {

// Matched at the start of a log line, so the manager's lines that name the reader further along
// are not counted among the reader's own.
constexpr const char* kPrefix = "FirebaseRemoteConfigManager : ";

// Builds the reader's whole expected log for one launch. The outcome lines come without the
// prefix, which is added here. ReaderLinesFor({}, false) gives five lines: the four start lines
// with "success = False", then SetupProperties. The tests compare the complete list, so an extra,
// missing or reordered line fails them.
std::vector<std::string> ReaderLinesFor(const std::vector<std::string>& outcomeLines, bool success = true) {
  std::vector<std::string> lines = {
      "FirebaseRemoteConfigManager : Initialize",
      "FirebaseRemoteConfigManager : DoInitialization",
      std::string("FirebaseRemoteConfigManager : OnInitialisationComplete : success = ") + (success ? "True" : "False"),
      std::string("FirebaseRemoteConfigManager : DelayedTaskAfterFirebaseInitialisationComplete : success = ") +
          (success ? "True" : "False"),
  };
  // A failed Firebase start goes straight on to the properties, so neither of the two fetch lines
  // is expected.
  if (success) {
    lines.push_back("FirebaseRemoteConfigManager : Fetch : UseEditorTestCohort = False");
    lines.push_back("FirebaseRemoteConfigManager : Begin Fetch : IsDeveloperMode = False");
  }
  for (const std::string& l : outcomeLines) lines.push_back(std::string(kPrefix) + l);
  // Last in every path: the values in force are read once the fetch has ended or has been skipped.
  lines.push_back("FirebaseRemoteConfigManager : SetupProperties : UseEditorTestCohort = False");
  return lines;
}

using ABTestManagerTest = ABTestTest;

// Runs one complete launch per fetch outcome. The remote values are served in each case, including
// the failing ones, so a cohort with 5 and 45 shows that they were left unused and not merely
// absent.
TEST_F(ABTestManagerTest, EveryFetchOutcomeEndsInOneCohortFromTheValuesInForce) {
  struct Case {
    const char* outcome;
    std::vector<std::string> lines;
    int64_t variant;  // remote 7 when the fetched values are activated, else the default cohort's 5
    float delay;      // remote 60, else the default cohort's 45
  };
  const Case cases[] = {
      {"success",
       {"Fetch completed successfully!", "Remote data loaded and ready (last fetch time 2027-01-01 00:00:00)."},
       7,
       60},
      {"invalid", {"Fetch completed successfully!"}, 5, 45},
      {"throttled", {"Fetch completed successfully!", "Fetch throttled until 2027-01-01 01:00:00"}, 5, 45},
      {"error", {"Fetch completed successfully!", "Fetch failed for unknown reason"}, 5, 45},
      {"pending", {"Fetch completed successfully!", "Latest Fetch call still pending."}, 5, 45},
      // A cancelled task leaves the fetch information as it was: nothing fetched yet.
      {"cancelled", {"Fetch canceled.", "Latest Fetch call still pending."}, 5, 45},
      {"faulted", {"Fetch encountered an error.", "Fetch failed for unknown reason"}, 5, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    // The log and the outbox are compared by exact content and count below, so each case has to
    // begin with both empty.
    NewWorld();
    log.Clear();
    engine::Outbox::Clear();
    // The outcome is spliced between the quotes left open by the first literal, giving for example
    // "fetchOutcome":"throttled" followed by the same two remote values.
    Configure(std::string(R"({"remoteConfig":{"fetchOutcome":")") + c.outcome +
              R"(","values":{"ABTestVariantID":7,"delayBetweenInterstitial":60}}})");
    int heard = 0;
    // Added before the launch, so the count covers the whole run. A second notification during the
    // two further seconds would make it 2.
    VeltoSDK::AddSetCohortListener([&](const Velto::Cohort&) { ++heard; });
    Launch();
    ASSERT_TRUE(RunUntilCohortSet());
    world->RunFor(2);  // nothing more happens afterwards

    EXPECT_EQ(LinesStartingWith(kPrefix), ReaderLinesFor(c.lines));
    EXPECT_EQ(heard, 1);
    // Only activated values may reach the cohort, and the ad settings follow the cohort: 7 and 60
    // after a success, 5 and 45 otherwise.
    EXPECT_EQ(VeltoABTestManager::CohortVariantID(), c.variant);
    EXPECT_EQ(settings->AdsAdvancedSettings().delayBetweenInterstitial, c.delay);
    EXPECT_EQ(RemoteConfigCalls("Fetch").size(), 1u);
    // Variant 7 marks the successful case here. In the other cases an activation call is an error
    // even if the cohort came out right.
    EXPECT_EQ(RemoteConfigCalls("ActivateFetched").size(), c.variant == 7 ? 1u : 0u);
  }
}

// With Firebase unable to start there is no fetch to wait for, so the defaults and the cohort have
// to arrive together. Remote variant 7 is configured to tell the two sources apart.
TEST_F(ABTestManagerTest, AFailedFirebaseStartBuildsTheCohortInTheStepThatSetsTheDefaults) {
  Configure(R"({"firebase":{"dependencyStatus":"Missing"},"remoteConfig":{"values":{"ABTestVariantID":7}}})");
  Launch();
  // The condition is tested before each step, so the loop ends right after the step that recorded
  // SetDefaults. Each pass through the body therefore checks a moment at which the defaults were
  // still unset.
  for (int frame = 0; frame < 120 && RemoteConfigCalls("SetDefaults").empty(); ++frame) {
    EXPECT_FALSE(VeltoABTestManager::IsCohortSet()) << "no cohort before the defaults";
    world->Step();
  }
  // Also catches the loop running out of its 120 frames, which would leave the list empty.
  ASSERT_EQ(RemoteConfigCalls("SetDefaults").size(), 1u);
  EXPECT_TRUE(VeltoABTestManager::IsCohortSet()) << "built in the same step";
  EXPECT_TRUE(RemoteConfigCalls("Fetch").empty());
  EXPECT_EQ(VeltoABTestManager::CohortVariantID(), 5) << "the defaults, not the remote values";
  EXPECT_EQ(LinesStartingWith(kPrefix), ReaderLinesFor({}, false));
}

// Pins the order of the table as well as its content: the variant number, then texts, integers,
// floats, booleans and colours. A new type or setting in the default cohort changes this list.
TEST_F(ABTestManagerTest, TheDefaultsTableListsTheVariantThenEveryTypeInOrder) {
  Launch();
  ASSERT_TRUE(RunUntilCohortSet());
  const auto calls = RemoteConfigCalls("SetDefaults");
  ASSERT_EQ(calls.size(), 1u);
  // JSON arrays compare element by element in order, while numbers compare by value, so 45.0 would
  // also match an integer 45. The colour is expected in its text form.
  EXPECT_EQ(calls[0]["defaults"], nlohmann::json::parse(R"([["ABTestVariantID",5],["ABTestVariantName","A"],
      ["lives",3],["delayBetweenInterstitial",45.0],["speed",1.25],["interstitialAtLaunch",false],
      ["enableKeySystem",true],["Background","#FF0000FF"]])"));
  // With nothing remote, the cohort is the default cohort.
  const Velto::Cohort* cohort = VeltoABTestManager::Instance()->Cohort();
  ASSERT_NE(cohort, nullptr);
  // Compares text forms, so a difference that ToString does not print would go unnoticed here.
  EXPECT_EQ(cohort->ToString(), [] {
    Velto::Cohort c = TestDefaultCohort();
    return c.ToString();
  }());
}

// Switches the debug setting on before the launch and expects it to have no effect in this build.
// The flag is checked where it is set and again where the fetch uses it.
TEST_F(ABTestManagerTest, DeveloperModeStaysOffInTheShippedApplication) {
  settings->debugFirebaseRemoteConfig = true;
  Launch();
  ASSERT_TRUE(RunUntilCohortSet());
  const auto calls = RemoteConfigCalls("SetSettings");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["developerMode"], false);
  EXPECT_EQ(RemoteConfigCalls("Fetch")[0]["developerMode"], false);
}

// Each case: one remote value and what the cohort reads for it.
TEST_F(ABTestManagerTest, RemoteValuesAreReadAsTheTypeOfTheDefaultSetting) {
  // The default cohort decides the type: "lives" is an integer, "speed" a float, "Background" a
  // colour. Unreadable text ends differently for each: an integer becomes 0, a boolean false and a
  // colour white, while a float keeps the default 1.25.
  struct Case {
    const char* values;  // the remote values, JSON
    // Receives the finished cohort. A failed expectation inside it is reported together with the
    // case's JSON by the trace in the loop.
    std::function<void(const Velto::Cohort&)> check;
  };
  using C = const Velto::Cohort&;
  // 4294967297 is 2^32 + 1, so its low 32 bits are 1; 4294967295 has all 32 bits set, which reads
  // as -1. The variant number is 64 bits wide and keeps 2^40 whole. The defaults are true for
  // enableKeySystem and false for interstitialAtLaunch, so each boolean case has to flip its
  // default and cannot pass by being ignored.
  const Case cases[] = {
      // Integers keep their low 32 bits.
      {R"({"lives":4294967297})", [](C c) { EXPECT_EQ(c.GetInt("lives"), 1); }},
      {R"({"lives":4294967295})", [](C c) { EXPECT_EQ(c.GetInt("lives"), -1); }},
      {R"({"lives":-5})", [](C c) { EXPECT_EQ(c.GetInt("lives"), -5); }},
      {R"({"lives":"12"})", [](C c) { EXPECT_EQ(c.GetInt("lives"), 12); }},
      {R"({"lives":2.9})", [](C c) { EXPECT_EQ(c.GetInt("lives"), 2); }},
      {R"({"lives":"many"})", [](C c) { EXPECT_EQ(c.GetInt("lives"), 0); }},
      {R"({"lives":true})", [](C c) { EXPECT_EQ(c.GetInt("lives"), 1); }},
      // Floats are doubles narrowed.
      {R"({"speed":"0.25"})", [](C c) { EXPECT_EQ(c.GetFloat("speed"), 0.25f); }},
      {R"({"speed":0.1})", [](C c) { EXPECT_EQ(c.GetFloat("speed"), 0.1f); }},
      // A float that is not a number, or beyond a float, keeps the default cohort's value.
      {R"({"speed":"fast"})", [](C c) { EXPECT_EQ(c.GetFloat("speed"), 1.25f); }},
      {R"({"speed":"nan"})", [](C c) { EXPECT_EQ(c.GetFloat("speed"), 1.25f); }},
      {R"({"speed":"1e39"})", [](C c) { EXPECT_EQ(c.GetFloat("speed"), 1.25f); }},
      {R"({"speed":" 2"})", [](C c) { EXPECT_EQ(c.GetFloat("speed"), 1.25f); }},
      // Booleans.
      {R"({"enableKeySystem":false})", [](C c) { EXPECT_FALSE(c.GetBool("enableKeySystem")); }},
      {R"({"enableKeySystem":"false"})", [](C c) { EXPECT_FALSE(c.GetBool("enableKeySystem")); }},
      {R"({"enableKeySystem":"0"})", [](C c) { EXPECT_FALSE(c.GetBool("enableKeySystem")); }},
      {R"({"enableKeySystem":"maybe"})", [](C c) { EXPECT_FALSE(c.GetBool("enableKeySystem")); }},
      {R"({"enableKeySystem":0})", [](C c) { EXPECT_FALSE(c.GetBool("enableKeySystem")); }},
      {R"({"interstitialAtLaunch":"TRUE"})", [](C c) { EXPECT_TRUE(c.GetBool("interstitialAtLaunch")); }},
      {R"({"interstitialAtLaunch":"yes"})", [](C c) { EXPECT_TRUE(c.GetBool("interstitialAtLaunch")); }},
      {R"({"interstitialAtLaunch":1})", [](C c) { EXPECT_TRUE(c.GetBool("interstitialAtLaunch")); }},
      // Colours travel as "#RRGGBBAA"; text that does not parse is white.
      {R"({"Background":"#00FF0080"})",
       [](C c) { EXPECT_EQ(c.GetColor("Background"), engine::Color(0, 1, 0, 128 / 255.0f)); }},
      {R"({"Background":"blue"})", [](C c) { EXPECT_EQ(c.GetColor("Background"), engine::Color(0, 0, 1, 1)); }},
      {R"({"Background":"#00FF00G0"})", [](C c) { EXPECT_EQ(c.GetColor("Background"), engine::Color::White()); }},
      {R"({"Background":"00FF0080"})", [](C c) { EXPECT_EQ(c.GetColor("Background"), engine::Color::White()); }},
      {R"({"Background":""})", [](C c) { EXPECT_EQ(c.GetColor("Background"), engine::Color::White()); }},
      {R"({"Background":12})", [](C c) { EXPECT_EQ(c.GetColor("Background"), engine::Color::White()); }},
      // Texts, the variant, and names the default cohort does not hold.
      {R"({"ABTestVariantName":"B"})", [](C c) { EXPECT_EQ(c.GetString("ABTestVariantName"), "B"); }},
      {R"({"ABTestVariantName":3})", [](C c) { EXPECT_EQ(c.GetString("ABTestVariantName"), "3"); }},
      {R"({"ABTestVariantID":1099511627776})", [](C c) { EXPECT_EQ(c.variantID, int64_t{1} << 40); }},
      {R"({"ABTestVariantID":"77"})", [](C c) { EXPECT_EQ(c.variantID, 77); }},
      {R"({"unknownName":4})",
       [](C c) {
         int32_t v = 0;
         EXPECT_FALSE(c.TryGetInt("unknownName", v));
         // "lives" is still the only integer: a remote name without a default is dropped and not
         // added under a guessed type.
         EXPECT_EQ(c.ints.size(), 1u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    NewWorld();
    // The case brings its own braces, so only the two outer objects are closed here.
    Configure(std::string(R"({"remoteConfig":{"values":)") + c.values + "}}");
    Launch();
    ASSERT_TRUE(RunUntilCohortSet());
    c.check(*VeltoABTestManager::Instance()->Cohort());
  }
}

// A remote ad timing that is not a number, or not a duration, would remove the spacing between
// interstitials: it keeps the default, and says so.
TEST_F(ABTestManagerTest, RemoteAdTimingsOutOfTheirRangeKeepTheDefaultWithAWarning) {
  // Two checks stand in a row, each with its own fallback. "nan" and "abc" fail as floats, so the
  // cohort keeps 45 and that becomes the delay. -5 is a valid float and enters the cohort, but is
  // refused as a duration, so the settings stay at 30. Zero is accepted and means no spacing.
  struct Case {
    const char* value;  // JSON
    float delay;        // the default cohort's 45 for a non-number, the settings' 30 out of range
  } cases[] = {{R"("nan")", 45}, {R"("abc")", 45}, {"-5", 30}, {"1e9", 30}, {R"("-0.5")", 30}, {"0", 0}, {"90", 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    NewWorld();
    // Warnings are counted per case, so those of the case before must not remain.
    log.Clear();
    // The value goes in as raw JSON, which lets one case send the text "-0.5" and another the
    // number -5. Three braces close the values, the remote configuration and the file.
    Configure(std::string(R"({"remoteConfig":{"values":{"delayBetweenInterstitial":)") + c.value + "}}}");
    Launch();
    ASSERT_TRUE(RunUntilCohortSet());
    EXPECT_EQ(settings->AdsAdvancedSettings().delayBetweenInterstitial, c.delay);
    // Telling a kept default by its result works only while no accepted value in the table is 30
    // or 45.
    const bool kept = c.delay == 45 || c.delay == 30;
    // Each match adds 1. A refused value must warn exactly once, from whichever check refused it,
    // and an accepted one must stay silent.
    int warnings = 0;
    for (const engine::LogLine& line : log.Lines())
      warnings += line.severity == engine::LogSeverity::Warning &&
                  line.text.find("delayBetweenInterstitial") != std::string::npos;
    EXPECT_EQ(warnings, kept ? 1 : 0);
  }
}

// Two launches share one directory. The first activates variant 9; the second is offered 10 but
// its fetch fails. Getting 9 proves the stored values were used, since the default would be 5 and
// the new remote value 10.
TEST_F(ABTestManagerTest, ValuesActivatedInAnEarlierLaunchServeALaunchWhoseFetchFails) {
  // The process number keeps test processes that run at the same time out of each other's files.
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / ("abtest_activated_" + std::to_string(::getpid()));
  // Leftovers of an earlier run under the same name could supply activated values before the first
  // launch.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::Outbox::SetDirectory(dir.string());

  Configure(R"({"remoteConfig":{"values":{"ABTestVariantID":9,"delayBetweenInterstitial":60}}})");
  NewWorld();
  Launch();
  ASSERT_TRUE(RunUntilCohortSet());
  EXPECT_EQ(VeltoABTestManager::CohortVariantID(), 9);

  Configure(R"({"remoteConfig":{"fetchOutcome":"error","values":{"ABTestVariantID":10}}})");
  NewWorld();
  EXPECT_EQ(settings->AdsAdvancedSettings().delayBetweenInterstitial, 30) << "a new launch: stored values";
  Launch();
  ASSERT_TRUE(RunUntilCohortSet());
  EXPECT_EQ(VeltoABTestManager::CohortVariantID(), 9);
  // 60 was in the first launch's values only, so it too comes from the store and reaches the
  // settings through the cohort.
  EXPECT_EQ(settings->AdsAdvancedSettings().delayBetweenInterstitial, 60);

  // The world goes first, while the directory it may still use exists; the directory is deleted
  // last.
  world.reset();
  engine::Outbox::SetDirectory("");
  std::filesystem::remove_all(dir);
}

TEST_F(ABTestManagerTest,
       TheCohortOverridesOnlyTheAdTimingsItHoldsThenTellsTheSettingsListenersBeforeTheCohortListeners) {
  // All nine names, with values unlike the settings'; then the test cohort, which holds two.
  Velto::Cohort all;
  // Every float name the override knows from this test gets its own number, so two swapped fields
  // would show.
  const char* floats[] = {"delayBetweenInterstitial",    "launchInterstitialDelay",
                          "interstitialAtLaunchTimeOut", "launchInterstitialMaxAdditionalDelayDueToRemoteSettingsFetch",
                          "resumeInterstitialDelay",     "interstitialOnResumeTimeOut",
                          "resumeInterstitialMinDelay"};
  // Counts up in array order: delayBetweenInterstitial gets 101 and resumeInterstitialMinDelay
  // 107, as expected below.
  float v = 101;
  for (const char* name : floats) all.floats.emplace_back(name, v++);
  all.bools = {{"interstitialAtLaunch", true}, {"interstitialOnResume", true}};
  // Set before the launch, because the reader takes its defaults from here. With nothing remote,
  // this cohort comes back unchanged.
  settings->defaultCohort = all;

  std::vector<std::string> order;
  VeltoInternal::VeltoSDKSettings::onSettingsChange_AdsAdvancedSettings().AddListener(
      [&] { order.push_back("settings"); });
  // Both listeners write to one list, which records their order. A cohort listener can thus rely
  // on the ad settings being already overridden.
  VeltoSDK::AddSetCohortListener([&](const Velto::Cohort&) { order.push_back("cohort"); });
  Launch();
  ASSERT_TRUE(RunUntilCohortSet());
  const VeltoInternal::AdsAdvancedSettings& a = settings->AdsAdvancedSettings();
  EXPECT_EQ(a.delayBetweenInterstitial, 101);
  EXPECT_EQ(a.launchInterstitialDelay, 102);
  EXPECT_EQ(a.interstitialAtLaunchTimeOut, 103);
  EXPECT_EQ(a.launchInterstitialMaxAdditionalDelayDueToRemoteSettingsFetch, 104);
  EXPECT_EQ(a.resumeInterstitialDelay, 105);
  EXPECT_EQ(a.interstitialOnResumeTimeOut, 106);
  EXPECT_EQ(a.resumeInterstitialMinDelay, 107);
  EXPECT_TRUE(a.interstitialAtLaunch);
  EXPECT_TRUE(a.interstitialOnResume);
  EXPECT_EQ(order, std::vector<std::string>({"settings", "cohort"}));

  // A cohort that holds none of them still tells the settings listeners, and changes nothing.
  order.clear();
  // A copy, so the comparisons below hold the old values even where the reference follows the
  // settings.
  VeltoInternal::AdsAdvancedSettings before = a;
  Velto::Cohort none;
  none.Initialize();
  // Setting a cohort by hand runs the same path as the reader's hand-over, and both kinds of
  // listener are told again.
  VeltoABTestManager::Instance()->SetCohort(std::move(none));
  EXPECT_EQ(order, std::vector<std::string>({"settings", "cohort"}));
  EXPECT_EQ(a.delayBetweenInterstitial, before.delayBetweenInterstitial);
  EXPECT_EQ(a.interstitialOnResume, before.interstitialOnResume);
}

// Three listeners cover the three moments: added before the launch, added after the cohort is set,
// and removed before anything happens.
TEST_F(ABTestManagerTest, ListenersHearTheCohortOnceWhetherAddedBeforeOrAfterAndNotOnceRemoved) {
  std::vector<int64_t> early, late, removed;
  VeltoSDK::AddSetCohortListener([&](const Velto::Cohort& c) { early.push_back(c.variantID); });
  const auto id = VeltoSDK::AddSetCohortListener([&](const Velto::Cohort& c) { removed.push_back(c.variantID); });
  VeltoSDK::RemoveSetCohortListener(id);
  Configure(R"({"remoteConfig":{"values":{"ABTestVariantID":7}}})");

  // The static accessors must work without a manager and answer 0 and false; the same answers hold
  // while a manager exists but its cohort does not.
  EXPECT_EQ(VeltoABTestManager::CohortVariantID(), 0) << "no manager";
  EXPECT_FALSE(VeltoABTestManager::IsCohortSet());
  Launch();
  // Three frames are too few for the cohort to be ready, which exposes the state in between.
  world->Steps(3);
  EXPECT_EQ(VeltoABTestManager::CohortVariantID(), 0) << "no cohort yet";
  EXPECT_FALSE(VeltoABTestManager::IsCohortSet());
  ASSERT_TRUE(RunUntilCohortSet());
  EXPECT_EQ(VeltoABTestManager::CohortVariantID(), 7);
  EXPECT_EQ(early, std::vector<int64_t>({7}));

  // With a cohort already set, the callback runs inside this call. Whatever it uses must be ready
  // before the listener is added.
  VeltoSDK::AddSetCohortListener([&](const Velto::Cohort& c) { late.push_back(c.variantID); });
  EXPECT_EQ(late, std::vector<int64_t>({7})) << "at once";
  // Time for a repeated notification, which would lengthen one of the lists.
  world->RunFor(3);
  EXPECT_EQ(early.size(), 1u);
  EXPECT_EQ(late.size(), 1u);
  EXPECT_TRUE(removed.empty());
}

// The first manager stays in charge: the duplicate must neither take over the instance nor clear
// it, nor start a second fetch.
TEST_F(ABTestManagerTest, ASecondManagerRemovesItselfWithoutAReaderOrAMessage) {
  auto* first = Launch();
  // Cleared after the first launch, so the empty log below speaks of the second alone.
  log.Clear();
  auto* second = Launch();
  EXPECT_FALSE(second->gameObject()->isAlive());
  EXPECT_EQ(second->transform()->childCount(), 0);
  EXPECT_TRUE(log.Lines().empty());
  // The first manager still finishes its work after the duplicate has gone.
  ASSERT_TRUE(RunUntilCohortSet());
  EXPECT_EQ(VeltoABTestManager::Instance(), first);
  EXPECT_EQ(VeltoSDK::ABTestManager(), first);
  EXPECT_EQ(RemoteConfigCalls("Fetch").size(), 1u);
  // The reader is the manager's child, named after its class.
  ASSERT_EQ(first->transform()->childCount(), 1);
  EXPECT_EQ(first->transform()->GetChild(0)->gameObject()->name, "FirebaseRemoteConfigManager");

  // Destroying the real manager has to release the instance, so the accessors return to their
  // answers from before a launch. The world is stepped once before this is checked.
  engine::Destroy(first->gameObject());
  world->Step();
  EXPECT_EQ(VeltoABTestManager::Instance(), nullptr);
  EXPECT_EQ(VeltoABTestManager::CohortVariantID(), 0);
  EXPECT_EQ(VeltoSDK::ABTestManager(), nullptr);
}

// Follows the cohort's text through the hand-over: the reader logs it, then the manager that
// receives it, then the listener stage, each with the same text.
TEST_F(ABTestManagerTest, TheReaderLogsItsPlugAndTheCohortItHandsOver) {
  Configure(R"({"remoteConfig":{"values":{"ABTestVariantID":7}}})");
  Launch();
  ASSERT_TRUE(RunUntilCohortSet());
  // An object is logged as its name followed by its full class name in brackets; here the two
  // names agree.
  const std::string reader = "FirebaseRemoteConfigManager (VeltoInternal.FirebaseRemoteConfigManager)";
  const std::string text = VeltoABTestManager::Instance()->Cohort()->ToString();
  // Searching backwards from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(text.rfind("[Cohort : Variant ID = 7] [Setting : name = ABTestVariantName | value = A]", 0), 0u) << text;
  const std::vector<std::string> expected = {
      "ABTestManagerBase : this = " + reader + " : Plug",
      "ABTestManagerBase : this = " + reader + " : Initialize",
      "ABTestManagerBase : this = " + reader + " : SetCohort : Cohort = " + text,
      "VeltoABTestManager : this = VeltoABTestManager (VeltoInternal.VeltoABTestManager) : SetCohort : " + text,
      "VeltoABTestManager : OnCohortSet : cohort = " + text,
  };
  // Lines are gathered by class, not by time: first the base class's, then the manager's. The
  // order within each group is checked, the order between the groups is not.
  std::vector<std::string> lines = LinesStartingWith("ABTestManagerBase : ");
  for (const auto& l : LinesStartingWith("VeltoABTestManager : ")) lines.push_back(l);
  EXPECT_EQ(lines, expected);
}

}  // namespace
