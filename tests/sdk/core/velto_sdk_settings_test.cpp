// The settings asset: defaults in code, the shipped data file, loading errors that name the file
// and field, and the few behaviours of its properties.
#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/sdk/sdk_fixture.h"

using namespace sdktest;
using VeltoInternal::VeltoSDKSettings;

namespace {

// The path is used both to read the file directly and to restore the registered asset after a test
// has pointed it at a broken file.
const std::string kShippedFile = std::string(HEIST_CONTENT_DIR) + "/sdk/VeltoSDKSettings.json";

// These values also decide what a settings file means when it leaves a field out, so changing a
// default changes every such file.
TEST(VeltoSDKSettingsDefaults, ANewAssetHasEveryDefault) {
  const VeltoSDKSettings s;
  EXPECT_TRUE(s.rewardedAvailableInEditor);
  EXPECT_FALSE(s.useEditorTestCohortInEditor);
  EXPECT_FALSE(s.showVeltoSDKDebugLogInEditor);
  EXPECT_TRUE(s.showVeltoSDKDebugLogInBuild);
  EXPECT_FALSE(s.debugFirebaseRemoteConfig);
  EXPECT_FALSE(s.useMediationTestSuite);
  EXPECT_FALSE(s.useIronSourceTestDevices);
  EXPECT_FALSE(s.useIronSourceTestPlacements);
  // This name matches the single default test placement checked below, so the default selection
  // finds it by name.
  EXPECT_EQ(s.nameOfTestPlacementToUse, "IronSource");
  EXPECT_TRUE(s.debugRating);
  EXPECT_FALSE(s.debugForceUseEditorTestCohort);
  EXPECT_EQ(s.debugForceUsePrivacyManagement, VeltoSDKSettings::ForceUsePrivacyManagementMode::None);
  // Privacy management off and both consents forced: a fresh install never sees the pop-up.
  EXPECT_TRUE(s.DisablePrivacyManagement());
  EXPECT_TRUE(s.ForceAdsOptIn());
  EXPECT_TRUE(s.ForceAnalyticsOptIn());
  EXPECT_EQ(s.FacebookAppName(), "Velto SDK Sample");
  EXPECT_TRUE(s.ironSourceTestDevices.empty());
  ASSERT_EQ(s.ironSourceTestPlacements.size(), 1u);
  EXPECT_EQ(s.ironSourceTestPlacements[0].placementName, "IronSource");
  // A placement constructed on its own has a different name from the entry the settings asset puts
  // in its list.
  EXPECT_EQ(VeltoInternal::IronSourceTestPlacement().placementName, "test placement");
  EXPECT_EQ(s.DefaultCohort().variantID, 0);
  EXPECT_TRUE(s.DefaultCohort().strings.empty() && s.DefaultCohort().ints.empty() && s.DefaultCohort().colors.empty());
  // There is no editor test cohort until one is copied from the default cohort, so readers must
  // expect null.
  EXPECT_EQ(s.EditorTestCohort(), nullptr);

  const VeltoInternal::AdsAdvancedSettings& a = s.AdsAdvancedSettings();
  EXPECT_EQ(a.delayBetweenInterstitial, 30);
  EXPECT_FALSE(a.interstitialAtLaunch);
  EXPECT_FALSE(a.interstitialOnResume);
  EXPECT_EQ(a.launchInterstitialDelay, 3);
  EXPECT_EQ(a.interstitialAtLaunchTimeOut, 10);
  EXPECT_EQ(a.launchInterstitialMaxAdditionalDelayDueToRemoteSettingsFetch, 2);
  EXPECT_EQ(a.resumeInterstitialDelay, 1);
  EXPECT_EQ(a.interstitialOnResumeTimeOut, 10);
  EXPECT_EQ(a.resumeInterstitialMinDelay, 30);
}

TEST(VeltoSDKSettingsDefaults, DebugPropertiesAnswerTheirReleaseConstant) {
  VeltoSDKSettings s;
  // Every debug switch is turned on here to show that the accessors ignore the stored fields.
  s.useEditorTestCohortInEditor = s.debugFirebaseRemoteConfig = s.useMediationTestSuite = true;
  s.useIronSourceTestDevices = s.useIronSourceTestPlacements = s.debugRating = s.debugForceUseEditorTestCohort = true;
  s.debugForceUsePrivacyManagement = VeltoSDKSettings::ForceUsePrivacyManagementMode::ForceUse;
  // Logging is the exception: UseLog follows this field. The default is true, so it has to be
  // turned off for the check below to show that.
  s.showVeltoSDKDebugLogInBuild = false;
  EXPECT_FALSE(s.UseEditorTestCohort() || s.DebugFirebaseRemoteConfig() || s.UseMediationTestSuite() ||
               s.UseIronSourceTestDevices() || s.UseIronSourceTestPlacements() || s.DebugRating() ||
               s.DebugForceUseEditorTestCohort());
  EXPECT_EQ(s.DebugForceUsePrivacyManagement(), VeltoSDKSettings::ForceUsePrivacyManagementMode::None);
  EXPECT_FALSE(s.UseLog());
}

// The identifiers are checked by shape and length, not by value, so they can be replaced without
// touching this test.
TEST(VeltoSDKSettingsFile, TheShippedFileHoldsTheDefaultsAndIdentifiersOfTheStatedForms) {
  const auto s = VeltoSDKSettings::LoadFromFile(kShippedFile);
  EXPECT_TRUE(s->DisablePrivacyManagement());
  EXPECT_TRUE(s->UseLog());
  EXPECT_EQ(s->AdsAdvancedSettings().delayBetweenInterstitial, 30);
  EXPECT_EQ(s->FacebookAppName(), "Velto SDK Sample");
  EXPECT_TRUE(std::regex_match(s->FacebookAppID(), std::regex("[0-9]{15}")));
  EXPECT_TRUE(std::regex_match(s->AppStoreId(), std::regex("[0-9]{10}")));
  // regex_match must cover the whole string, so extra characters or spaces around an identifier
  // fail as well.
  for (const auto* key : {&s->IronSource().ios.appID, &s->IronSource().android.appID})
    EXPECT_TRUE(std::regex_match(*key, std::regex("[0-9a-f]{8}"))) << *key;
  const std::regex adMobForm("ca-app-pub-[0-9]{16}~[0-9]{10}");
  for (const auto* id : {&s->adMob.ios.appID, &s->adMob.android.appID}) {
    EXPECT_TRUE(std::regex_match(*id, adMobForm)) << *id;
    // The length follows from the form: 11 characters of prefix, 16 digits, the tilde and 10
    // digits make 38.
    EXPECT_EQ(id->size(), 38u);
  }
  ASSERT_EQ(s->ironSourceTestPlacements.size(), 1u);
  // The shipped test placement repeats the AdMob application ids platform by platform, so the two
  // places in the file must be changed together.
  EXPECT_EQ(s->ironSourceTestPlacements[0].placementSettings.ios.appID, s->adMob.ios.appID);
  EXPECT_EQ(s->ironSourceTestPlacements[0].placementSettings.android.appID, s->adMob.android.appID);
  // rfind limited to position 0 returns 0 only when the link starts with the prefix, and npos
  // otherwise.
  EXPECT_EQ(s->PrivacyPolicyLink().rfind("https://", 0), 0u);
}

TEST(VeltoSDKSettingsFile, MissingFieldsKeepTheirDefaults) {
  const auto s = VeltoSDKSettings::LoadFromText(
      R"({"forceAdsOptIn": false, "adsAdvancedSettings": {"delayBetweenInterstitial": 45},
          "adMob": {"ios": {"appID": "a"}, "android": {"appID": "b"}},
          "defaultCohort": {"variantID": 3, "bools": [{"name": "keys", "value": true}],
                            "colors": [{"name": "tint", "value": "#FF000080"}]}})",
      "inline");
  EXPECT_FALSE(s->ForceAdsOptIn());
  EXPECT_TRUE(s->ForceAnalyticsOptIn());
  EXPECT_EQ(s->AdsAdvancedSettings().delayBetweenInterstitial, 45);
  // Defaults are kept field by field inside nested objects too: the file gives only one ad timing,
  // and its neighbours stay as they were.
  EXPECT_EQ(s->AdsAdvancedSettings().resumeInterstitialMinDelay, 30);
  // Without its own list, the test placement takes the AdMob ids the file gives.
  ASSERT_EQ(s->ironSourceTestPlacements.size(), 1u);
  EXPECT_EQ(s->ironSourceTestPlacements[0].placementSettings.ios.appID, "a");
  EXPECT_EQ(s->DefaultCohort().variantID, 3);
  ASSERT_EQ(s->DefaultCohort().bools.size(), 1u);
  EXPECT_TRUE(s->DefaultCohort().bools[0].value);
  ASSERT_EQ(s->DefaultCohort().colors.size(), 1u);
  // The colour text is read as red, green, blue and alpha, two hex digits each: FF is 255 and
  // becomes 1, and 80 is 128 and becomes 128/255.
  EXPECT_EQ(s->DefaultCohort().colors[0].value, engine::Color(1, 0, 0, 128 / 255.0f));
}

// Wrong types, a misspelt field, broken JSON and a wrong top-level value are all refused. Nested
// fields are named by their path, with list entries as an index in brackets.
TEST(VeltoSDKSettingsFile, BadFilesNameTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* expected;  // part of the message
  };
  const Case cases[] = {
      {R"({"adsAdvancedSettings": {"delayBetweenInterstitial": "soon"}})",
       "field \"adsAdvancedSettings.delayBetweenInterstitial\" must be a number"},
      {R"({"forceAdsOptIn": 1})", "field \"forceAdsOptIn\" must be true or false"},
      {R"({"ironSourceTestPlacements": [{"placementName": 5}]})",
       "field \"ironSourceTestPlacements[0].placementName\" must be a text"},
      {R"({"disablePrivacyManagment": false})", "field \"disablePrivacyManagment\" is not known"},
      {R"({"forceAdsOptIn": true,})", "is not valid JSON"},
      {R"([1, 2])", "must hold one JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      VeltoSDKSettings::LoadFromText(c.text, "settings.json");
      // This is reached only when no exception was thrown. It records a failure without throwing,
      // so the catch below does not hide it.
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      // The name passed as the second argument appears in the message even though the text was
      // never read from disk.
      EXPECT_NE(message.find("SDK settings file 'settings.json'"), std::string::npos) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
  }
  // A file that cannot be opened raises the same exception type as one with bad content, so
  // callers can handle both alike.
  EXPECT_THROW(VeltoSDKSettings::LoadFromFile("/nonexistent/VeltoSDKSettings.json"), std::runtime_error);
}

TEST(VeltoSDKSettingsFile, ThroughResourcesABadFileBecomesTheLookupWarning) {
  const std::string path = testing::TempDir() + "/bad_velto_settings.json";
  // The temporary stream is destroyed at the end of this statement, which closes the file, so the
  // content is complete before anything loads it.
  std::ofstream(path) << R"({"forceAnalyticsOptIn": "yes"})";
  VeltoSDKSettings::RegisterAsset(path);
  {
    // The first world is confined to this block, so its failed lookup ends with it and the second
    // world looks the asset up afresh.
    engine::World world;
    engine::LogCapture log;
    EXPECT_EQ(Velto::VeltoSDK::Settings(), nullptr);
    EXPECT_TRUE(log.Contains("Error getting Settings in InitializeVeltoSDKAPI: SDK settings file '" + path +
                             "': field \"forceAnalyticsOptIn\" must be true or false; fix or remove that field (a "
                             "missing field keeps its default)"));
  }
  // The registration is made outside any world and outlasts the first one, so the shipped file has
  // to be registered again before the next lookup.
  VeltoSDKSettings::RegisterAsset(kShippedFile);
  engine::World world;
  ASSERT_NE(Velto::VeltoSDK::Settings(), nullptr);
  EXPECT_EQ(Velto::VeltoSDK::Settings(), Velto::VeltoSDK::Settings());  // loaded once
  EXPECT_EQ(Velto::VeltoSDK::Settings()->AppStoreId().size(), 10u);
}

TEST(VeltoSDKSettingsBehaviour, SelectedTestPlacementPicksByNameFallsBackAndIsKept) {
  using VeltoInternal::IronSourceIDs;
  using VeltoInternal::IronSourcePlacementSettings;
  using VeltoInternal::IronSourceTestPlacement;
  VeltoSDKSettings s;
  // The live ids are the last resort, used when the list of test placements is empty.
  s.ironSource = IronSourcePlacementSettings(IronSourceIDs("live-ios"), IronSourceIDs("live-android"));
  const IronSourceTestPlacement a("A", IronSourcePlacementSettings(IronSourceIDs("a-ios"), IronSourceIDs("a-and")));
  const IronSourceTestPlacement b("B", IronSourcePlacementSettings(IronSourceIDs("b-ios"), IronSourceIDs("b-and")));
  struct Case {
    std::vector<IronSourceTestPlacement> list;
    const char* name;
    const char* expectedAndroid;
  };
  // An exact name wins. The name "b" differs from "B" in case and "C" is not in the list, so both
  // give the first entry. An empty list gives the live ids.
  const Case cases[] = {
      {{a, b}, "B", "b-and"}, {{a, b}, "b", "a-and"}, {{a, b}, "C", "a-and"}, {{}, "A", "live-android"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The selection is remembered after the first call. Without this reset, every later case would
    // still get "b-and" from the first one.
    s.selectedIronSourceTestPlacement.reset();
    s.ironSourceTestPlacements = c.list;
    s.nameOfTestPlacementToUse = c.name;
    EXPECT_EQ(s.SelectedIronSourceTestPlacement().android.appID, c.expectedAndroid);
  }
  // The name and list would now select "b-and", but the last case, with its empty list, left
  // "live-android" remembered, and nothing resets it here.
  s.nameOfTestPlacementToUse = "B";
  s.ironSourceTestPlacements = {a, b};
  EXPECT_EQ(s.SelectedIronSourceTestPlacement().android.appID, "live-android");  // the first answer is kept
  // The ids in use are the live ones for Android, since the switch for test placements answers
  // false whatever the asset holds.
  EXPECT_EQ(s.IronSourceIDs().appID, "live-android");
}

TEST(VeltoSDKSettingsBehaviour, WritingAdTimingsTellsSubscribers) {
  engine::World world;
  VeltoSDKSettings s;
  VeltoInternal::AdsAdvancedSettings timings;
  timings.delayBetweenInterstitial = 60;
  s.SetAdsAdvancedSettings(timings);  // nobody listens: nothing to fail
  // The count becomes 1 and not 2: the write made before the listener was added is not replayed to
  // it.
  int told = 0;
  VeltoSDKSettings::onSettingsChange_AdsAdvancedSettings().AddListener([&] { ++told; });
  timings.interstitialOnResume = true;
  s.SetAdsAdvancedSettings(timings);
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(s.AdsAdvancedSettings().interstitialOnResume);
  // Each write replaces the whole set of timings. The 60 survives because the same local object,
  // which still holds it, was passed again.
  EXPECT_EQ(s.AdsAdvancedSettings().delayBetweenInterstitial, 60);

  s.CopyDefaultCohortToEditorTestCohort();
  ASSERT_NE(s.EditorTestCohort(), nullptr);
  // The copy is an object of its own, not a second pointer to the default cohort.
  EXPECT_NE(s.EditorTestCohort(), &s.DefaultCohort());
}

}  // namespace

#include "content/content.h"
#include "content/sdk_content.h"

namespace {

TEST(VeltoSDKSettingsContent, TheContentCheckNamesABrokenSettingsFile) {
  // An empty result means that there are no faults, so the shipped content directory has to pass
  // the same check that rejects the broken one below.
  EXPECT_TRUE(heist::content::ValidateSdkSettings(HEIST_CONTENT_DIR).empty());
  const std::string dir = testing::TempDir() + "/broken_content";
  // Opening an output stream does not create directories, so both levels are made first.
  // Directories left from an earlier run are no error.
  std::filesystem::create_directories(dir + "/sdk");
  std::ofstream(dir + "/sdk/VeltoSDKSettings.json") << R"({"adsAdvancedSettings": []})";
  const auto faults = heist::content::ValidateSdkSettings(dir);
  // This is an ASSERT because the lines below index the first fault. One broken field gives
  // exactly one entry.
  ASSERT_EQ(faults.size(), 1u);
  // The fault carries the full path built from the directory passed in, so it tells which content
  // tree is broken.
  EXPECT_NE(faults[0].find(dir + "/sdk/VeltoSDKSettings.json"), std::string::npos);
  EXPECT_NE(faults[0].find("field \"adsAdvancedSettings\" must be an object"), std::string::npos);
}

}  // namespace
