/*
 * Filters haptic requests, keeping the accepted ones in a list in the order they came, and
 * recolours a lamp's sprite and light.
 */
#include "game/actors/actor_links.h"

#include <functional>

#include "game/state/variables.h"
#include "platform/render_data.h"

engine::WorldStatic<Variable_Bool*> ActorHaptics::hapticBool;
engine::WorldStatic<bool> ActorHaptics::serviceDisabled;
engine::WorldStatic<std::vector<HapticType>> ActorHaptics::played;

void ActorHaptics::Trigger(HapticType _type) {
  Variable_Bool* gate = *hapticBool;
  // A switch that is not bound counts as off here, so nothing is recorded before the scene sets
  // one.
  if (!gate || !gate->runtimeValue || *serviceDisabled || _type == HapticType::None) return;
  played->push_back(_type);
}

namespace ActorLinks {

// Animators, line renderers and particle effects are connected here as they land in the engine.
void SetBool(engine::GameObject* _object, const std::string& _name, bool _value) {}
void SetTrigger(engine::GameObject* _object, const std::string& _name) {}
// Masking the top bit keeps the id from being negative. std::hash may differ between standard
// libraries, so the id suits lookups within one run, not saved data.
int StringToHash(const std::string& _name) { return static_cast<int>(std::hash<std::string>{}(_name) & 0x7fffffff); }
void SetLinePositions(engine::GameObject* _object, const std::vector<engine::Vector3>& _positions) {}
void EmitFromMesh(engine::GameObject* _effect, engine::GameObject* _emitter) {}
engine::GameObject* FindParticleEffect(engine::GameObject* _object) { return nullptr; }

// The two halves are independent: a null object or a missing component skips only its own half.
void TintLamp(engine::GameObject* _sprite, engine::GameObject* _light, const engine::Color& _color) {
  if (_sprite)
    if (auto* s = _sprite->GetComponentInChildren<engine::SpriteRenderer>(true)) s->color = _color;
  if (_light)
    if (auto* l = _light->GetComponentInChildren<engine::Light>(true)) l->color = _color;
}

}  // namespace ActorLinks
