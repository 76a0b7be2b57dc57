// The SDK as the game meets it: the bootstrap with the real privacy, analytics and rating
// managers; events reach the analytics services once consent is settled.
#include "sdk/analytics/velto_analytics_manager.h"
#include "tests/sdk/sdk_fixture.h"

using namespace sdktest;
using Velto::VeltoSDK;

namespace {

// Consent, analytics and rating use the real managers here, while ads and the A/B test are fakes.
// PrivacyTemplate also fills in the privacy pointer through which the tests reach the pop-up.
class SdkFlowTest : public SdkTest {
 protected:
  SdkFlowTest() {
    engine::BuildHierarchy([&] {
      auto* bootstrap = engine::GameObject::Create("VeltoSDK")->AddComponent<VeltoInternal::VeltoSDKManager>();
      bootstrap->privacyManager = PrivacyTemplate(privacy);
      bootstrap->analyticsManager = ManagerTemplate<VeltoInternal::VeltoAnalyticsManager>("AnalyticsManager");
      bootstrap->adsManager = ManagerTemplate<FakeAds>("AdsManager");
      bootstrap->abTestManager = ManagerTemplate<FakeABTest>("ABTestManager");
      bootstrap->ratingManager = ManagerTemplate<VeltoInternal::VeltoRatingManager>("RatingManager");
    });
  }
  // The names come back in the order recorded. A record without a call or name field reads as an
  // empty string instead of failing, and calls other than LogEvent are skipped.
  std::vector<std::string> FirebaseEvents() {
    std::vector<std::string> names;
    for (const auto& r : engine::Outbox::Records("firebase"))
      if (r.value("call", "") == "LogEvent") names.push_back(r.value("name", ""));
    return names;
  }
  static bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
};

TEST_F(SdkFlowTest, ConsentThenGameEventsReachTheServices) {
  // A level before the back-ends are ready: its events wait in the router's buffer.
  VeltoSDK::NotifyGameStart(0);
  world().Step();
  // This event marks the point where consent is settled and events get through. The game ends only
  // after that, within a limit of 400 frames.
  ASSERT_TRUE(world().StepUntil([&] { return Has(FirebaseEvents(), "privacy_settings"); }, 400));
  VeltoSDK::NotifyGameEnd(10, true, 0);
  ASSERT_TRUE(world().StepUntil([&] { return Has(FirebaseEvents(), "rating_tryShow"); }, 400));
  // The names are read once the last awaited event has arrived. Only their presence is checked,
  // not their order.
  const auto names = FirebaseEvents();
  for (const char* expected : {"game_start", "privacy_settings", "game_end", "rating_opportunity", "rating_tryShow"})
    EXPECT_TRUE(Has(names, expected)) << expected;
  // A rating moment was recognised and tried, but the rating prompt itself was not shown.
  EXPECT_FALSE(Has(names, "rating_show"));
}

TEST_F(SdkFlowTest, RefusedConsentKeepsEventsFromTheServices) {
  // These fields must change before the first step, in which the pop-up opens. Management has to
  // be on and neither consent forced, or the player would not be asked.
  settings->disablePrivacyManagement = false;
  settings->forceAdsOptIn = settings->forceAnalyticsOptIn = false;
  world().Step();
  ASSERT_TRUE(privacy->popUp->IsOpen());
  EXPECT_TRUE(privacy->manage->Press());
  EXPECT_TRUE(privacy->dataOK->Press());  // every toggle left off
  VeltoSDK::NotifyGameStart(1);
  VeltoSDK::NotifyGameEnd(5, true, 1);
  // The extra frames give held events time to go out, so an empty list means that they were
  // withheld and not just late.
  world().Steps(200);
  EXPECT_TRUE(FirebaseEvents().empty());
  EXPECT_TRUE(log.Contains(
      "VeltoAnalyticsManager : TrackEvent : eventName = rating_opportunity can't be send because of privacy settings"));
}

}  // namespace
