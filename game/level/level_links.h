#pragma once
// The few calls of the level flow into parts that are built separately: the SDK facade, the
// haptic service, animators and 3-D texts, kept in one place so each is one line to connect.
// Haptics go straight to the engine until the game's haptic service (with the player's on/off
// switch) is in the build.
#include <string>

#include "platform/game_object.h"
#include "platform/math.h"

enum class LevelHaptic { HeavyImpact, Success, Failure };

namespace LevelLinks {
void NotifyGameStart(int _level);
void NotifyInterstitialOpportunity();
void PlayHaptic(LevelHaptic _type);
/// Sets a trigger on the animator of `_object` itself or, with `_inChildren`, the first one in
/// its hierarchy; nothing without one.
void SetAnimatorTrigger(engine::GameObject* _object, const std::string& _trigger, bool _inChildren);
/// Sets the 3-D text found in the children of a floating score text.
void SetFloatingText(engine::GameObject* _object, const std::string& _text, int _fontSize, const engine::Color& _color);
}  // namespace LevelLinks
