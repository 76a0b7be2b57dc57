/*
 * Stateless functions that pass calls on to the SDK, the haptics, an animator or a text; the two
 * that take an object do nothing when it or the needed component is absent.
 */
#include "game/level/level_links.h"

#include "game/actors/actor_haptics.h"
#include "platform/animation.h"
#include "platform/haptics.h"
#include "platform/text3d.h"
#include "sdk/core/velto_sdk.h"

namespace LevelLinks {

void NotifyGameStart(int _level) { Velto::VeltoSDK::NotifyGameStart(_level); }
void NotifyInterstitialOpportunity() { Velto::VeltoSDK::NotifyInterstitialOpportunity(); }

// Through the gate of the saved haptic switch.
void PlayHaptic(LevelHaptic _type) {
  switch (_type) {
    case LevelHaptic::HeavyImpact: ActorHaptics::Trigger(engine::HapticType::HeavyImpact); break;
    case LevelHaptic::Success: ActorHaptics::Trigger(engine::HapticType::Success); break;
    case LevelHaptic::Failure: ActorHaptics::Trigger(engine::HapticType::Failure); break;
  }
}

void SetAnimatorTrigger(engine::GameObject* _object, const std::string& _trigger, bool _inChildren) {
  if (!_object) return;
  // VehicleMotion::Awake makes the same child search by default, so with _inChildren true on its
  // object the trigger reaches the animator it watches.
  auto* animator =
      _inChildren ? _object->GetComponentInChildren<engine::Animator>(true) : _object->GetComponent<engine::Animator>();
  if (animator) animator->SetTrigger(_trigger);
}

void SetFloatingText(engine::GameObject* _object, const std::string& _text, int _fontSize,
                     const engine::Color& _color) {
  // A null object and a missing TextMesh both give null here, so the one test below covers both.
  auto* text = _object ? _object->GetComponentInChildren<engine::TextMesh>(true) : nullptr;
  if (!text) return;
  text->text = _text;
  text->fontSize = _fontSize;
  text->color = _color;
}

}  // namespace LevelLinks
