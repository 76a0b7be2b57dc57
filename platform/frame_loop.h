#pragma once
// The frame loop's phases for engine systems (and, through time.h, time as the game sees it).
#include <cstdint>

#include "platform/time.h"

namespace engine {

/// Points in a frame where engine systems (physics, navigation, render) run.
enum class FramePhase {
  Input,            // before anything else
  AfterFixedStep,   // after each fixed step's FixedUpdate (trigger contacts)
  AfterLateUpdate,  // navigation, animation, particles
  Render,           // drawing and immediate-mode labels
  EndOfFrame,       // after deferred destruction and scene loads
};

}  // namespace engine
