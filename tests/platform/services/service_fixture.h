#pragma once
// A world with a clean services configuration and an in-memory outbox, for the stand-in tests.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/services/services.h"

class ServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Outbox::SetDirectory("");
    engine::Outbox::Clear();
    engine::Services::Reset();
    world = std::make_unique<engine::World>();
  }
  void TearDown() override {
    world.reset();
    engine::Services::Reset();
    engine::Outbox::Clear();
  }
  /// Ends the current world and starts another.
  void NewWorld(engine::WorldOptions options = {}) {
    world.reset();
    world = std::make_unique<engine::World>(std::move(options));
  }
  static void Configure(const std::string& jsonText) { engine::Services::Set(nlohmann::json::parse(jsonText)); }

  /// The outbox records of a service whose "call" is `call`.
  static std::vector<nlohmann::json> Calls(const std::string& service, const std::string& call) {
    std::vector<nlohmann::json> out;
    for (auto& r : engine::Outbox::Records(service))
      if (r.value("call", "") == call) out.push_back(r);
    return out;
  }
  /// Steps until `condition` holds after a frame; returns that frame's number, or -1.
  int FrameWhen(const std::function<bool()>& condition, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      world->Step();
      if (condition()) return engine::Time::frameCount();
    }
    return -1;
  }

  std::unique_ptr<engine::World> world;  // frame time 1/60 s, deterministic
};
