// The ads policy in the SDK as the first scene holds it: created by the bootstrap, initialised
// by the privacy manager once consent is settled (before the analytics router), and its events
// reaching the analytics services through the router.
#include "sdk/ads/iron_source_manager.h"
#include "sdk/ads/velto_ads_manager.h"
#include "sdk/analytics/velto_analytics_manager.h"
#include "sdk/sdk_fixture.h"

namespace {

using namespace sdktest;

// Builds a VeltoSDK object with the real ads, analytics and rating managers beside a fake A/B test
// manager, then checks the start-up order and the path from the static facade down to the ad
// network. Building the hierarchy does not yet create the ads adapter; it appears once the world
// has stepped, so each test has to advance time before it expects ads. Results are read from the
// log, the firebase outbox and the network's overlay state.
class AdsBootstrapTest : public SdkTest {
 protected:
  VeltoInternal::VeltoSDKManager* BootstrapWithRealManagers() {
    // The service keys and the app ID go in before the hierarchy is built, so they are in place
    // whenever a manager starts.
    engine::Services::Set(nlohmann::json::parse(R"({"tenjin":{"apiKey":"TESTKEY0TESTKEY0TESTKEY0TESTKEY0"}})"));
    settings->ironSource.android.appID = "0123abcd";
    VeltoInternal::VeltoSDKManager* bootstrap = nullptr;
    engine::BuildHierarchy([&] {
      auto* go = engine::GameObject::Create("VeltoSDK");
      bootstrap = go->AddComponent<VeltoInternal::VeltoSDKManager>();
      bootstrap->privacyManager = PrivacyTemplate(privacy);
      bootstrap->analyticsManager = ManagerTemplate<VeltoInternal::VeltoAnalyticsManager>("AnalyticsManager");
      bootstrap->adsManager = ManagerTemplate<VeltoInternal::VeltoAdsManager>("AdsManager");
      bootstrap->abTestManager = ManagerTemplate<FakeABTest>("ABTestManager");
      bootstrap->ratingManager = ManagerTemplate<VeltoInternal::VeltoRatingManager>("RatingManager");
    });
    return bootstrap;
  }
  // Keeps the order and the repeats of the outbox. A record with another call, or with no call
  // field at all, is skipped before its name is read.
  static std::vector<std::string> FirebaseEventNames() {
    std::vector<std::string> names;
    for (const auto& r : engine::Outbox::Records("firebase"))
      if (r.value("call", "") == "LogEvent") names.push_back(r["name"]);
    return names;
  }
};

TEST_F(AdsBootstrapTest, PrivacyManagerInitialisesTheAdsBeforeTheAnalytics) {
  BootstrapWithRealManagers();
  auto* ads = VeltoInternal::VeltoAdsManager::Instance();
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(Velto::VeltoSDK::AdsManager(), ads);
  EXPECT_EQ(ads->gameObject()->name, "VeltoAdsManager");
  EXPECT_EQ(ads->adsManager, nullptr);  // nothing before consent is settled

  // A single step is enough here for consent to settle and for the privacy manager to initialise
  // the ads.
  world().Step();
  ASSERT_NE(ads->adsManager, nullptr);
  EXPECT_EQ(ads->adsManager->gameObject()->name, "IronSourceManager");
  EXPECT_LT(log.IndexOf("VeltoAdsManager : Initialize"),
            log.IndexOf("AnalyticsManagerBase : InitializeAnalyticsManager : FacebookSDKManager "
                        "(VeltoInternal.FacebookSDKManager)"));

  // Early ad events wait in the router's buffer and then reach the services.
  world().RunFor(5);
  const auto names = FirebaseEventNames();
  // Only presence is checked, not order, because the success events depend on how long each load
  // takes.
  for (const char* name : {"banner_created", "banner_fetch", "interstitial_fetch", "interstitial_fetch_success",
                           "banner_fetch_success", "rewarded_fetch_success"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST_F(AdsBootstrapTest, FacadeCallsReachTheNetwork) {
  BootstrapWithRealManagers();
  // Gives the first rewarded video time to load; without one ready, the offer would be false and
  // ShowRewarded would drop its callback.
  world().RunFor(3);
  bool offered = false;
  Velto::VeltoSDK::NotifyRewardedOpportunity([&](bool can) { offered = can; });
  EXPECT_TRUE(offered);
  bool rewarded = false;
  Velto::VeltoSDK::ShowRewarded([&](bool success) { rewarded = success; });
  // The callback runs when the video ends, not when it is requested, so time has to pass first.
  world().RunFor(10);
  EXPECT_TRUE(rewarded);
  Velto::VeltoSDK::HideBanner();
  EXPECT_FALSE(engine::ironsource::Agent::Overlay().bannerVisible);
  EXPECT_TRUE(log.Contains("VeltoSDK : ShowRewarded"));
}

}  // namespace
