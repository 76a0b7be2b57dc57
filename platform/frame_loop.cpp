/*
 * Advances the world by one frame per Step, which settles the clock first and then runs the phases
 * in a fixed order, with destruction, a requested scene load and list clean-up near the end. The
 * per-frame and start lists hold raw pointers and may contain null slots, so the walks test each
 * entry by index. CompactLists closes the gaps only after the passes, when no walk depends on
 * positions any more.
 */
#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/detail/world_internal.h"
#include "platform/world.h"

namespace engine {
using detail::FlagIndex;
using detail::kFixedStep;
using detail::kMaxDelta;

void World::Step() {
  float dt;
  if (options_.deterministic) {
    dt = static_cast<float>(options_.frameSeconds);
  } else {
    const auto now = std::chrono::steady_clock::now();
    // The first frame has no earlier time stamp to measure from, so it takes the configured
    // length.
    dt = firstFrame_ ? static_cast<float>(options_.frameSeconds)
                     : std::chrono::duration<float>(now - lastFrame_).count();
    lastFrame_ = now;
  }
  firstFrame_ = false;
  // After a long stall the excess is dropped, not made up later. This also bounds how many fixed
  // steps one frame has to catch up on.
  dt = std::min(dt, kMaxDelta);
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.unscaledTime += dt;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  RunSystems(FramePhase::Input);
  RunStarts();
  RunFixedSteps();
  // A second round, so that behaviours added during the fixed steps are started before this
  // frame's Update; RunPass skips those that are not.
  RunStarts();
  RunPass(detail::kUpdate);
  RunRoutines();
  RunTimers();
  RunPass(detail::kLateUpdate);
  RunSystems(FramePhase::AfterLateUpdate);
  RunSystems(FramePhase::Render);
  ProcessDestroys(false);
  if (!pendingScene_.empty()) {
    std::string name;
    // The request is emptied before the load runs, and the load works on a local name that a new
    // request cannot change.
    std::swap(name, pendingScene_);
    LoadSceneNow(name);
  }
  CompactLists();
  RunSystems(FramePhase::EndOfFrame);
}

void World::RunFor(double seconds) {
  // The small margin keeps rounding in the summed time from costing an extra frame; zero seconds
  // runs no frame at all.
  const double end = time_.unscaledTime + seconds - 1e-9;
  while (time_.unscaledTime < end) Step();
}

// The condition is tested before each frame and once after the last, so a maxFrames of 3 means up
// to four tests and three frames.
bool World::StepUntil(const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    Step();
  }
  return condition();
}

void World::RunStarts() {
  const size_t n = pendingStart_.size();
  // Start may add entries, so the walk uses indices and stops at the old count; the new ones wait
  // for the next call. Inactive or disabled components keep their slot and are tried again.
  for (size_t i = 0; i < n && i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || !c->isActiveAndEnabled() || c->started_) continue;
    c->started_ = true;
    c->pendingStart_ = false;
    pendingStart_[i] = nullptr;
    static_cast<Behaviour*>(c)->Start();
  }
  std::erase(pendingStart_, nullptr);
}

void World::RunFixedSteps() {
  const double fixedTarget = time_.time;
  // Fixed time follows scaled time and the remainder carries over. With a step of 0.02, fixed time
  // 0.10 and time 0.15, steps run at 0.12 and 0.14, and 0.01 is left for later frames.
  while (time_.fixedTime + kFixedStep <= fixedTarget + 1e-9) {
    time_.fixedTime += kFixedStep;
    time_.inFixedStep = true;
    RunPass(detail::kFixedUpdate);
    RunSystems(FramePhase::AfterFixedStep);
    time_.inFixedStep = false;
  }
}

void World::RunPass(uint32_t flag) {
  auto& list = perFrame_[FlagIndex(flag)];
  const size_t n = list.size();  // added during the pass: from the next pass on
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (!b || !b->started_ || !b->isActiveAndEnabled()) continue;
    switch (flag) {
      case detail::kUpdate: b->Update(); break;
      case detail::kLateUpdate: b->LateUpdate(); break;
      default: b->FixedUpdate(); break;
    }
  }
}

void World::CompactLists() {
  for (auto& list : perFrame_) std::erase(list, nullptr);
  // Ended routines' states go back to the spares, for the next StartRoutine; the rest keep their order.
  size_t kept = 0;
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (!routines_[i]->done) {
      // Live states slide down over the gaps: with the first of three ended, the second moves to
      // slot 0, the third to slot 1, and the resize leaves two.
      if (kept != i) routines_[kept] = std::move(routines_[i]);
      ++kept;
      continue;
    }
    detail::RoutineState& r = *routines_[i];
    r.host.reset();
    r.condition = nullptr;
    r.waiters.clear();
    spareRoutines_.push_back(std::move(routines_[i]));
  }
  routines_.resize(kept);
  std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

}  // namespace engine
