/*
 * Passes a haptic request to the platform unless a bound switch currently reads false.
 */
#include "game/actors/actor_haptics.h"

#include "game/state/variables.h"

engine::WorldStatic<Variable_Bool*> ActorHaptics::hapticBool;

void ActorHaptics::Trigger(engine::HapticType _type) {
  const Variable_Bool* gate = *hapticBool;
  if (gate && !gate->runtimeValue) return;
  engine::Haptics::Trigger(_type);
}
