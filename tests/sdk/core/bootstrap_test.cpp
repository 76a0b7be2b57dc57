// The bootstrap: managers created in order as its children, kept across scene loads, and the
// singleton convention for later copies.
#include "tests/sdk/sdk_fixture.h"

using namespace sdktest;
using Velto::VeltoSDK;

namespace {

using BootstrapTest = SdkTest;

// Keeps the order of the children, which is what lets a caller check the order of creation.
std::vector<std::string> ChildNames(engine::Transform* t) {
  std::vector<std::string> names;
  for (engine::Transform* c : t->children()) names.push_back(c->gameObject()->name);
  return names;
}

// The managers exist as soon as the bootstrap is made, but their work starts on the first frame,
// ads before analytics. A scene load afterwards must leave them in place.
TEST_F(BootstrapTest, CreatesTheManagersInOrderAndSurvivesSceneLoads) {
  // The scene's only content is a marker object. Finding it at the end proves that the load really
  // took place, without which surviving it would mean nothing.
  engine::SceneManager::Register("BootstrapTest_Next", [] { engine::GameObject::Create("NextSceneRoot"); });
  auto* bootstrap = Bootstrap();
  ASSERT_EQ(VeltoInternal::VeltoSDKManager::instance(), bootstrap);
  EXPECT_EQ(ChildNames(bootstrap->transform()),
            std::vector<std::string>({"VeltoPrivacyManager", "VeltoAnalyticsManager", "VeltoAdsManager",
                                      "VeltoABTestManager", "VeltoRatingManager"}));
  EXPECT_NE(VeltoSDK::VeltoPrivacyManager(), nullptr);
  EXPECT_NE(VeltoSDK::AnalyticsManager(), nullptr);
  EXPECT_NE(VeltoSDK::AdsManager(), nullptr);
  EXPECT_NE(VeltoSDK::ABTestManager(), nullptr);
  EXPECT_NE(VeltoSDK::RatingManager(), nullptr);
  // Nothing is initialised before the privacy manager has started.
  EXPECT_TRUE(Calls().empty());
  world().Step();
  EXPECT_EQ(Calls(), std::vector<std::string>({"ads.Initialize", "analytics.Initialize"}));

  engine::SceneManager::LoadScene("BootstrapTest_Next");
  world().Steps(2);
  EXPECT_EQ(VeltoInternal::VeltoSDKManager::instance(), bootstrap);
  EXPECT_NE(VeltoSDK::RatingManager(), nullptr);
  EXPECT_NE(engine::GameObject::Find("NextSceneRoot"), nullptr);
}

TEST_F(BootstrapTest, ASecondBootstrapIsDestroyedWithoutCreatingManagers) {
  auto* first = Bootstrap();
  auto* privacy = VeltoSDK::VeltoPrivacyManager();
  auto* second = Bootstrap();
  // The newcomer gives way before it creates anything, so it has no children even now. Its pointer
  // may still be read because the object goes only with the next frame.
  EXPECT_EQ(second->transform()->childCount(), 0);
  world().Step();
  EXPECT_EQ(VeltoInternal::VeltoSDKManager::instance(), first);
  // The privacy manager is the same object as before, so the second bootstrap has neither replaced
  // it nor made it start again.
  EXPECT_EQ(VeltoSDK::VeltoPrivacyManager(), privacy);
  EXPECT_EQ(engine::GameObject::Find("VeltoSDK"), first->gameObject());
  // Silent: no singleton warning for the bootstrap itself.
  EXPECT_FALSE(log.Contains(VeltoInternal::kSingletonWarning));
  // Consent was settled once.
  EXPECT_EQ(Calls(), std::vector<std::string>({"ads.Initialize", "analytics.Initialize"}));
}

// Unlike the bootstrap, these managers warn about a copy. The test also covers the slot: a copy
// that goes must not empty it, the holder must.
TEST_F(BootstrapTest, WarningManagersLogWhenDuplicatedAndClearTheirSlotWhenDestroyed) {
  Bootstrap();
  auto* privacy = VeltoSDK::VeltoPrivacyManager();
  auto* rating = VeltoSDK::RatingManager();
  auto* extraPrivacy = engine::GameObject::Create("ExtraPrivacy")->AddComponent<VeltoInternal::VeltoPrivacyManager>();
  auto* extraRating = engine::GameObject::Create("ExtraRating")->AddComponent<VeltoInternal::VeltoRatingManager>();
  EXPECT_EQ(log.Count(VeltoInternal::kSingletonWarning), 2);
  // A copy is marked as dead while it is being added, before any frame, though its pointer can
  // still be read here.
  EXPECT_FALSE(extraPrivacy->gameObject()->isAlive());
  EXPECT_FALSE(extraRating->gameObject()->isAlive());
  world().Step();
  // Checked after the copies are gone, because their destruction runs the same clean-up as the
  // holder's and must leave a foreign slot alone.
  EXPECT_EQ(VeltoSDK::VeltoPrivacyManager(), privacy);
  EXPECT_EQ(VeltoSDK::RatingManager(), rating);

  engine::Destroy(rating->gameObject());
  engine::Destroy(privacy->gameObject());
  world().Step();
  // With the holders destroyed, the facade answers null and not a stale pointer.
  EXPECT_EQ(VeltoSDK::RatingManager(), nullptr);
  EXPECT_EQ(VeltoSDK::VeltoPrivacyManager(), nullptr);
}

TEST_F(BootstrapTest, SubManagersAreNamedAfterTheirClass) {
  auto* parent = engine::GameObject::Create("Parent");
  auto* made = VeltoInternal::VeltoUtility::CreateSubManager<FakeAds>(parent->transform());
  ASSERT_NE(made, nullptr);
  // The fake reports the name of the manager it stands for, so its object is called
  // VeltoAdsManager and not FakeAds.
  EXPECT_EQ(made->gameObject()->name, "VeltoAdsManager");
  EXPECT_EQ(made->transform()->parent(), parent->transform());
  // A template without the class asked for gives none and says so.
  auto* none = VeltoInternal::VeltoUtility::CreateSubManager<VeltoInternal::VeltoRatingManager>(
      parent->transform(), ManagerTemplate<FakeAds>("NotARatingManager"));
  // The template holds a fake ads manager where a rating manager is asked for. The result is null
  // plus a log line, so callers that pass a template have to check what they get.
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(
      log.Contains("VeltoUtility : CreateSubManager : template 'NotARatingManager' holds no VeltoRatingManager"));
}

}  // namespace
