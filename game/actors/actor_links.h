#pragma once
// The actors' calls into engine parts that are built separately (animators, line renderers,
// particle effects) and the haptic service with its saved switch. Kept in one place so each is one
// line to connect; until a piece is in the build its call here does nothing.
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/world.h"

class Variable_Bool;

/// The feedback types of the haptic service, numbered as the haptic holders store them.
enum class HapticType {
  Selection = 0,
  LightImpact = 1,
  MediumImpact = 2,
  HeavyImpact = 3,
  Success = 4,
  Warning = 5,
  Failure = 6,
  None = 7
};

/// The haptic service as the actors use it: nothing plays while the saved haptic switch is off
/// (or not set), whatever is triggered.
class ActorHaptics {
 public:
  /// The saved haptic switch; set with the scene.
  static engine::WorldStatic<Variable_Bool*> hapticBool;
  /// Switched by the main screen with the haptic switch.
  static engine::WorldStatic<bool> serviceDisabled;
  /// What reached the platform service in this world, in order (the platform's own vibration
  /// call has no observable result headless).
  static engine::WorldStatic<std::vector<HapticType>> played;

  static void Trigger(HapticType _type);
};

namespace ActorLinks {
void SetBool(engine::GameObject* _object, const std::string& _name, bool _value);
void SetTrigger(engine::GameObject* _object, const std::string& _name);
/// The animator id of a parameter name.
int StringToHash(const std::string& _name);
/// Positions of the first line renderer in `_object`'s hierarchy.
void SetLinePositions(engine::GameObject* _object, const std::vector<engine::Vector3>& _positions);
/// Lets a particle effect emit from the mesh of `_emitter`.
void EmitFromMesh(engine::GameObject* _effect, engine::GameObject* _emitter);
/// The particle effect carried by `_object` or one of its children, or null.
engine::GameObject* FindParticleEffect(engine::GameObject* _object);
/// Turns the first sprite and the first light in `_object`'s hierarchy to `_color`.
void TintLamp(engine::GameObject* _sprite, engine::GameObject* _light, const engine::Color& _color);
}  // namespace ActorLinks
