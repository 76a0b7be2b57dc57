#pragma once
// The haptic feedback the actors trigger, gated by the saved haptic switch: nothing plays while
// the switch is off (or not set), whatever is triggered.
#include "platform/haptics.h"
#include "platform/world.h"

class Variable_Bool;

class ActorHaptics {
 public:
  /// The saved haptic switch; set with the scene.
  static engine::WorldStatic<Variable_Bool*> hapticBool;

  static void Trigger(engine::HapticType _type);
};
