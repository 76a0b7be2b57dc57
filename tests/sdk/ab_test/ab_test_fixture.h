#pragma once
// A world with the SDK settings (a small default cohort), the stand-ins configured per test, and
// helpers to launch the A/B test manager and read what reached the remote configuration.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/services/services.h"
#include "sdk/ab_test/cohort.h"
#include "sdk/ab_test/firebase_remote_config_manager.h"
#include "sdk/ab_test/velto_ab_test_manager.h"
#include "sdk/core/velto_sdk.h"
#include "sdk/core/velto_sdk_settings.h"

namespace ab_test {

/// Default cohort of the tests: every type, and two of the ad-timing names.
inline Velto::Cohort TestDefaultCohort() {
  Velto::Cohort c;
  c.variantID = 5;
  c.strings = {{"ABTestVariantName", "A"}};
  c.ints = {{"lives", 3}};
  c.floats = {{"delayBetweenInterstitial", 45}, {"speed", 1.25f}};
  c.bools = {{"interstitialAtLaunch", false}, {"enableKeySystem", true}};
  c.colors = {{"Background", engine::Color(1, 0, 0, 1)}};
  return c;
}

class ABTestTest : public testing::Test {
 protected:
  ABTestTest() {
    engine::Outbox::SetDirectory("");
    engine::Outbox::Clear();
    engine::Services::Reset();
    NewWorld();
  }
  ~ABTestTest() override {
    world.reset();
    engine::Services::Reset();
    engine::Outbox::Clear();
    engine::Outbox::SetDirectory("");
  }

  /// A new launch: a fresh world with the test settings.
  void NewWorld() {
    world.reset();
    world = std::make_unique<engine::World>();
    auto s = std::make_unique<VeltoInternal::VeltoSDKSettings>();
    s->defaultCohort = TestDefaultCohort();
    settings = engine::Resources::Add(VeltoInternal::VeltoSDKSettings::kAssetName, std::move(s));
  }

  static void Configure(const std::string& jsonText) { engine::Services::Set(nlohmann::json::parse(jsonText)); }

  /// The manager as the bootstrap creates it (its reader is created in its Awake).
  VeltoInternal::VeltoABTestManager* Launch() {
    return engine::GameObject::Create("VeltoABTestManager")->AddComponent<VeltoInternal::VeltoABTestManager>();
  }

  /// Steps until the cohort is set; false when it is not set within `seconds`.
  bool RunUntilCohortSet(double seconds = 5) {
    return world->StepUntil([] { return VeltoInternal::VeltoABTestManager::IsCohortSet(); },
                            static_cast<int>(seconds * 60));
  }

  /// The remote-configuration records with this call name.
  static std::vector<nlohmann::json> RemoteConfigCalls(const std::string& call) {
    std::vector<nlohmann::json> out;
    for (auto& r : engine::Outbox::Records("remoteConfig"))
      if (r.value("call", "") == call) out.push_back(r);
    return out;
  }

  /// Log lines that start with the text.
  std::vector<std::string> LinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& line : log.Lines())
      if (line.text.rfind(prefix, 0) == 0) out.push_back(line.text);
    return out;
  }

  engine::LogCapture log;
  std::unique_ptr<engine::World> world;
  VeltoInternal::VeltoSDKSettings* settings = nullptr;
};

}  // namespace ab_test
