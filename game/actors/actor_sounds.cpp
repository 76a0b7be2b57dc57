/*
 * Holds the storage for the sound events; only the loot event carries a value.
 */
#include "game/actors/actor_sounds.h"

engine::WorldStatic<engine::Event<bool>> ActorSounds::onLoot;
engine::WorldStatic<engine::Event<>> ActorSounds::onKey;
engine::WorldStatic<engine::Event<>> ActorSounds::onCarDeparture;
engine::WorldStatic<engine::Event<>> ActorSounds::onBust;
engine::WorldStatic<engine::Event<>> ActorSounds::onSpotted;
