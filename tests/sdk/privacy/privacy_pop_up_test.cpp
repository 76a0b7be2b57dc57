// The consent pop-up as the player meets it: taps on the shipped template's widgets.
#include "content/sdk_templates.h"
#include "platform/input.h"
#include "platform/ui/ui.h"
#include "sdk/privacy/privacy_settings_pop_up.h"
#include "tests/sdk/sdk_fixture.h"

using namespace sdktest;
using VeltoInternal::VeltoPrivacyManager;

namespace {

// Runs the shipped privacy and rating templates beside recording fakes for analytics, ads and A/B
// tests. Find and Shown need the manager the constructor creates.
class PrivacyPopUpTest : public SdkTest {
 protected:
  PrivacyPopUpTest() {
    settings->disablePrivacyManagement = false;
    settings->forceAdsOptIn = settings->forceAnalyticsOptIn = false;
    settings->privacyPolicyLink = "https://docs.velto.example/privacy-policy";
    // The taps below are raw pointer input, so the scene has an EventSystem. The tests that call
    // Press() on a widget go without one.
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::BuildHierarchy([&] {
      auto* bootstrap = engine::GameObject::Create("VeltoSDK")->AddComponent<VeltoInternal::VeltoSDKManager>();
      // Set after AddComponent, yet in time for the bootstrap's Awake, which creates the managers
      // from these templates: BuildHierarchy holds Awake back until the lambda is done.
      bootstrap->privacyManager = heist::content::MakeVeltoPrivacyManagerTemplate();
      bootstrap->analyticsManager = ManagerTemplate<FakeAnalytics>("AnalyticsManager");
      bootstrap->adsManager = ManagerTemplate<FakeAds>("AdsManager");
      bootstrap->abTestManager = ManagerTemplate<FakeABTest>("ABTestManager");
      bootstrap->ratingManager = heist::content::MakeVeltoRatingManagerTemplate();
    });
    // Lets the first frame run, so the start-up decision is made and the welcome screen is up
    // before a test looks.
    world().Step();
  }
  engine::Transform* Find(const char* path) {
    return VeltoPrivacyManager::Instance()->transform()->Find(std::string("PrivacySettingsPopUp/") + path);
  }
  // Presses and releases the pointer on the middle of a widget, as a finger would.
  void Tap(const char* path) {
    engine::Transform* t = Find(path);
    // A failed ASSERT leaves Tap alone, not the calling test, which goes on with its next line.
    ASSERT_NE(t, nullptr) << path;
    const engine::Vector2 p = engine::RectTransform::Of(t->gameObject())->GetScreenRect().center();
    engine::InputFeed::PointerDown(p.x, p.y);
    // Press and release fall in separate frames, as with a real finger.
    world().Step();
    engine::InputFeed::PointerUp(p.x, p.y);
    world().Step();
  }
  // Asks for activeInHierarchy, so a screen whose parent pop-up is inactive counts as hidden even
  // if its own flag is on. The path must exist, since the result of Find is used unchecked.
  bool Shown(const char* screen) { return Find(screen)->gameObject()->activeInHierarchy(); }
};

TEST_F(PrivacyPopUpTest, ALinkWithATextShowsItsAddressThere) {
  engine::Text* shown = nullptr;
  engine::BuildHierarchy([&] {
    engine::GameObject* link = engine::GameObject::Create("Link");
    link->AddComponent<engine::Image>();
    link->AddComponent<engine::Button>();
    auto* policy = link->AddComponent<VeltoInternal::Button_PrivacyPolicyLink>();
    shown = engine::GameObject::Create("Address", link->transform())->AddComponent<engine::Text>();
    policy->textComponent = shown;
  });
  world().Step();
  EXPECT_EQ(shown->text, "https://docs.velto.example/privacy-policy");
}

TEST_F(PrivacyPopUpTest, ThePlayerManagesConsentWithTaps) {
  ASSERT_TRUE(Shown("WelcomeScreen"));
  EXPECT_FALSE(Shown("DataSettingsScreen"));
  // The link reads as a link: its words, no raw address under them.
  EXPECT_EQ(Find("WelcomeScreen/Button_PrivacyPolicyLink/Label")->gameObject()->GetComponent<engine::Text>()->text,
            "Privacy policy");
  EXPECT_EQ(
      Find("WelcomeScreen/Button_PrivacyPolicyLink")->gameObject()->GetComponentsInChildren<engine::Text>().size(), 1u);
  // Nothing is initialised while the player has yet to answer.
  EXPECT_TRUE(Calls().empty());

  Tap("WelcomeScreen/Button_ManageDataSettings");
  ASSERT_TRUE(Shown("DataSettingsScreen"));
  EXPECT_FALSE(Shown("WelcomeScreen"));
  // The toggles start off, so one tap each turns analytics and age on and leaves ads refused.
  Tap("DataSettingsScreen/Analytics/Toggle");
  Tap("DataSettingsScreen/Age/Toggle");
  Tap("DataSettingsScreen/Button_OK");

  EXPECT_FALSE(VeltoPrivacyManager::Instance()->popUp->IsOpen());
  EXPECT_TRUE(VeltoPrivacyManager::AnalyticsEnabled());
  EXPECT_FALSE(VeltoPrivacyManager::AdsEnabled());
  EXPECT_TRUE(VeltoPrivacyManager::AgeEnabled());
  // Ads are initialised although the player refused them: consent decides what they may do, not
  // whether they start.
  EXPECT_EQ(Calls(), std::vector<std::string>({"ads.Initialize", "analytics.Initialize"}));

  // Later, from the game's settings: the toggles show what was stored.
  Velto::VeltoSDK::ShowPrivacySettings();
  world().Step();
  EXPECT_TRUE(Shown("DataSettingsScreen"));
  EXPECT_TRUE(VeltoPrivacyManager::Instance()->analyticsToggle->IsOn());
  EXPECT_FALSE(VeltoPrivacyManager::Instance()->adsToggle->IsOn());
  Tap("DataSettingsScreen/Button_PrivacyPolicyLink");
  // The "device" outbox records opened addresses, so one record means the tap opened the link
  // once.
  ASSERT_EQ(engine::Outbox::Records("device").size(), 1u);
  // With the first decision made, Back closes the pop-up instead of returning to the welcome
  // screen.
  Tap("DataSettingsScreen/Button_Back");
  EXPECT_FALSE(VeltoPrivacyManager::Instance()->popUp->IsOpen());
}

}  // namespace
