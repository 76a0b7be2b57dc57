#pragma once
// Waits on a real-time world: its stand-ins finish work on their own clock, so how many frames
// that takes depends on the machine (and the build). The bound is wall-clock time.
#include <chrono>
#include <functional>
#include <thread>

#include "platform/world.h"

namespace heist::test {

/// Steps `world` until `done` holds or `limit` of wall-clock time has passed; returns `done()`.
inline bool StepUntilFor(engine::World& world, const std::function<bool()>& done,
                         std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return done();
    world.Step();
    std::this_thread::yield();
  }
  return true;
}

}  // namespace heist::test
