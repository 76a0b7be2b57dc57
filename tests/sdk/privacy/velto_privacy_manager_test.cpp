// Consent: the start-up decision, the pop-up flows, what is stored and sent, and the two
// permissions every SDK part reads.
#include "platform/http.h"
#include "sdk/privacy/geolocalisation_utility.h"
#include "tests/sdk/sdk_fixture.h"

using namespace sdktest;
using Velto::VeltoSDK;
using VeltoInternal::VeltoPrivacyManager;

namespace {

// Drives the hand-built privacy template through the pointers in privacy, which stay null until
// Bootstrap has instantiated it. Settings must therefore be chosen before Start, and widgets
// pressed after it.
class PrivacyTest : public SdkTest {
 protected:
  // Bootstrap creates the managers; the first Step then lets the start-up decision happen.
  // Listeners that should hear that decision as it is made are added before this call.
  void Start() {
    Bootstrap();
    world().Step();
  }
  VeltoPrivacyManager& manager() { return *VeltoPrivacyManager::Instance(); }
  // Checks both screens, so a state with the two of them active at once fails as well.
  bool WelcomeShown() const {
    return privacy->popUp->IsOpen() && privacy->welcome->activeSelf() && !privacy->dataSettings->activeSelf();
  }
  bool DataSettingsShown() const {
    return privacy->popUp->IsOpen() && privacy->dataSettings->activeSelf() && !privacy->welcome->activeSelf();
  }
  // Writes one place per key, with "-" for a key that was never stored, which differs from a
  // stored 0. "11101" reads: analytics, ads and age granted, management off, player welcomed.
  static std::string Stored() {
    std::string s;
    for (const char* key : {VeltoPrivacyManager::analyticsEnabled_saveKey, VeltoPrivacyManager::adsEnabled_saveKey,
                            VeltoPrivacyManager::ageEnabled_saveKey, VeltoPrivacyManager::managePrivacy_saveKey,
                            VeltoPrivacyManager::hasBeenWelcomed_saveKey})
      s += engine::Prefs::HasKey(key) ? std::to_string(engine::Prefs::GetInt(key)) : "-";
    return s;  // analytics, ads, age, manage, welcomed
  }
  // The "privacy_settings" events, as "a d g first" bits.
  std::vector<std::string> PrivacyEvents() const {
    // Joins the properties in the order they were sent, so a changed order changes the text.
    // "1010" is analytics yes, ads no, age yes, and not the first decision. A property that is not
    // a bool makes std::get throw.
    std::vector<std::string> out;
    for (const auto& e : Events()) {
      if (e.name != "privacy_settings") continue;
      std::string bits;
      for (const auto& p : e.properties) bits += std::get<bool>(p.value) ? '1' : '0';
      out.push_back(bits);
    }
    return out;
  }
  // As the player sets them: a tap flips a toggle.
  void SetToggles(bool analytics, bool ads, bool age) {
    // Presses a toggle just where its state differs from the wanted one, because a press on one
    // that is already right would turn it off.
    for (auto [toggle, on] : {std::pair{privacy->analytics, analytics}, {privacy->ads, ads}, {privacy->age, age}})
      if (toggle->isOn() != on) {
        EXPECT_TRUE(toggle->Press());
      }
  }
  // New settings grant everything without asking. Clearing these three switches makes the manager
  // ask, and keeps the force flags from overriding the player's answer in the permissions.
  void EnableManagement() {
    settings->disablePrivacyManagement = false;
    settings->forceAdsOptIn = settings->forceAnalyticsOptIn = false;
  }
};

TEST_F(PrivacyTest, DefaultSettingsGrantEverythingSilentlyAndStoreIt) {
  std::vector<bool> told;
  // Registered before any manager exists: the listener is kept and hears the choice once it is
  // made.
  VeltoSDK::AddSelectToManagePrivacyListener([&](bool manage) { told.push_back(manage); });
  Start();
  EXPECT_FALSE(privacy->popUp->IsOpen());
  // Everything is granted with management off (the fourth digit is 0), and the player counts as
  // welcomed although no pop-up opened.
  EXPECT_EQ(Stored(), "11101");
  EXPECT_EQ(told, std::vector<bool>({false}));
  EXPECT_EQ(PrivacyEvents(), std::vector<std::string>({"1111"}));
  EXPECT_EQ(Calls(), std::vector<std::string>({"ads.Initialize", "analytics.Initialize"}));
  EXPECT_TRUE(log.Contains(
      "VeltoPrivacyManager : SelectToManagePrivacy : managePrivacy = False | countryCode = DontUseGeolocalisation"));
  EXPECT_TRUE(log.Contains("VeltoPrivacyManager : InitializationOver"));
  // A listener added after the choice hears it at once.
  VeltoSDK::AddSelectToManagePrivacyListener([&](bool manage) { told.push_back(manage); });
  // The second false comes from the new listener alone; the first listener is not told again.
  EXPECT_EQ(told, std::vector<bool>({false, false}));
  // The decision was committed: the next launch finds it without asking.
  EXPECT_FALSE(engine::World::Current().prefs().hasPendingWrites());
}

TEST_F(PrivacyTest, ManagementAsksAndWaitsUntilTheWelcomeOK) {
  EnableManagement();
  std::vector<bool> told;
  VeltoSDK::AddSelectToManagePrivacyListener([&](bool manage) { told.push_back(manage); });
  Start();
  EXPECT_TRUE(WelcomeShown());
  // Refusals are written before the player answers. The missing last key is what tells an
  // undecided player from one who refused, whose text is "00011".
  EXPECT_EQ(Stored(), "0001-");
  EXPECT_EQ(told, std::vector<bool>({true}));
  // More frames alone must not start the SDK parts; they wait for the player's answer.
  world().Steps(3);
  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(VeltoPrivacyManager::IsAllowedToTrackData());

  EXPECT_TRUE(privacy->welcomeOK->Press());
  EXPECT_FALSE(privacy->popUp->IsOpen());
  // OK on the welcome screen grants all three consents without a visit to the toggles.
  EXPECT_EQ(Stored(), "11111");
  EXPECT_EQ(PrivacyEvents(), std::vector<std::string>({"1111"}));
  EXPECT_EQ(Calls(), std::vector<std::string>({"ads.Initialize", "analytics.Initialize"}));
  EXPECT_TRUE(VeltoPrivacyManager::IsAllowedToTrackData());
  EXPECT_TRUE(VeltoPrivacyManager::IsAllowedToPersonalizedAds());
}

TEST_F(PrivacyTest, ManageThenOKWithTogglesAsTheyStartStoresRefusal) {
  EnableManagement();
  Start();
  EXPECT_TRUE(privacy->manage->Press());
  ASSERT_TRUE(DataSettingsShown());
  // The toggles start from the stored values, which are still 0 at this point.
  EXPECT_FALSE(manager().analyticsToggle->IsOn() || manager().adsToggle->IsOn() || manager().ageToggle->IsOn());
  // Back returns to the welcome screen during the first decision; a change left unconfirmed is lost.
  EXPECT_TRUE(privacy->analytics->Press());
  EXPECT_TRUE(manager().analyticsToggle->IsOn());
  EXPECT_TRUE(privacy->back->Press());
  EXPECT_TRUE(WelcomeShown());
  EXPECT_TRUE(privacy->manage->Press());
  // Opening the screen again reloads the toggles from storage, so the earlier press is gone.
  EXPECT_FALSE(manager().analyticsToggle->IsOn());

  EXPECT_TRUE(privacy->dataOK->Press());
  // Pressing OK with untouched toggles is a valid answer: three refusals, and the player is marked
  // as welcomed.
  EXPECT_EQ(Stored(), "00011");
  EXPECT_EQ(PrivacyEvents(), std::vector<std::string>({"0001"}));
  // Both parts start even after a full refusal. The permission check below, not a skipped start,
  // is what holds tracking back.
  EXPECT_EQ(Calls(), std::vector<std::string>({"ads.Initialize", "analytics.Initialize"}));
  EXPECT_FALSE(VeltoPrivacyManager::IsAllowedToTrackData());
}

TEST_F(PrivacyTest, LaterChangesPropagateAndBackChangesNothing) {
  EnableManagement();
  Start();
  manager().OnClick_OK_WelcomeScreen();
  // Drops the records of the first decision, so the checks below see just what the later changes
  // cause.
  Calls().clear();
  Events().clear();

  VeltoSDK::ShowPrivacySettings();
  ASSERT_TRUE(DataSettingsShown());
  EXPECT_TRUE(manager().analyticsToggle->IsOn() && manager().adsToggle->IsOn() && manager().ageToggle->IsOn());
  SetToggles(false, false, false);
  EXPECT_TRUE(privacy->back->Press());
  EXPECT_FALSE(privacy->popUp->IsOpen());
  // The toggles were all switched off, but Back stores nothing, tells no manager and sends no
  // event.
  EXPECT_EQ(Stored(), "11111");
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(Events().empty());

  VeltoSDK::ShowPrivacySettings();
  EXPECT_TRUE(manager().adsToggle->IsOn());  // shows the stored consent again
  SetToggles(true, false, true);
  EXPECT_TRUE(privacy->dataOK->Press());
  EXPECT_EQ(Stored(), "10111");
  // A later change reaches managers that already run through their update calls; a second
  // Initialize here would be an error.
  EXPECT_EQ(Calls(),
            std::vector<std::string>({"ads.UpdateAdNetworkPrivacySettings", "analytics.UpdatePrivacySettings"}));
  // The last bit is 0 because the player had already decided once.
  EXPECT_EQ(PrivacyEvents(), std::vector<std::string>({"1010"}));
  EXPECT_TRUE(VeltoPrivacyManager::IsAllowedToTrackData());
  EXPECT_FALSE(VeltoPrivacyManager::IsAllowedToPersonalizedAds());
}

TEST_F(PrivacyTest, ASecondLaunchConfirmsTheStoredChoiceWithoutAsking) {
  EnableManagement();
  Start();
  manager().OnClick_OK_WelcomeScreen();
  // Saves the prefs and opens a new world on the same store, so the first launch's answer is all
  // the second one has to go on.
  Relaunch();
  std::vector<bool> told;
  VeltoSDK::AddSelectToManagePrivacyListener([&](bool manage) { told.push_back(manage); });
  Start();
  EXPECT_FALSE(privacy->popUp->IsOpen());
  // Listeners hear the stored management flag on each launch, even when no pop-up opens.
  EXPECT_EQ(told, std::vector<bool>({true}));
  // The privacy event belongs to a decision by the player, so confirming a stored one sends
  // nothing.
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(Calls(), std::vector<std::string>({"ads.Initialize", "analytics.Initialize"}));
}

TEST_F(PrivacyTest, ShowPrivacySettingsBeforeTheFirstDecisionBacksToWelcome) {
  EnableManagement();
  Start();
  VeltoSDK::ShowPrivacySettings();
  EXPECT_TRUE(DataSettingsShown());
  // Back goes by whether the player has decided, not by how the data screen was opened. Closing
  // here would leave the SDK waiting with no screen to answer on.
  manager().OnClick_Back_DataSettingsScreen();
  EXPECT_TRUE(WelcomeShown());
}

TEST_F(PrivacyTest, PolicyLinkShowsAndOpensTheSettingsAddress) {
  settings->privacyPolicyLink = "https://docs.velto.example/privacy-policy";
  EnableManagement();
  Start();
  EXPECT_EQ(privacy->policyText->text, "https://docs.velto.example/privacy-policy");
  // Changed after the label was filled, so the click can open this address only by reading the
  // settings again.
  settings->privacyPolicyLink = "https://docs.velto.example/v2";  // read at each click
  EXPECT_TRUE(privacy->policy->Press());
  const auto opened = engine::Outbox::Records("device");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]["url"], "https://docs.velto.example/v2");
  // Nothing else reacted: the pop-up still waits.
  EXPECT_TRUE(WelcomeShown());
}

TEST_F(PrivacyTest, ScreenSelectionClampsToTheScreensThereAre) {
  auto* go = engine::GameObject::Create("Controller");
  // With one screen the valid index range is just 0. The data screen normally sits at index 1,
  // after the welcome screen, so selecting it here must fall back to 0.
  auto* only = engine::GameObject::Create("Only", go->transform());
  auto* controller = go->AddComponent<VeltoInternal::PrivacySettingsPopUp_ScreenController>();
  controller->screens = {only};
  // Switched off first, so that the active flag below proves the selection turned it on.
  only->SetActive(false);
  controller->SelectDataSettingsScreen();
  EXPECT_EQ(controller->selectedScreen, 0);
  EXPECT_TRUE(only->activeSelf());
  // A button object without its widget subscribes nothing and never acts.
  auto* stray = engine::GameObject::Create("Stray")->AddComponent<VeltoInternal::Button_Back_DataSettingsScreen>();
  EXPECT_EQ(stray->button, nullptr);
}

// The table amounts to this: tracking needs analytics and age both stored as 1, or the analytics
// force flag; personalised ads need ads and age, or the ads force flag. With 1, 0, 1 and no force
// flag, tracking is allowed and personalisation is not.
TEST_F(PrivacyTest, PermissionsFollowConsentAgeAndForceSettings) {
  struct Case {
    int analytics, ads, age;
    bool forceAnalytics, forceAds;
    bool track, personalise;
  };
  // Anything but exactly 1 reads as refused.
  const Case cases[] = {
      {1, 1, 1, false, false, true, true},    {1, 1, 0, false, false, false, false},
      {1, 0, 1, false, false, true, false},   {0, 1, 1, false, false, false, true},
      {2, 1, -1, false, false, false, false}, {2, 7, 1, false, false, false, false},
      {0, 0, 0, true, false, true, false},    {0, 0, 0, false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.analytics << c.ads << c.age << c.forceAnalytics << c.forceAds);
    // Written straight to the prefs with no bootstrap: the permission checks are static and read
    // prefs and settings at each call, so they work without a manager.
    engine::Prefs::SetInt(VeltoPrivacyManager::analyticsEnabled_saveKey, c.analytics);
    engine::Prefs::SetInt(VeltoPrivacyManager::adsEnabled_saveKey, c.ads);
    engine::Prefs::SetInt(VeltoPrivacyManager::ageEnabled_saveKey, c.age);
    settings->forceAnalyticsOptIn = c.forceAnalytics;
    settings->forceAdsOptIn = c.forceAds;
    EXPECT_EQ(VeltoPrivacyManager::IsAllowedToTrackData(), c.track);
    EXPECT_EQ(VeltoPrivacyManager::IsAllowedToPersonalizedAds(), c.personalise);
  }
  // The management flag follows the same rule: 3 is not 1, so it reads as off.
  engine::Prefs::SetInt(VeltoPrivacyManager::managePrivacy_saveKey, 3);
  EXPECT_FALSE(VeltoPrivacyManager::ManagePrivacy());
}

TEST_F(PrivacyTest, CountryRuleTurnsAGeolocationAnswerIntoTheDecision) {
  struct Case {
    bool exclusionList;
    const char* country;
    bool asks;
  };
  // With "us" in the list, an exclusion list asks everybody outside it: FR is asked, US is not. As
  // a plain list it asks just those inside: FR is not asked, us is. "US" matching "us" in the
  // second case shows that letter case is ignored.
  const Case cases[] = {{true, "FR", true}, {true, "US", false}, {false, "FR", false}, {false, "us", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    // Each round needs a new world and new template parts, or the pop-up opened by one case would
    // still be open in the next.
    Relaunch();
    EnableManagement();
    Bootstrap();
    manager().managedPrivacyCountryCode = {"us"};
    manager().useManagedListAsExclusionList = c.exclusionList;
    VeltoInternal::GeolocalisationData answer;
    answer.status = "success";
    answer.countryCode = c.country;
    // Hands the answer over directly, without a Step or a web request, so the country rule is
    // tested apart from the fetch.
    manager().OnGeolocalisationFetchSuccess(answer);
    EXPECT_EQ(privacy->popUp->IsOpen(), c.asks);
    EXPECT_EQ(VeltoPrivacyManager::ManagePrivacy(), c.asks);
    // Relaunch carries the prefs over, so a decision left here would settle the next case before
    // its country is looked at.
    engine::Prefs::DeleteAll();
  }
  Relaunch();
  Bootstrap();
  // An unknown country counts as one where the player must be asked. Management is still enabled
  // here because Relaunch copies that setting from the last round.
  manager().OnGeolocalisationFetchFail();
  EXPECT_TRUE(
      log.Contains("VeltoPrivacyManager : SelectToManagePrivacy : managePrivacy = True | countryCode = undefined"));
  EXPECT_TRUE(privacy->popUp->IsOpen());
}

class GeolocationTest : public SdkTest {
 protected:
  // The responder belongs to engine::Web and not to the world, so a canned answer left in place
  // would reach later tests.
  ~GeolocationTest() override { engine::Web::SetResponder({}); }
  // Runs one fetch against a canned answer; "ok", "fail" or "" (no callback yet).
  std::string Fetch(engine::WebResponse answer) {
    engine::Web::SetResponder([answer](const std::string&) { return answer; });
    VeltoInternal::GeolocalisationUtility::SetEndpoint("https://geo.test/json");
    auto* host = engine::GameObject::Create("Asker")->AddComponent<engine::Behaviour>();
    // Both callbacks write to this local by reference, so Fetch waits for one of them before it
    // returns. The result stays empty if none comes within the limit.
    std::string outcome;
    VeltoInternal::GeolocalisationUtility::FetchGeolocalisationData(
        host, [&](const VeltoInternal::GeolocalisationData& d) { outcome = "ok " + d.countryCode + " " + d.lat; },
        [&] { outcome = "fail"; });
    EXPECT_EQ(outcome, "");  // never inside the call
    world().StepUntil([&] { return !outcome.empty(); }, 100);
    return outcome;
  }
};

TEST_F(GeolocationTest, AnswersBecomeSuccessOrFailure) {
  engine::WebResponse ok;
  ok.status = 200;
  // The latitude is a JSON number here but a text in the parsed data, hence "48.85" in the result.
  ok.body = R"({"status":"success","country":"France","countryCode":"FR","lat":48.85,"query":"192.0.2.1"})";
  EXPECT_EQ(Fetch(ok), "ok FR 48.85");
  EXPECT_TRUE(log.Contains("GetGeolocalisationData : Received Json : json = " + ok.body));

  engine::WebResponse refused = ok;
  // The request itself succeeded with 200; the status inside the body is what makes it a failure.
  // Fields the body lacks come out empty in the log.
  refused.body = R"({"status":"fail","message":"reserved range"})";
  EXPECT_EQ(Fetch(refused), "fail");
  EXPECT_TRUE(log.Contains(
      "GetGeolocalisationData : Geolocalisation data request fail : geolocalisationData = Success = False | country = "
      " | countryCode =  | region =  | regionName =  | city =  | zip =  | lat =  | lon =  | timezone =  | isp =  | "
      "org =  | query = "));

  engine::WebResponse garbage = ok;
  // A body that is not JSON ends in the fail callback and a log line, not in an exception.
  garbage.body = "<html>";
  EXPECT_EQ(Fetch(garbage), "fail");
  EXPECT_TRUE(log.Contains("GetGeolocalisationData : Could not get geo data : json = <html>"));

  engine::WebResponse down;
  // Without a connection there is no body to judge, so the error text is what gets logged.
  down.networkError = true;
  down.error = "Could not resolve host";
  EXPECT_EQ(Fetch(down), "fail");
  EXPECT_TRUE(log.Contains("GetGeolocalisationData : Network Error : error = Could not resolve host"));
}

}  // namespace
