#pragma once
// A world with the SDK settings, an analytics recorder in the router's place, the ad stand-in
// configured by the test, and the ads policy. Frames of 0.25 s, exact in binary, so the timing
// rules can be checked at their exact edges.
#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/services/ironsource.h"
#include "platform/services/services.h"
#include "sdk/ads/iron_source_manager.h"
#include "sdk/ads/velto_ads_manager.h"
#include "sdk/analytics/event_property.h"
#include "sdk/core/manager_hooks.h"
#include "sdk/core/velto_sdk_settings.h"

namespace adstest {

struct SentEvent {
  std::string name;
  bool sendToTenjin = false;
  Velto::EventProperties properties;
  double time = 0;  // scaled seconds of the frame it was sent in

  /// The property's value text, or "<none>".
  std::string Property(const std::string& key) const {
    for (const auto& p : properties)
      if (p.name == key) return p.ValueText();
    return "<none>";
  }
};

/// Takes the analytics router's place and records what the ads policy sends, checking that
/// every event is sent on the main thread.
class AnalyticsRecorder : public VeltoInternal::AnalyticsManagerHooks {
 public:
  void Awake() override {
    RegisterAsCurrent();
    mainThread = std::this_thread::get_id();
  }
  void OnDestroy() override { ReleaseCurrent(); }
  void Initialize() override {}
  void UpdatePrivacySettings() override {}
  void TrackEvent(const std::string& eventName, bool sendToTenjin, const Velto::EventProperties& props) override {
    EXPECT_EQ(std::this_thread::get_id(), mainThread) << eventName;
    events.push_back({eventName, sendToTenjin, props, engine::Time::timeAsDouble()});
  }
  void TrackGameStart(int) override {}
  void TrackGameEnd(int, bool, int, float, int) override {}

  std::vector<SentEvent> events;
  std::thread::id mainThread;
};

using Names = std::vector<std::string>;

class AdsTest : public testing::Test {
 protected:
  void SetUp() override { StartWorld(0.25); }
  void TearDown() override {
    world.reset();
    engine::Services::Reset();
    engine::Outbox::Clear();
  }

  /// A fresh world with the given frame time and services file; the policy is created, not
  /// initialised.
  void StartWorld(double frameSeconds, const std::string& services = "{}") {
    world.reset();
    engine::Outbox::SetDirectory("");
    engine::Outbox::Clear();
    engine::Services::Set(nlohmann::json::parse(services));
    engine::WorldOptions options;
    options.frameSeconds = frameSeconds;
    world = std::make_unique<engine::World>(std::move(options));
    auto owned = std::make_unique<VeltoInternal::VeltoSDKSettings>();
    owned->ironSource.android.appID = "0123abcd";
    settings = engine::Resources::Add(VeltoInternal::VeltoSDKSettings::kAssetName, std::move(owned));
    recorder = engine::GameObject::Create("VeltoAnalyticsManager")->AddComponent<AnalyticsRecorder>();
    policy = engine::GameObject::Create("VeltoAdsManager")->AddComponent<VeltoInternal::VeltoAdsManager>();
  }
  /// Replaces the services file (the stand-in reads it at each load and show).
  static void Configure(const std::string& services) { engine::Services::Set(nlohmann::json::parse(services)); }

  VeltoInternal::AdsAdvancedSettings& Timing() { return settings->adsAdvancedSettings; }
  VeltoInternal::IronSourceManager* Adapter() {
    return dynamic_cast<VeltoInternal::IronSourceManager*>(policy->adsManager.get());
  }

  void Initialize() { policy->Initialize(); }
  void RunFor(double seconds) { world->RunFor(seconds); }
  double Now() const { return engine::Time::timeAsDouble(); }
  /// Steps until `condition` holds; fails the test when it does not within `seconds`.
  void RunUntil(const std::function<bool()>& condition, double seconds = 60) {
    const int frames = static_cast<int>(seconds / world->options().frameSeconds) + 1;
    ASSERT_TRUE(world->StepUntil(condition, frames));
  }

  /// Names of the events sent since the last Take (or since the start), and forgets them.
  Names Take() {
    Names names = Sent();
    recorder->events.clear();
    return names;
  }
  Names Sent() const {
    Names names;
    for (const auto& e : recorder->events) names.push_back(e.name);
    return names;
  }
  /// Only the events whose names start with `prefix`, in order.
  Names SentWithPrefix(const std::string& prefix) const {
    Names names;
    for (const auto& e : recorder->events)
      if (e.name.rfind(prefix, 0) == 0) names.push_back(e.name);
    return names;
  }
  int Count(const std::string& name) const {
    return static_cast<int>(std::count_if(recorder->events.begin(), recorder->events.end(),
                                          [&](const SentEvent& e) { return e.name == name; }));
  }
  bool WasSent(const std::string& name) const { return Count(name) > 0; }
  /// The first recorded event of that name; fails the test when there is none.
  const SentEvent& Event(const std::string& name) const {
    for (const auto& e : recorder->events)
      if (e.name == name) return e;
    ADD_FAILURE() << "no event " << name;
    static const SentEvent none;
    return none;
  }
  /// Times of every event of that name.
  std::vector<double> TimesOf(const std::string& name) const {
    std::vector<double> times;
    for (const auto& e : recorder->events)
      if (e.name == name) times.push_back(e.time);
    return times;
  }
  static int OutboxCalls(const std::string& call) {
    int n = 0;
    for (const auto& r : engine::Outbox::Records("ironsource"))
      if (r.value("call", "") == call) ++n;
    return n;
  }

  std::unique_ptr<engine::World> world;
  VeltoInternal::VeltoSDKSettings* settings = nullptr;
  AnalyticsRecorder* recorder = nullptr;
  VeltoInternal::VeltoAdsManager* policy = nullptr;
  engine::LogCapture log;
};

}  // namespace adstest
