#pragma once
// Moments of play that the scene gives a sound: the actors raise them, the game scene binds
// the sound holders to them.
#include "platform/events.h"
#include "platform/world.h"

struct ActorSounds {
  /// A loot item was taken; true for a golden one.
  static engine::WorldStatic<engine::Event<bool>> onLoot;
  static engine::WorldStatic<engine::Event<>> onKey;
  /// The thief got into his car with loot.
  static engine::WorldStatic<engine::Event<>> onCarDeparture;
  static engine::WorldStatic<engine::Event<>> onBust;
  /// A policeman saw the thief and starts the chase.
  static engine::WorldStatic<engine::Event<>> onSpotted;
};
