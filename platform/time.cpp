/*
 * Reads and changes the time state of the current world; nothing is stored here, so a change of
 * world changes every answer.
 */
#include "platform/time.h"

#include <algorithm>

#include "platform/detail/world_internal.h"
#include "platform/world.h"

namespace engine {

float Time::deltaTime() {
  auto& t = World::Current().timeState();
  return t.inFixedStep ? detail::kFixedStep : t.deltaTime;
}
float Time::unscaledDeltaTime() { return World::Current().timeState().unscaledDeltaTime; }
// Inside a fixed step this is the fixed clock, matching deltaTime. The result is narrowed to
// float: from 262144 s on, neighbouring values are 1/32 s apart.
float Time::time() {
  auto& t = World::Current().timeState();
  return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
double Time::timeAsDouble() { return World::Current().timeState().time; }
float Time::unscaledTime() { return static_cast<float>(World::Current().timeState().unscaledTime); }
float Time::fixedDeltaTime() { return detail::kFixedStep; }
float Time::timeScale() { return World::Current().timeState().timeScale; }
// Negative scales become 0, so scaled time can stop but not be set to run backwards.
void Time::SetTimeScale(float scale) { World::Current().mutableTime().timeScale = std::max(0.0f, scale); }
int Time::frameCount() { return World::Current().timeState().frameCount; }
int Time::targetFrameRate() { return World::Current().timeState().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { World::Current().mutableTime().targetFrameRate = fps; }
WallClock::time_point Time::Now() { return World::Current().Now(); }
bool Time::inFixedTimeStep() { return World::Current().timeState().inFixedStep; }

}  // namespace engine
