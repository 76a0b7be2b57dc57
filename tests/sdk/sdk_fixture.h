/*
 * Builds a small SDK world for each test and records what the SDK sends to its managers. Bootstrap
 * instantiates a privacy template, three fakes and the real rating manager; the fakes write to the
 * shared lists Calls and Events, which the tests read back. Settings are changed before Bootstrap,
 * and the pointers in privacy are filled by it. Relaunch ends one world and opens another on the
 * same prefs store, after which Bootstrap has to be called again.
 */
#pragma once
// A world with the SDK's settings, stand-in analytics/ads/A-B managers that record what reaches
// them, and a bootstrap built from templates as a scene would build it.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/services/services.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "sdk/ab_test/cohort.h"
#include "sdk/core/manager_hooks.h"
#include "sdk/core/velto_sdk.h"
#include "sdk/core/velto_sdk_manager.h"
#include "sdk/core/velto_singleton.h"
#include "sdk/core/velto_utility.h"
#include "sdk/privacy/privacy_settings_pop_up.h"
#include "sdk/privacy/velto_privacy_manager.h"
#include "sdk/rating/velto_rating_manager.h"

namespace sdktest {

/// Everything the fakes receive, in order, as short texts ("analytics.Initialize").
inline std::vector<std::string>& Calls() {
  // A static inside an inline function is one list for the whole test program. It outlives each
  // world, which is why the fixture clears it at construction and on Relaunch.
  static std::vector<std::string> calls;
  return calls;
}

// Holds copies of the name and properties, so an event can be checked long after the call that
// sent it.
struct TrackedEvent {
  std::string name;
  bool sendToTenjin;
  Velto::EventProperties properties;
};
inline std::vector<TrackedEvent>& Events() {
  static std::vector<TrackedEvent> events;
  return events;
}

// Takes the analytics slot if it is free; a second instance destroys its own object, so the first
// one stays current.
class FakeAnalytics : public VeltoInternal::AnalyticsManagerHooks {
 public:
  void Awake() override {
    if (!Current())
      RegisterAsCurrent();
    else
      engine::Destroy(gameObject());
  }
  // Gives the slot back when the world goes, so the fake of the next launch can register.
  void OnDestroy() override { ReleaseCurrent(); }
  void Initialize() override { Calls().push_back("analytics.Initialize"); }
  void UpdatePrivacySettings() override { Calls().push_back("analytics.UpdatePrivacySettings"); }
  void TrackEvent(const std::string& eventName, bool sendToTenjin, const Velto::EventProperties& props) override {
    // Events go to their own list, so a check of the exact Calls sequence is not upset by
    // tracking.
    Events().push_back({eventName, sendToTenjin, props});
  }
  void TrackGameStart(int level) override { Calls().push_back("analytics.TrackGameStart " + std::to_string(level)); }
  void TrackGameEnd(int score, bool success, int level, float duration, int gamesCount) override {
    // Score 7, won, level 3 gives "analytics.TrackGameEnd 7 1 3", followed by the duration and the
    // number of games.
    Calls().push_back("analytics.TrackGameEnd " + std::to_string(score) + " " + (success ? "1" : "0") + " " +
                      std::to_string(level) + " " + Velto::EventProperty::FloatText(duration) + " " +
                      std::to_string(gamesCount));
  }
};

class FakeAds : public VeltoInternal::AdsManagerHooks {
 public:
  void Awake() override {
    // Unlike the analytics fake, a second instance stays alive here, just unregistered.
    if (!Current()) RegisterAsCurrent();
  }
  void OnDestroy() override { ReleaseCurrent(); }
  void Initialize() override { Calls().push_back("ads.Initialize"); }
  void UpdateAdNetworkPrivacySettings() override { Calls().push_back("ads.UpdateAdNetworkPrivacySettings"); }
  void ShowBanner() override { Calls().push_back("ads.ShowBanner"); }
  void HideBanner() override { Calls().push_back("ads.HideBanner"); }
  void NotifyInterstitialOpportunity() override { Calls().push_back("ads.NotifyInterstitialOpportunity"); }
  // Grants the reward inside the call and records nothing. The callback must not be empty, as
  // calling an empty std::function throws.
  void NotifyRewardedOpportunity(std::function<void(bool)> cb) override { cb(true); }
  void ShowRewarded(std::function<void(bool)> cb) override { cb(true); }
  void ShowMediationTestSuite() override { Calls().push_back("ads.ShowMediationTestSuite"); }
};

class FakeABTest : public VeltoInternal::ABTestManagerHooks {
 public:
  void Awake() override {
    if (!Current()) RegisterAsCurrent();
  }
  void OnDestroy() override { ReleaseCurrent(); }
  // Null until a test sets a cohort. After that it points into this object, so it is good for as
  // long as the fake lives.
  const Velto::Cohort* CurrentCohort() const override { return cohort ? &*cohort : nullptr; }
  void SetCohort(const Velto::Cohort& c) {
    // Stored before the listeners are told, so one that asks for CurrentCohort during the call
    // gets the new value.
    cohort = c;
    onCohortSet().Invoke(*cohort);
  }
  std::optional<Velto::Cohort> cohort;
};

/// The parts of the privacy template a test touches.
struct PrivacyParts {
  // These pointers do not own anything: the objects belong to the world and are gone once it ends.
  VeltoInternal::PrivacySettingsPopUp* popUp = nullptr;
  engine::GameObject* welcome = nullptr;
  engine::GameObject* dataSettings = nullptr;
  engine::Button* welcomeOK = nullptr;
  engine::Button* manage = nullptr;
  engine::Button* dataOK = nullptr;
  engine::Button* back = nullptr;
  engine::Button* policy = nullptr;
  engine::Text* policyText = nullptr;
  engine::Toggle* analytics = nullptr;
  engine::Toggle* ads = nullptr;
  engine::Toggle* age = nullptr;
};

// Puts the widget and the SDK component on the same object, which is where the component expects
// its button; without a widget there it does nothing.
template <class Behaviour>
engine::Button* AddButton(const char* name, engine::GameObject* screen) {
  auto* go = engine::GameObject::Create(name, screen->transform());
  auto* button = go->AddComponent<engine::Button>();
  go->AddComponent<Behaviour>();
  return button;
}

// The component type is deduced from the manager's field, which is filled here as well. The caller
// gets the toggle itself, to press it as a player would.
template <class Behaviour>
engine::Toggle* AddToggle(const char* name, engine::GameObject* screen, engine::Ref<Behaviour>& field) {
  auto* go = engine::GameObject::Create(name, screen->transform());
  auto* toggle = go->AddComponent<engine::Toggle>();
  field = go->AddComponent<Behaviour>();
  return toggle;
}

inline engine::PrefabRef PrivacyTemplate(std::shared_ptr<PrivacyParts> parts) {
  using namespace VeltoInternal;
  // The lambda shares ownership of parts, so they stay valid however late the template is
  // instantiated. Each instantiation overwrites them with its own objects.
  return engine::MakePrefab("PrivacyManager", [parts] {
    auto* root = engine::GameObject::Create("PrivacyManager");
    auto* manager = root->AddComponent<VeltoPrivacyManager>();
    auto* popUpObject = engine::GameObject::Create("PopUp", root->transform());
    auto* popUp = popUpObject->AddComponent<PrivacySettingsPopUp>();
    auto* controller = popUpObject->AddComponent<PrivacySettingsPopUp_ScreenController>();
    auto* welcome = engine::GameObject::Create("WelcomeScreen", popUpObject->transform());
    auto* data = engine::GameObject::Create("DataSettingsScreen", popUpObject->transform());
    // The order matters, because screens are selected by index: the welcome screen first, the data
    // settings second.
    controller->screens = {welcome, data};
    popUp->screenController = controller;
    manager->popUp = popUp;
    parts->welcomeOK = AddButton<Button_OK_WelcomeScreen>("OK", welcome);
    parts->manage = AddButton<Button_ManageDataSettings_WelcomeScreen>("Manage", welcome);
    parts->policy = AddButton<Button_PrivacyPolicyLink>("Policy", welcome);
    auto* label = engine::GameObject::Create("Label", parts->policy->transform());
    parts->policyText = label->AddComponent<engine::Text>();
    // With a text component set, the link shows its address in it; the policy link test depends on
    // this.
    parts->policy->GetComponent<Button_PrivacyPolicyLink>()->textComponent = parts->policyText;
    parts->analytics = AddToggle("Analytics", data, manager->analyticsToggle);
    parts->ads = AddToggle("Ads", data, manager->adsToggle);
    parts->age = AddToggle("Age", data, manager->ageToggle);
    parts->dataOK = AddButton<Button_OK_DataSettingsScreen>("OK", data);
    parts->back = AddButton<Button_Back_DataSettingsScreen>("Back", data);
    parts->popUp = popUp;
    parts->welcome = welcome;
    parts->dataSettings = data;
    return root;
  });
}

template <class T>
engine::PrefabRef ManagerTemplate(const char* name) {
  // Captures the pointer and not the characters, so name must outlive the template. The string
  // literals passed in these tests do.
  return engine::MakePrefab(name, [name] {
    auto* root = engine::GameObject::Create(name);
    root->AddComponent<T>();
    return root;
  });
}

/// Committed prefs that outlive a world, so a test can launch the application again.
class SharedPrefsBackend : public engine::PrefsBackend {
 public:
  explicit SharedPrefsBackend(std::shared_ptr<std::map<std::string, engine::PrefsValue>> store)
      : store_(std::move(store)) {}
  // Hands out a copy, so changes in the world reach the store through Commit alone.
  std::map<std::string, engine::PrefsValue> LoadAll() override { return *store_; }
  bool Commit(const std::map<std::string, std::optional<engine::PrefsValue>>& changes) override {
    for (const auto& [key, value] : changes) {
      // An empty optional stands for a deleted key, which has to be erased here or it would come
      // back at the next launch.
      if (value)
        (*store_)[key] = *value;
      else
        store_->erase(key);
    }
    return true;
  }

 private:
  std::shared_ptr<std::map<std::string, engine::PrefsValue>> store_;
};

class SdkTest : public ::testing::Test {
 protected:
  SdkTest() {
    // Clears the state that lives outside a world before the first one is made, so nothing from
    // the previous test is left in it.
    Calls().clear();
    Events().clear();
    engine::Services::Reset();
    engine::Outbox::Clear();
    NewWorld();
  }

  /// Ends the run as the application would (prefs saved) and starts the next launch with the
  /// same prefs and settings values.
  void Relaunch() {
    // The settings asset is handed to the world, so its values are copied out before the world is
    // destroyed and put into the new asset afterwards.
    VeltoInternal::VeltoSDKSettings kept;
    CopySettings(*settings, kept);
    world_->Quit();
    // The old world goes before the new one is made, so two never exist at once. The lists are
    // cleared after that, which also drops whatever the shutdown recorded.
    world_.reset();
    Calls().clear();
    Events().clear();
    NewWorld();
    CopySettings(kept, *settings);
    // The old parts point to destroyed objects. The new ones are null until the next Bootstrap.
    privacy = std::make_shared<PrivacyParts>();
  }

  void NewWorld() {
    engine::WorldOptions options;
    options.frameSeconds = frameSeconds;
    // Every world gets a new backend over the same map, which is how prefs pass from one launch to
    // the next.
    options.prefs = std::make_unique<SharedPrefsBackend>(prefsStore);
    world_ = std::make_unique<engine::World>(std::move(options));
    // The engine's resources own the asset; settings is a plain pointer for changing it, replaced
    // with each new world.
    settings = engine::Resources::Add(VeltoInternal::VeltoSDKSettings::kAssetName,
                                      std::make_unique<VeltoInternal::VeltoSDKSettings>());
  }

  // A setting that has to survive Relaunch must be listed here, since the new asset starts from
  // its defaults.
  static void CopySettings(const VeltoInternal::VeltoSDKSettings& from, VeltoInternal::VeltoSDKSettings& to) {
    to.showVeltoSDKDebugLogInBuild = from.showVeltoSDKDebugLogInBuild;
    to.disablePrivacyManagement = from.disablePrivacyManagement;
    to.forceAdsOptIn = from.forceAdsOptIn;
    to.forceAnalyticsOptIn = from.forceAnalyticsOptIn;
  }

  // Exact in binary, so durations print exactly.
  static constexpr double frameSeconds = 0.25;
  // Initialised before the constructor body runs, so NewWorld can already use it there.
  std::shared_ptr<std::map<std::string, engine::PrefsValue>> prefsStore =
      std::make_shared<std::map<std::string, engine::PrefsValue>>();
  ~SdkTest() override {
    // Destroyed by hand, because log and privacy are declared after world_ and would otherwise be
    // gone before the world shuts down.
    world_.reset();
    engine::Services::Reset();
  }

  /// The bootstrap as the first scene holds it; returns it (managers created in its Awake).
  VeltoInternal::VeltoSDKManager* Bootstrap() {
    VeltoInternal::VeltoSDKManager* bootstrap = nullptr;
    engine::BuildHierarchy([&] {
      auto* go = engine::GameObject::Create("VeltoSDK");
      bootstrap = go->AddComponent<VeltoInternal::VeltoSDKManager>();
      // Passes the current parts, so after a Relaunch the new template fills the new ones.
      bootstrap->privacyManager = PrivacyTemplate(privacy);
      bootstrap->analyticsManager = ManagerTemplate<FakeAnalytics>("AnalyticsManager");
      bootstrap->adsManager = ManagerTemplate<FakeAds>("AdsManager");
      bootstrap->abTestManager = ManagerTemplate<FakeABTest>("ABTestManager");
      bootstrap->ratingManager = ManagerTemplate<VeltoInternal::VeltoRatingManager>("RatingManager");
    });
    return bootstrap;
  }

  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (const auto& e : Events()) names.push_back(e.name);
    return names;
  }
  engine::World& world() { return *world_; }

  std::unique_ptr<engine::World> world_;
  VeltoInternal::VeltoSDKSettings* settings = nullptr;
  std::shared_ptr<PrivacyParts> privacy = std::make_shared<PrivacyParts>();
  // Captures from before the first world until the test ends, and is not cleared by Relaunch, so
  // lines from an earlier launch can still be found.
  engine::LogCapture log;
};

}  // namespace sdktest
