#pragma once
// The game's editor-bound event types: ordered callback lists set up with the scene.
#include <string>

#include "platform/events.h"
#include "platform/game_object.h"
#include "platform/math.h"

class GameEvent_Base : public engine::BoundEvent<> {};
class GameEvent_Float : public engine::BoundEvent<float> {};
class GameEvent_Int : public engine::BoundEvent<int> {};
class GameEvent_Bool : public engine::BoundEvent<bool> {};
class GameEvent_String : public engine::BoundEvent<std::string> {};
class GameEvent_Vector2 : public engine::BoundEvent<engine::Vector2> {};
class GameEvent_Transform : public engine::BoundEvent<engine::Transform*> {};
