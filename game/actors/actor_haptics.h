#pragma once
// The game's haptic feedback, gated by the saved haptic switch: nothing plays while the switch
// is off, whatever is triggered. A scene that names no switch has no gate.
#include "platform/haptics.h"
#include "platform/world.h"

class Variable_Bool;

class ActorHaptics {
 public:
  /// The saved haptic switch; set with the scene.
  static engine::WorldStatic<Variable_Bool*> hapticBool;

  static void Trigger(engine::HapticType _type);
};
