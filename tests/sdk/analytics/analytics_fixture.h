#pragma once
// A world with the analytics router in it, the stand-ins at their defaults, and helpers to read
// what reached each service.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/services/services.h"
#include "sdk/ab_test/cohort.h"
#include "sdk/analytics/velto_analytics_manager.h"
#include "sdk/core/manager_hooks.h"
#include "sdk/core/velto_sdk_settings.h"
#include "sdk/privacy/velto_privacy_manager.h"

/// Stands in for the A/B test manager: holds a cohort whose variant the test sets.
class TestCohortSource : public VeltoInternal::ABTestManagerHooks {
 public:
  void Awake() override { RegisterAsCurrent(); }
  void OnDestroy() override { ReleaseCurrent(); }
  const Velto::Cohort* CurrentCohort() const override { return hasCohort ? &cohort : nullptr; }
  Velto::Cohort cohort;
  bool hasCohort = false;
};

class AnalyticsTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Outbox::SetDirectory("");
    engine::Outbox::Clear();
    Configure("{}");
    world = std::make_unique<engine::World>();
    // The player's stored consent decides, not the settings' forced opt-in.
    auto settings = std::make_unique<VeltoInternal::VeltoSDKSettings>();
    settings->forceAnalyticsOptIn = false;
    settings->forceAdsOptIn = false;
    engine::Resources::Add(VeltoInternal::VeltoSDKSettings::kAssetName, std::move(settings));
    SetConsent(true);
    cohortSource = engine::GameObject::Create("VeltoABTestManager")->AddComponent<TestCohortSource>();
    router = engine::GameObject::Create("VeltoAnalyticsManager")->AddComponent<VeltoInternal::VeltoAnalyticsManager>();
  }
  void TearDown() override {
    world.reset();
    engine::Services::Reset();
    engine::Outbox::Clear();
  }

  static void SetConsent(bool allowed) {
    using VeltoInternal::VeltoPrivacyManager;
    engine::Prefs::SetInt(VeltoPrivacyManager::analyticsEnabled_saveKey, allowed ? 1 : 0);
    engine::Prefs::SetInt(VeltoPrivacyManager::adsEnabled_saveKey, allowed ? 1 : 0);
    engine::Prefs::SetInt(VeltoPrivacyManager::ageEnabled_saveKey, 1);
  }
  /// The cohort is known from now on, with this variant.
  void SetVariant(int64_t variant) {
    cohortSource->cohort.variantID = variant;
    cohortSource->hasCohort = true;
  }
  /// Sets the services file; a test API key for Tenjin unless the text has its own section.
  static void Configure(const std::string& jsonText) {
    nlohmann::json config = nlohmann::json::parse(jsonText);
    if (!config.contains("tenjin")) config["tenjin"] = {{"apiKey", kTenjinKey}};
    engine::Services::Set(std::move(config));
  }
  static constexpr const char* kTenjinKey = "TESTKEY0TESTKEY0TESTKEY0TESTKEY0";

  /// Initialises the router and runs until its back-ends are ready (or `seconds` passed).
  void InitializeAndWait(double seconds = 1.0) {
    router->Initialize();
    world->RunFor(seconds);
  }

  /// Names of the events that reached Firebase Analytics, Facebook and Tenjin, in order.
  static std::vector<std::string> FirebaseEvents() { return NamesOf("firebase", "LogEvent"); }
  static std::vector<std::string> FacebookEvents() { return NamesOf("facebook", "LogAppEvent"); }
  static std::vector<std::string> TenjinEvents() { return NamesOf("tenjin", "SendEvent"); }
  static std::vector<nlohmann::json> Records(const std::string& service, const std::string& call) {
    std::vector<nlohmann::json> out;
    for (auto& r : engine::Outbox::Records(service))
      if (r.value("call", "") == call) out.push_back(r);
    return out;
  }
  /// The Firebase record of the first event with this name.
  static nlohmann::json FirebaseEvent(const std::string& name) {
    for (auto& r : Records("firebase", "LogEvent"))
      if (r["name"] == name) return r;
    return nullptr;
  }
  static nlohmann::json FacebookEvent(const std::string& name) {
    for (auto& r : Records("facebook", "LogAppEvent"))
      if (r["name"] == name) return r;
    return nullptr;
  }

  std::unique_ptr<engine::World> world;
  VeltoInternal::VeltoAnalyticsManager* router = nullptr;
  TestCohortSource* cohortSource = nullptr;

 private:
  static std::vector<std::string> NamesOf(const std::string& service, const std::string& call) {
    std::vector<std::string> out;
    for (auto& r : Records(service, call))
      if (r.value("accepted", true)) out.push_back(r["name"]);
    return out;
  }
};
